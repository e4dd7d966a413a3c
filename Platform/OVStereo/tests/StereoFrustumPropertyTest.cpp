// StereoFrustum properties over random heads, eye separations and window placements: the screen's
// corners fill clip space, pixel rays keep their pixel, both eyes agree with glFrustum computed apart.
#include <gtest/gtest.h>

#include <random>

#include "OVCommon/Quaternion.h"
#include "OVCommon/Radian.h"
#include "OVStereo/tests/StereoDisplays.h"

using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Vector3;
using orvane::stereo::StereoFrustum;
using orvane::stereo::Unit;
using namespace orvane::testing;

namespace {

// Checks StereoFrustum against geometry worked out apart from it, over repeatable random cases.
// Each case places a window on display 0, and pixelPoint converts its pixels to metres, so that
// points with a known place in the window can be sent through an eye's projection and view. The
// first test compares eye positions, corners, pixel rays and whole projection matrices; the second
// checks the direction of the parallax between the eyes.
constexpr float kPropertyTolerance = 1e-5f;

struct RandomCase {
  int left, top;
  unsigned width, height;  // window pixels on display 0
  Matrix4 headPose;
  float ipd, level;
};

// Draws a case whose eyes stay in front of the screen: the head is at least 0.3 m away and half
// the eye separation is at most 0.5 * 0.08 * 2 = 0.08 m, so an eye's z stays above 0.2.
// screenFrustum divides by that z.
RandomCase makeCase(std::mt19937& random) {
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  RandomCase c;
  c.width = 100 + random() % 1700;
  c.height = 100 + random() % 900;
  // Keeps the window wholly on the display. The largest width, 1799, leaves 0 to 121 for left; the
  // subtraction is unsigned but cannot wrap, as the width stays below 1920.
  c.left = random() % (1920 - c.width + 1);
  c.top = random() % (1080 - c.height + 1);
  const Vector3 axis = Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalisedCopy();
  c.headPose = Matrix4(Quaternion::FromAngleAxis(Radian(uniform(-0.6f, 0.6f)), axis));
  c.headPose.setTrans(Vector3(uniform(-0.3f, 0.3f), uniform(-0.2f, 0.2f), uniform(0.3f, 1.2f)));
  c.ipd = uniform(0.04f, 0.08f);
  c.level = uniform(0.0f, 2.0f);
  return c;
}

/// The metric point of window pixel (u, v) on display 0 (origin at the display's centre, y up).
Vector3 pixelPoint(const RandomCase& c, float u, float v) {
  // (960, 540) is the centre of the 1920 x 1080 display. With the window at the origin, pixel (0,
  // 0) becomes (-0.288, 0.162).
  return Vector3((c.left + u - 960.0f) * kMetresPerPixel, (540.0f - c.top - v) * kMetresPerPixel, 0.0f);
}

// Depth is left out, since it changes along a pixel ray while x and y must not.
void expectNear(const Vector3& actual, float x, float y, const char* what) {
  EXPECT_NEAR(actual.x, x, kPropertyTolerance) << what;
  EXPECT_NEAR(actual.y, y, kPropertyTolerance) << what;
}

}  // namespace

TEST(StereoFrustumProperties, RandomHeadsAndWindowsKeepCornersPixelRaysAndTheIndependentFrustum) {
  StereoDisplays displays({makeMainDisplay()});
  // The fixed seed repeats the same cases on every run of a build, so the traced index is enough
  // to find a failing one again.
  std::mt19937 random(20261221);
  for (int i = 0; i < 200; ++i) {
    const RandomCase c = makeCase(random);
    SCOPED_TRACE(i);
    StereoRig rig(c.left, c.top, c.width, c.height);
    StereoFrustum& frustum = rig.frustum();
    frustum.setHeadTrackingEnabled(true);
    ASSERT_TRUE(frustum.setHeadPose(c.headPose, Unit::TYPE_METRES));
    ASSERT_TRUE(frustum.setInterPupillaryDistance(c.ipd, Unit::TYPE_METRES));
    frustum.setStereoLevel(c.level);

    const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);
    const Vector3 head = c.headPose.getTrans();
    // The head's own x axis in camera space. The eyes lie along it, so a turned or tilted head
    // moves them in depth and height too.
    const Vector3 headX = c.headPose.extract3x3Matrix().getColumn(0);
    // With a separation of 0.06 m and level 1.5, each eye sits 0.045 m from the head.
    const float halfSeparation = 0.5f * c.ipd * c.level;
    const Vector3 expectedEyes[2] = {head - headX * halfSeparation, head + headX * halfSeparation};
    const EyeMatrices* eyes[2] = {&left, &right};

    for (int e = 0; e < 2; ++e) {
      const EyeMatrices& eye = *eyes[e];
      const Vector3 position = eyePosition(eye);
      EXPECT_NEAR((position - expectedEyes[e]).length(), 0.0f, kPropertyTolerance) << "eye " << e;

      // The window's four corners land on the corners of clip space.
      expectNear(toNdc(eye.projection, eye.view, pixelPoint(c, 0, 0)), -1, 1, "top left");
      expectNear(toNdc(eye.projection, eye.view, pixelPoint(c, c.width, 0)), 1, 1, "top right");
      expectNear(toNdc(eye.projection, eye.view, pixelPoint(c, 0, c.height)), -1, -1, "bottom left");
      expectNear(toNdc(eye.projection, eye.view, pixelPoint(c, c.width, c.height)), 1, -1, "bottom right");

      // Every point of the ray from the eye through a pixel keeps that pixel.
      const float u = std::uniform_real_distribution<float>(0, c.width)(random);
      const float v = std::uniform_real_distribution<float>(0, c.height)(random);
      const Vector3 onScreen = pixelPoint(c, u, v);
      // v runs down and clip space's y up, hence the opposite signs: a quarter of the way across
      // and down gives (-0.5, 0.5).
      const float ndcX = 2.0f * u / c.width - 1.0f, ndcY = 1.0f - 2.0f * v / c.height;
      // Halfway to the screen, on it, and behind it. t must not be 0: that is the eye itself,
      // where w is 0 and toNdc would divide by it.
      for (float t : {0.5f, 1.0f, 3.0f})
        expectNear(toNdc(eye.projection, eye.view, position + (onScreen - position) * t), ndcX, ndcY, "pixel ray");

      // An independent glFrustum of the screen rectangle from the expected eye.
      const Vector3 lowerLeft = pixelPoint(c, 0, c.height), upperRight = pixelPoint(c, c.width, 0);
      // Uses the expected eye, not the one read back from the view matrix, so a projection and
      // view that are wrong in the same way cannot agree here.
      const Matrix4 independent = screenFrustum(lowerLeft.x, upperRight.x, lowerLeft.y, upperRight.y, expectedEyes[e],
                                                frustum.getNearClipDistance(), frustum.getFarClipDistance());
      // The tolerance grows with entries above 1: an entry of 20 may differ by 0.002.
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
          EXPECT_NEAR(eye.projection[row][column], independent[row][column],
                      1e-4f * std::max(1.0f, std::abs(independent[row][column])))
              << "projection " << row << "," << column;
    }
  }
}

TEST(StereoFrustumProperties, APointInFrontOfTheScreenHasCrossedParallax) {
  StereoDisplays displays({makeMainDisplay()});
  std::mt19937 random(7);
  for (int i = 0; i < 100; ++i) {
    RandomCase c = makeCase(random);
    // Replaces the random pose; without rotation both eyes have the same height and depth, so they
    // differ in x alone.
    c.headPose = Matrix4();  // eyes along the screen's x axis
    const Vector3 windowCentre = pixelPoint(c, 0.5f * c.width, 0.5f * c.height);
    c.headPose.setTrans(Vector3(windowCentre.x, windowCentre.y, 0.4f + 0.01f * (i % 50)));
    // Runs from 0.5 to 1.49. At level 0 the eyes would coincide and the strict comparisons below
    // would fail.
    c.level = 0.5f + 0.01f * (i % 100);
    SCOPED_TRACE(i);
    StereoRig rig(c.left, c.top, c.width, c.height);
    StereoFrustum& frustum = rig.frustum();
    frustum.setHeadTrackingEnabled(true);
    frustum.setHeadPose(c.headPose, Unit::TYPE_METRES);
    frustum.setInterPupillaryDistance(c.ipd, Unit::TYPE_METRES);
    frustum.setStereoLevel(c.level);
    const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);

    const Vector3 head = c.headPose.getTrans();
    const Vector3 onScreen(head.x, head.y, 0.0f);
    // Halfway between head and screen. An eye 0.03 m to the left sees this point against the
    // screen 0.03 m to the right of the head, and the right eye the mirror image.
    const Vector3 inFront(head.x, head.y, head.z * 0.5f);
    const float leftScreen = toNdc(left.projection, left.view, onScreen).x;
    const float rightScreen = toNdc(right.projection, right.view, onScreen).x;
    EXPECT_NEAR(leftScreen, rightScreen, kPropertyTolerance) << "no parallax on the screen";
    EXPECT_GT(toNdc(left.projection, left.view, inFront).x, leftScreen) << "left eye sees it to the right";
    EXPECT_LT(toNdc(right.projection, right.view, inFront).x, rightScreen) << "right eye sees it to the left";
  }
}
