// Capture on one thread while others set the source, read poses and buttons, and use the mouse simulator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerButtonsCapability.h"
#include "OVTracker/TrackerSystem.h"

using orvane::common::Matrix4;
using orvane::common::Vector3;
using namespace orvane::tracker;

namespace {

// Frame k: every element of the pose that a frame sets is k, so a reader can tell one frame from a mix.
Matrix4 frameMatrix(float k) { return Matrix4(k, k, k, k, k, k, k, k, k, k, k, k, 0.0f, 0.0f, 0.0f, 1.0f); }

// Compares the first three rows with the top left element. The fourth row is skipped because
// frameMatrix keeps it at 0 0 0 1. A pose mixed from frames 7 and 8 holds both numbers and fails.
bool isOneFrame(const Matrix4& pose) {
  for (int i = 0; i < 12; ++i) {
    if (pose[i / 4][i % 4] != pose[0][0]) return false;
  }
  return true;
}

}  // namespace

TEST(TrackerConcurrency, ReadersAlwaysSeeWholeFramesWhileCaptureRuns) {
  setenv("ORVANE_DISPLAY_CONFIG", "/nonexistent/displays.cfg", 1);
  orvane::common::DisplayInfo::Display display = orvane::testing::FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
  orvane::testing::FakeDisplayProvider displays({display});
  auto source = std::make_shared<ManualTrackerSource>();
  TrackerConfiguration configuration;
  configuration.source = source;
  auto* system = new TrackerSystem(configuration);
  TrackerTarget* stylus = system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS);
  TrackerTarget* head = system->getDefaultTrackerTarget(TrackerTarget::TYPE_HEAD);
  ITrackerCapability* buttons = stylus->getCapability(ITrackerCapability::TYPE_BUTTONS);
  TrackerMouseSimulator* simulator = system->getTrackerMouseSimulator();
  // Both targets get frame 0 before a thread starts. Without this capture a reader could meet the
  // initial identity pose, whose elements differ, and count it as torn.
  source->setPose(TrackerTarget::TYPE_STYLUS, frameMatrix(0.0f));
  source->setPose(TrackerTarget::TYPE_HEAD, frameMatrix(0.0f));
  system->captureTargets();

  constexpr int kFrames = 20000;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};

  std::thread producer([&] {
    for (int k = 1; k <= kFrames; ++k) {
      source->setPose(TrackerTarget::TYPE_STYLUS, frameMatrix(static_cast<float>(k)));
      source->setPose(TrackerTarget::TYPE_HEAD, frameMatrix(static_cast<float>(k)));
      // Odd frames hold all three buttons and even ones none, so any other mask must be a mix.
      // Frame 20000 is even and ends with the buttons released.
      source->setButtons(TrackerTarget::TYPE_STYLUS, (k & 1) ? 0b111u : 0u);
    }
    // Set only after the last frame is in the source, so a thread that sees done can also see that
    // frame.
    done = true;
  });
  std::thread render([&] {
    while (!done) system->captureTargets();
    // The loop's last capture may have run before frame 20000 was set; this one comes after done
    // and so picks it up.
    system->captureTargets();
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    // r is copied because the loop goes on changing it while the threads start; a reference would
    // race with that.
    readers.emplace_back([&, r] {
      float last = 0.0f;
      do {  // at least one read even when the producer finishes first
        Matrix4 pose;
        (r == 0 ? head : stylus)->getPose(pose);
        // Frame numbers only rise, so a value below this reader's previous one means that an older
        // frame came back.
        if (!isOneFrame(pose) || pose[0][0] < last) ++torn;
        last = pose[0][0];
        const std::uint32_t states = static_cast<TrackerButtonsCapability*>(buttons)->getButtonStates();
        // The mask is read in a separate call and may belong to a later frame than the pose, so it
        // is checked by itself and not against the pose.
        if (states != 0u && states != 0b111u) ++torn;
        ++reads;
      } while (!done);
    });
  }
  std::thread loader([&] {
    // The remainders by 2 and 3 run through each mix of target, enabled flag and display flag in
    // six rounds.
    for (int i = 0; !done; ++i) {
      simulator->setTrackerTarget(i % 2 ? stylus : head);
      simulator->setDisplayIntersectable(1, i % 3 == 0);
      simulator->setEnabled(i % 2 == 0);
      simulator->setPoseLagTime(0, -1, 0.2f);
      (void)simulator->getCurrentIntersectionInfo();
      (void)system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS);
    }
  });

  // The producer stops by its own count and its done flag ends the other loops. After all the
  // joins the counters and poses no longer change.
  producer.join();
  render.join();
  for (std::thread& reader : readers) reader.join();
  loader.join();

  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(reads.load(), 0);
  Matrix4 pose;
  stylus->getPose(pose);
  // Exact comparison works here, since a float holds each whole number up to 20000 without
  // rounding.
  EXPECT_EQ(pose, frameMatrix(static_cast<float>(kFrames)));
  EXPECT_FALSE(buttons->isButtonPressed(0) || buttons->isButtonPressed(1) || buttons->isButtonPressed(2));
  // Detaches the target the loader may have left set, while the system still keeps it.
  simulator->setTrackerTarget(nullptr);
  system->removeReference();
}
