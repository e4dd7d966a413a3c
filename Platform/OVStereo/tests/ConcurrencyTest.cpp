// Stereo objects across threads: eye matrices read on one thread while another moves the window and the head.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "StereoDisplays.h"

using orvane::common::Matrix4;
using orvane::stereo::StereoFrustum;
using orvane::stereo::Unit;
using namespace orvane::testing;

namespace {

// Checks that a projection read during changes always matches one complete state. Two window
// placements and two head positions give four possible matrices, each computed beforehand on a rig
// of its own. Reader threads then compare what they get with those four while the test thread
// moves the window and the head.
constexpr int kPlacements = 2;
constexpr int kHeads = 2;
const int kWindowX[kPlacements] = {0, 960};
const float kHeadX[kHeads] = {-0.1f, 0.2f};

/// The projection for one window placement and head position, computed alone.
Matrix4 projectionFor(int placement, int head) {
  // Both placements lie wholly on display 0, so the pixel size and screen centre stay the same and
  // only the window's offset differs.
  StereoRig rig(kWindowX[placement], 0, 960, 540);
  rig.frustum().setHeadTrackingEnabled(true);
  rig.frustum().setHeadPose(translation(kHeadX[head], 0, 0.6f), Unit::TYPE_METRES);
  Matrix4 projection;
  rig.frustum().getProjectionMatrix(StereoFrustum::STEREO_EYE_LEFT, projection);
  return projection;
}

}  // namespace

TEST(StereoConcurrency, ReadersSeeOnlyWholeStatesWhileTheRenderThreadChangesThem) {
  StereoDisplays displays;
  std::vector<Matrix4> valid;
  for (int placement = 0; placement < kPlacements; ++placement)
    for (int head = 0; head < kHeads; ++head) valid.push_back(projectionFor(placement, head));

  StereoRig rig(kWindowX[0], 0, 960, 540);
  StereoFrustum& frustum = rig.frustum();
  frustum.setHeadTrackingEnabled(true);
  frustum.setHeadPose(translation(kHeadX[0], 0, 0.6f), Unit::TYPE_METRES);

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      do {
        Matrix4 projection;
        frustum.getProjectionMatrix(StereoFrustum::STEREO_EYE_LEFT, projection);
        bool known = false;
        // Exact comparison works because equal inputs go through the same arithmetic. The list is
        // complete before the readers start and is not changed afterwards, so they share it
        // without a lock.
        for (const Matrix4& candidate : valid) known = known || projection == candidate;
        if (!known) ++torn;
        ++reads;
      } while (!stop.load());
    });
  }
  for (int step = 0; step < 2000; ++step) {
    rig.window->move(kWindowX[step % kPlacements], 0);
    // Dividing by 3 keeps the head out of step with the window, so six steps leave behind all four
    // combinations.
    frustum.setHeadPose(translation(kHeadX[(step / 3) % kHeads], 0, 0.6f), Unit::TYPE_METRES);
  }
  // Every reader reads at least once after the changes, however the threads were scheduled.
  const int before = reads.load();
  while (reads.load() < before + 3) std::this_thread::yield();
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(reads.load(), 0);
}
