// MouseTrackerSource and XPointerReader: the stylus on the pointer's ray into the screen, buttons from the mouse.
#include <gtest/gtest.h>

#include <memory>

#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVTracker/MouseTrackerSource.h"
#include "OVTracker/TrackerDisplayIntersection.h"
#include "OVTracker/XPointerReader.h"

// Xlib after GoogleTest: its macros (None, Bool) would break GoogleTest's headers.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

using orvane::common::DisplayInfo;
using orvane::common::Matrix4;
using orvane::common::Vector3;
using orvane::testing::FakeDisplayProvider;
using namespace orvane::tracker;

namespace {

// Checks how a mouse pointer becomes stylus and head poses, and that the X reader agrees with the
// server. A test changes the PointerState held by Desk; FakePointerReader shares that object and
// copies it out when asked, so the change shows in the next frame read. The geometry test then
// intersects the resulting stylus pose with the display to get back to the pixel it started from.
// The last test instead moves the real pointer over one X connection and reads it over another.
class FakePointerReader : public PointerReader {
 public:
  explicit FakePointerReader(std::shared_ptr<PointerState> state) : m_state(std::move(state)) {}
  bool readPointer(PointerState& state) override {
    // A null state plays a system without a pointer.
    if (!m_state) return false;
    state = *m_state;
    return true;
  }

 private:
  std::shared_ptr<PointerState> m_state;
};

// 0.52 m x 0.29 m at 1920 x 1080, placed at left.
DisplayInfo::Display makeDisplay(int number, int left, float tilt = 0.0f) {
  DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(number, left, 0, 1920, 1080);
  display.widthInMetres = 0.52f;
  display.heightInMetres = 0.29f;
  display.tilt = tilt;
  return display;
}

// Joins a source with the pointer state and displays it works from. With hasPointer false, pointer
// is null and a test must not write through it.
struct Desk {
  explicit Desk(std::vector<DisplayInfo::Display> displays, bool hasPointer = true)
      : pointer(hasPointer ? std::make_shared<PointerReader::PointerState>() : nullptr),
        source(std::make_unique<FakePointerReader>(pointer), displays),
        displays(std::move(displays)) {}
  // Reads a new frame on each call, and returns a copy because the frame itself is a temporary.
  TrackerTargetState stylus() { return source.readFrame().targets[TrackerTarget::TYPE_STYLUS]; }

  std::shared_ptr<PointerReader::PointerState> pointer;
  // Must stay between pointer and displays: members are built in declaration order, so the reader
  // needs pointer first, and the constructor's display list is moved away only after the source
  // has received it.
  MouseTrackerSource source;
  std::vector<DisplayInfo::Display> displays;
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(MouseTrackerSource, PointerAtTheCentreHoldsTheStylusStraightBeforeTheScreen) {
  Desk desk({makeDisplay(1, 0)});
  // Pixel 960 has its middle at 960.5, while the screen's centre is at 960. At 0.52 m / 1920 that
  // half pixel is about 0.00014 m, well inside the 1e-3 tolerance.
  desk.pointer->x = 960;
  desk.pointer->y = 540;
  const TrackerSource::Frame frame = desk.source.readFrame();
  const TrackerTargetState& stylus = frame.targets[TrackerTarget::TYPE_STYLUS];
  ASSERT_TRUE(stylus.tracked);
  // Half a pixel off the centre.
  expectNear(stylus.localPose.getTrans(), Vector3(0.0f, 0.0f, MouseTrackerSource::STYLUS_DISTANCE), 1e-3f);
  expectNear(stylus.localPose.extract3x3Matrix().getColumn(2), Vector3::UNIT_Z, 1e-3f);  // -Z into the screen
  EXPECT_EQ(stylus.buttons, 0u);
  const TrackerTargetState& head = frame.targets[TrackerTarget::TYPE_HEAD];
  ASSERT_TRUE(head.tracked);
  expectNear(head.localPose.getTrans(), Vector3(0.0f, 0.0f, MouseTrackerSource::VIEWER_DISTANCE));
}

TEST(MouseTrackerSource, StylusPointsAtThePointersPixelFromTheEye) {
  struct Case {
    int x, y;
    float tilt;
    int display;  // expected display number
  };
  // The first display covers x 0 to 1919 and the second 1920 to 3839, so the cases include a
  // corner pixel at each end of the first and the last column of the second. The tilted case
  // repeats an upright one, so only the tilt differs.
  const Case cases[] = {
      {0, 0, 0.0f, 1},      {1919, 1079, 0.0f, 1}, {100, 900, 0.0f, 1},
      {100, 900, 30.0f, 1}, {2500, 300, 0.0f, 2},  {3839, 10, 0.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " tilt " << c.tilt);
    Desk desk({makeDisplay(1, 0, c.tilt), makeDisplay(2, 1920, c.tilt)});
    desk.pointer->x = c.x;
    desk.pointer->y = c.y;
    const TrackerSource::Frame frame = desk.source.readFrame();
    const TrackerTargetState& stylus = frame.targets[TrackerTarget::TYPE_STYLUS];
    ASSERT_TRUE(stylus.tracked);
    // Display numbers start at 1 and the list at 0.
    const DisplayInfo::Display& display = desk.displays[c.display - 1];
    const auto info = TrackerDisplayIntersection::intersect(stylus.localPose, display);
    EXPECT_EQ(info.display, c.display);
    // The ray must meet the middle of the pixel. For x = 2500 on the second display that is 2500 -
    // 1920 + 0.5 = 580.5, and the 0.05 tolerance would reject the pixel's edge.
    EXPECT_NEAR(info.pixelX, static_cast<float>(c.x - display.left) + 0.5f, 0.05f);
    EXPECT_NEAR(info.pixelY, static_cast<float>(c.y - display.top) + 0.5f, 0.05f);
    EXPECT_NEAR(info.distance, MouseTrackerSource::STYLUS_DISTANCE, 1e-5f);
    // The stylus lies on the line from the eye to the hit.
    const Matrix4 toCamera = DisplayInfo::getTrackerToCameraSpaceTransform(&display);
    const Vector3 eye(0.0f, 0.0f, MouseTrackerSource::VIEWER_DISTANCE);
    const Vector3 tip = (toCamera * stylus.localPose).getTrans();
    const Vector3 hit(info.x, info.y, 0.0f);
    // The cross product of two vectors has length 0 when they are parallel, so eye, tip and hit
    // lie on one line.
    EXPECT_NEAR((tip - eye).crossProduct(hit - eye).length(), 0.0f, 1e-5f);
    expectNear((toCamera * frame.targets[TrackerTarget::TYPE_HEAD].localPose).getTrans(), eye);
  }
}

TEST(MouseTrackerSource, MouseButtonsAreStylusButtons) {
  struct Case {
    bool left, middle, right;
    std::uint32_t buttons;
  };
  // Left is bit 0, right bit 1 and middle bit 2, so the mask order differs from the field order
  // left, middle, right.
  const Case cases[] = {
      {true, false, false, 0b001}, {false, false, true, 0b010}, {false, true, false, 0b100}, {true, true, true, 0b111}};
  Desk desk({makeDisplay(1, 0)});
  for (const Case& c : cases) {
    // All three fields are set in each round, since the desk is shared and would otherwise carry
    // buttons over from the case before.
    desk.pointer->left = c.left;
    desk.pointer->middle = c.middle;
    desk.pointer->right = c.right;
    EXPECT_EQ(desk.stylus().buttons, c.buttons);
  }
}

TEST(MouseTrackerSource, WithoutPointerOrDisplayTheStylusIsNotTracked) {
  Desk offDisplays({makeDisplay(1, 0)});
  // The display's columns end at 1919, so 1920 is the first position beside it.
  offDisplays.pointer->x = 1920;
  EXPECT_FALSE(offDisplays.stylus().tracked);

  Desk noPointer({makeDisplay(1, 0)}, false);
  const TrackerSource::Frame frame = noPointer.source.readFrame();
  EXPECT_FALSE(frame.targets[TrackerTarget::TYPE_STYLUS].tracked);
  // The head does not depend on the pointer and stays tracked without one.
  EXPECT_TRUE(frame.targets[TrackerTarget::TYPE_HEAD].tracked);

  Desk noDisplays({});
  EXPECT_FALSE(noDisplays.stylus().tracked);
  expectNear(noDisplays.source.readFrame().targets[TrackerTarget::TYPE_HEAD].localPose.getTrans(),
             Vector3(0.0f, 0.0f, MouseTrackerSource::VIEWER_DISTANCE));
}

TEST(XPointerReader, ReadsWhereTheServerHasThePointer) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "the tests need an X display (run them under scripts/with-xvfb)";
  // With no source window the move is unconditional, and with the root as destination 123, 45 are
  // root coordinates, the same ones readPointer reports.
  XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, 123, 45);
  // Xlib buffers requests. XSync sends the move and waits until the server has handled it;
  // otherwise the reader's separate connection could ask first and get the old position.
  XSync(display, False);

  XPointerReader reader;
  PointerReader::PointerState state;
  ASSERT_TRUE(reader.readPointer(state));
  EXPECT_EQ(state.x, 123);
  EXPECT_EQ(state.y, 45);
  EXPECT_FALSE(state.left || state.middle || state.right);
  XCloseDisplay(display);
}
