// StereoViewport: its rectangle on the window's display in metres, whole window or its own, and the frustum of it.
#include <gtest/gtest.h>

#include "OVStereo/StereoViewport.h"
#include "StereoDisplays.h"

using orvane::common::Matrix4;
using orvane::common::Vector3;
using orvane::stereo::StereoFrustum;
using orvane::stereo::StereoViewport;
using orvane::stereo::StereoWindow;
using namespace orvane::testing;

namespace {

// Places a window or a viewport's own rectangle on a display in pixels and checks the screen
// corners that getScreen returns in metres. Pixels run down from the display's top left corner
// while metres run up from its centre, so a pixel row y becomes h - y * p and a column x becomes
// -w + x * p. The screen is read again after a move, resize or change of rectangle, and the
// viewport must follow without being told.
struct Corners {
  float left;
  float right;
  float bottom;
  float top;
};

// Three corners settle the rectangle, since the fourth follows from them, and all must lie in the
// plane z = 0. An invalid screen ends this helper early but not the calling test.
void expectScreen(const StereoViewport& viewport, const Corners& expected, float tolerance = kTolerance) {
  const StereoViewport::Screen screen = viewport.getScreen();
  ASSERT_TRUE(screen.valid);
  EXPECT_TRUE(near(screen.lowerLeft, Vector3(expected.left, expected.bottom, 0), tolerance));
  EXPECT_TRUE(near(screen.lowerRight, Vector3(expected.right, expected.bottom, 0), tolerance));
  EXPECT_TRUE(near(screen.upperLeft, Vector3(expected.left, expected.top, 0), tolerance));
}

}  // namespace

TEST(StereoViewport, StartsOnNoWindowWithItsFrustum) {
  StereoViewport* viewport = new StereoViewport;
  EXPECT_FALSE(viewport->isUsingWindowSize());
  EXPECT_EQ(viewport->getStereoWindow(), nullptr);
  ASSERT_NE(viewport->getStereoFrustum(), nullptr);
  // Repeated calls must give the same object, so settings made through one pointer are seen
  // through the other.
  EXPECT_EQ(viewport->getStereoFrustum(), viewport->getStereoFrustum());
  EXPECT_FALSE(viewport->getScreen().valid);
  EXPECT_EQ(viewport->getReferenceCount(), 1);
  viewport->removeReference();
}

TEST(StereoViewport, WindowRectangleOnTheDisplayInMetres) {
  struct Case {
    int x;
    int y;
    unsigned width;
    unsigned height;
    Corners corners;
  };
  const float w = kScreenWidth / 2;
  const float h = kScreenHeight / 2;
  const float p = kMetresPerPixel;
  // For the window at (100, 200) of 640 by 480 the right edge is column 740 and the bottom is row
  // 680. The last case reaches past the display and must not be clipped to it. It still counts as
  // display 0, which it covers by 120 * 80 pixels against 280 * 24 on display 1.
  const Case cases[] = {
      {0, 0, 1920, 1080, {-w, w, -h, h}},
      {960, 0, 960, 540, {0, w, 0, h}},    // top-right quarter
      {0, 540, 960, 540, {-w, 0, -h, 0}},  // bottom-left quarter
      {100, 200, 640, 480, {-w + 100 * p, -w + 740 * p, h - 680 * p, h - 200 * p}},
      {1800, 1000, 400, 400, {w - 120 * p, w + 280 * p, h - 1400 * p, h - 1000 * p}},  // most of it off the display
  };
  StereoDisplays displays;
  for (const Case& c : cases) {
    // Packs both coordinates into one number to name the case: (1800, 1000) prints as 18001000.
    SCOPED_TRACE(c.x * 10000 + c.y);
    StereoRig rig(c.x, c.y, c.width, c.height);
    ASSERT_EQ(rig.window->getCurrentDisplayIndex(), 0);
    expectScreen(*rig.viewport, c.corners);
    EXPECT_TRUE(near(rig.viewport->getScreen().trackerToCamera, Matrix4::IDENTITY));

    // The frustum looks through exactly that rectangle.
    Matrix4 projection;
    ASSERT_TRUE(rig.frustum().getProjectionMatrix(StereoFrustum::STEREO_EYE_RIGHT, projection));
    // Head tracking is off, so the right eye is half the default separation from the centre, at
    // the default distance.
    const Vector3 eye(0.03f, 0, StereoFrustum::DEFAULT_VIEWING_DISTANCE);
    EXPECT_TRUE(near(
        projection, screenFrustum(c.corners.left, c.corners.right, c.corners.bottom, c.corners.top, eye, 0.01f, 100.0f),
        1e-4f));
  }
}

TEST(StereoViewport, FollowsTheWindowThroughMovesAndResizes) {
  StereoDisplays displays;
  StereoRig rig(0, 0, 1920, 1080);
  const float w = kScreenWidth / 2;
  const float h = kScreenHeight / 2;
  // The top left corner stays put, so halving the size leaves the top left quarter of the display.
  rig.window->resize(960, 540);
  expectScreen(*rig.viewport, {-w, 0, 0, h});
  rig.window->move(960, 540);
  expectScreen(*rig.viewport, {0, w, -h, 0});
}

TEST(StereoViewport, OwnRectangleIsWithinTheWindowUntilItUsesTheWindowSize) {
  StereoDisplays displays;
  StereoWindow* window = new StereoWindow(100, 100, 800, 600);
  StereoViewport* viewport = new StereoViewport;
  // The rectangle is set before the viewport has a window; it is relative to whichever window it
  // joins later.
  viewport->setRectangle(50, 20, 200, 100);
  ASSERT_TRUE(window->addStereoViewport(viewport, StereoWindow::INDEX_APPEND));
  const float p = kMetresPerPixel;
  const float w = kScreenWidth / 2;
  const float h = kScreenHeight / 2;
  // The window's origin is added to the rectangle: columns 100 + 50 = 150 to 350, rows 100 + 20 =
  // 120 to 220.
  expectScreen(*viewport, {-w + 150 * p, -w + 350 * p, h - 220 * p, h - 120 * p});

  // It moves with the window but keeps its size when the window is resized.
  window->move(200, 300);
  window->resize(400, 400);
  // Columns are now 200 + 50 = 250 to 450 and rows 320 to 420: still 200 by 100.
  expectScreen(*viewport, {-w + 250 * p, -w + 450 * p, h - 420 * p, h - 320 * p});

  viewport->setUsingWindowSize(true);
  EXPECT_TRUE(viewport->isUsingWindowSize());
  // The whole window from (200, 300), 400 by 400; the viewport's own rectangle no longer counts.
  expectScreen(*viewport, {-w + 200 * p, -w + 600 * p, h - 700 * p, h - 300 * p});

  // An empty rectangle covers nothing.
  viewport->setUsingWindowSize(false);
  // One zero side is enough to make the screen invalid, whatever the other is.
  viewport->setRectangle(0, 0, 0, 10);
  EXPECT_FALSE(viewport->getScreen().valid);

  window->removeReference();
  viewport->removeReference();
}

TEST(StereoViewport, DisplayWithoutPhysicalSizeIsTakenAt96DotsPerInch) {
  StereoDisplays displays;
  // Centred on display 1 (1280 x 1024 at x = 1920).
  StereoRig rig(1920 + 320, 256, 640, 512);
  ASSERT_EQ(rig.window->getCurrentDisplayIndex(), 1);
  // The window's centre is at column 2560 and row 512, which is also the display's, so the corners
  // are symmetric. 320 pixels at 96 per inch are about 0.085 m.
  const float w = 320 * kMetresPerPixelAt96Dpi;
  const float h = 256 * kMetresPerPixelAt96Dpi;
  expectScreen(*rig.viewport, {-w, w, -h, h});
}

TEST(StereoViewport, WindowOnNoDisplayIsCentredOnItselfAt96DotsPerInch) {
  StereoDisplays displays;
  StereoRig rig(-5000, -5000, 960, 480);
  ASSERT_EQ(rig.window->getCurrentDisplay(), nullptr);
  // With no display to measure from, the origin is the window's own centre and its position drops
  // out: half of 960 gives 480 pixels each way.
  const float w = 480 * kMetresPerPixelAt96Dpi;
  const float h = 240 * kMetresPerPixelAt96Dpi;
  expectScreen(*rig.viewport, {-w, w, -h, h});
  EXPECT_TRUE(near(rig.viewport->getScreen().trackerToCamera, Matrix4::IDENTITY));
}

TEST(StereoViewport, CarriesTheTrackerTransformOfTheCurrentDisplay) {
  orvane::common::DisplayInfo::Display tilted = makeMainDisplay();
  tilted.tilt = 20.0f;
  tilted.screenOffset = Vector3(0.1f, 0.2f, 0.3f);
  // The second display keeps makeDisplay's tilt and offset, for which the transform is expected to
  // be identity.
  StereoDisplays displays({tilted, FakeDisplayProvider::makeDisplay(2, 1920, 0, 1280, 1024)});
  StereoRig rig(100, 100, 200, 200);
  EXPECT_TRUE(near(rig.viewport->getScreen().trackerToCamera,
                   orvane::common::DisplayInfo::getTrackerToCameraSpaceTransform(&tilted)));
  // The move takes the window onto the second display, and the tilted display's transform must not
  // linger.
  rig.window->move(2000, 100);
  EXPECT_TRUE(near(rig.viewport->getScreen().trackerToCamera, Matrix4::IDENTITY));
}
