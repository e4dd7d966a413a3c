// StereoFrustum: off-axis projections and views of both eyes from the head pose, against glFrustum.
#include <gtest/gtest.h>

#include <cmath>

#include "OVCommon/Degree.h"
#include "OVCommon/Quaternion.h"
#include "OVStereo/StereoFrustum.h"
#include "StereoDisplays.h"

using orvane::common::Degree;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::stereo::StereoFrustum;
using orvane::stereo::Unit;
using namespace orvane::testing;

namespace {

// Sets a head pose, eye separation, stereo level and clip distances on a rig's frustum, reads back
// the projection and view of an eye, and compares them with a frustum built independently from the
// screen's edges. Lengths are metres in a camera space whose origin is the screen's centre, with
// +X right, +Y up and +Z towards the viewer. Settings may come in any order before the matrices
// are read, because the getters reflect the state at that moment. Where displays are needed, they
// are declared before the rig, so they exist first and are destroyed last.
constexpr float kLooseTolerance = 1e-4f;
// Holds just the two real eyes; the sentinels STEREO_EYE_NONE and NUM_STEREO_EYES are refused by
// the getters and have their own test.
constexpr StereoFrustum::StereoEye kEyes[] = {StereoFrustum::STEREO_EYE_LEFT, StereoFrustum::STEREO_EYE_RIGHT};

// Leaves tracking switched on, so a second call merely replaces the pose. A failed ASSERT returns
// from this helper alone, and the calling test carries on with the former pose.
void trackHead(StereoFrustum& frustum, const Matrix4& pose) {
  frustum.setHeadTrackingEnabled(true);
  ASSERT_TRUE(frustum.setHeadPose(pose, Unit::TYPE_METRES));
}

/// The frustum of the whole of display 0 seen from eye.
Matrix4 fullScreenFrustum(const Vector3& eye, float n, float f) {
  // The origin is the screen's centre, so the edges lie half a width or height to either side. The
  // eye must be given in that same space, in metres.
  return screenFrustum(-kScreenWidth / 2, kScreenWidth / 2, -kScreenHeight / 2, kScreenHeight / 2, eye, n, f);
}

// The orientation fills the rotation part and setTrans then writes the translation, so position is
// not itself rotated: the head turns about its own place.
Matrix4 poseAt(const Quaternion& orientation, const Vector3& position) {
  Matrix4 pose(orientation);
  pose.setTrans(position);
  return pose;
}

}  // namespace

TEST(StereoFrustum, StartsWithTheDocumentedDefaults) {
  StereoDisplays displays;
  StereoRig rig;
  const StereoFrustum& frustum = rig.frustum();
  EXPECT_FLOAT_EQ(frustum.getInterPupillaryDistance(), 0.06f);
  EXPECT_FLOAT_EQ(frustum.getStereoLevel(), 1.0f);
  EXPECT_FALSE(frustum.isHeadTrackingEnabled());
  EXPECT_TRUE(frustum.isHeadRotationEnabled());
  // The default pose is an unrotated head straight in front of the screen's centre.
  EXPECT_TRUE(near(frustum.getHeadPose(), translation(0, 0, StereoFrustum::DEFAULT_VIEWING_DISTANCE)));
  EXPECT_FLOAT_EQ(frustum.getNearClipDistance(), StereoFrustum::DEFAULT_NEAR_CLIP_DISTANCE);
  EXPECT_FLOAT_EQ(frustum.getFarClipDistance(), StereoFrustum::DEFAULT_FAR_CLIP_DISTANCE);
}

TEST(StereoFrustum, KeepsTheValuesItIsGivenInMetres) {
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // The position is in centimetres: (10, 20, 50) has to come back as (0.1, 0.2, 0.5) metres.
  const Matrix4 pose = poseAt(Quaternion::FromAngleAxis(Degree(20.0f), Vector3::UNIT_Y), Vector3(10, 20, 50));

  EXPECT_TRUE(frustum.setInterPupillaryDistance(65.0f, Unit::TYPE_MILLIMETRES));
  EXPECT_TRUE(frustum.setHeadPose(pose, Unit::TYPE_CENTIMETRES));
  // A negative level is kept with its sign; it swaps the eyes rather than being clamped to zero.
  frustum.setStereoLevel(-0.5f);
  frustum.setHeadTrackingEnabled(true);
  frustum.setHeadRotationEnabled(false);
  // The clip setters store what they get: -1 and 0 are read back below unchanged, although no
  // usable frustum could be made of them. No matrix is requested in this test.
  frustum.setNearClipDistance(-1.0f);
  frustum.setFarClipDistance(0.0f);

  EXPECT_FLOAT_EQ(frustum.getInterPupillaryDistance(), 0.065f);
  // The unit scales the translation alone; the 20 degree rotation must come through untouched.
  Matrix4 inMetres = pose;
  inMetres.setTrans(Vector3(0.1f, 0.2f, 0.5f));
  EXPECT_TRUE(near(frustum.getHeadPose(), inMetres));
  EXPECT_FLOAT_EQ(frustum.getStereoLevel(), -0.5f);
  EXPECT_TRUE(frustum.isHeadTrackingEnabled());
  EXPECT_FALSE(frustum.isHeadRotationEnabled());
  EXPECT_FLOAT_EQ(frustum.getNearClipDistance(), -1.0f);
  EXPECT_FLOAT_EQ(frustum.getFarClipDistance(), 0.0f);

  // An unknown unit changes nothing.
  EXPECT_FALSE(frustum.setInterPupillaryDistance(1.0f, Unit::TYPE_NONE));
  // NUM_TYPES is the other end of the enumeration. The pose passed here differs from the stored
  // one, so a partial write would show in the comparison that follows.
  EXPECT_FALSE(frustum.setHeadPose(Matrix4::IDENTITY, Unit::NUM_TYPES));
  EXPECT_FLOAT_EQ(frustum.getInterPupillaryDistance(), 0.065f);
  EXPECT_TRUE(near(frustum.getHeadPose(), inMetres));
}

TEST(StereoFrustum, CentredHeadGivesTheSymmetricGlFrustumOfTheScreen) {
  struct Case {
    float distance;
    float n;
    float f;
  };
  // The last case puts the near plane at 1.0, beyond the screen at 0.3. The screen's edges must
  // then be scaled up by 1 / 0.3 instead of down.
  const Case cases[] = {{0.6f, 0.01f, 100.0f}, {0.5f, 0.1f, 10.0f}, {1.2f, 0.05f, 50.0f}, {0.3f, 1.0f, 2.0f}};
  StereoDisplays displays;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // A new rig for every case starts from the defaults, so nothing carries over from the case
    // before.
    StereoRig rig;
    StereoFrustum& frustum = rig.frustum();
    // Level 0 removes the eye offset; otherwise each eye would sit 0.03 to one side and no single
    // symmetric matrix would fit both.
    frustum.setStereoLevel(0.0f);
    frustum.setNearClipDistance(c.n);
    frustum.setFarClipDistance(c.f);
    trackHead(frustum, translation(0, 0, c.distance));
    // Similar triangles carry the screen's edges to the near plane: at distance 0.6 with near 0.01
    // they shrink by 0.01 / 0.6, or 1/60.
    const float scale = c.n / c.distance;
    const Matrix4 expected = glFrustum(-kScreenWidth / 2 * scale, kScreenWidth / 2 * scale, -kScreenHeight / 2 * scale,
                                       kScreenHeight / 2 * scale, c.n, c.f);
    for (StereoFrustum::StereoEye eye : kEyes) {
      const EyeMatrices matrices = eyeMatrices(frustum, eye);
      EXPECT_TRUE(near(matrices.projection, expected, kLooseTolerance));
      // Symmetric: no skew terms.
      EXPECT_NEAR(matrices.projection[0][2], 0.0f, kTolerance);
      EXPECT_NEAR(matrices.projection[1][2], 0.0f, kTolerance);
      // The view is the inverse of the head's translation, with no rotation in it.
      EXPECT_TRUE(near(matrices.view, translation(0, 0, -c.distance)));
    }
  }
}

TEST(StereoFrustum, MovedHeadShiftsTheFrustumAsymmetrically) {
  const Vector3 heads[] = {{0.1f, 0.0f, 0.6f}, {-0.2f, 0.0f, 0.6f}, {0.0f, 0.05f, 0.8f}, {0.3f, -0.1f, 0.4f}};
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // With both eyes at the head, testing the left one is enough and the expected eye is the head
  // itself.
  frustum.setStereoLevel(0.0f);
  for (const Vector3& head : heads) {
    SCOPED_TRACE(head.x);
    trackHead(frustum, translation(head.x, head.y, head.z));
    const EyeMatrices matrices = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    // The clip distances were not set here, so the expected frustum uses the defaults, 0.01 and
    // 100.
    EXPECT_TRUE(near(matrices.projection, fullScreenFrustum(head, 0.01f, 100.0f), kLooseTolerance));
    // A head off to the side does not turn the view towards the screen's centre; the projection
    // alone absorbs the offset.
    EXPECT_TRUE(near(matrices.view, translation(-head.x, -head.y, -head.z)));
    // Moving right puts more of the screen to the eye's left: the skew term has the opposite sign.
    if (head.x != 0.0f) {
      // The term is (r + l) / (r - l), which comes to -2 * head.x / kScreenWidth. With head.x at 0
      // the product would be 0 and the strict comparison would fail, hence the condition.
      EXPECT_LT(matrices.projection[0][2] * head.x, 0.0f);
    }
  }
}

TEST(StereoFrustum, EyesAreInterPupillaryDistanceTimesStereoLevelApartAlongCameraX) {
  struct Case {
    float distance;
    Unit::Type unit;
    float level;
    float separation;
  };
  // Separation is the distance in metres times the level: 2.5 inches are 0.0635 m, and at level
  // 0.5 that leaves 0.03175. The last case has a negative level, which puts the left eye on the
  // right.
  const Case cases[] = {{0.06f, Unit::TYPE_METRES, 1.0f, 0.06f},
                        {64.0f, Unit::TYPE_MILLIMETRES, 1.0f, 0.064f},
                        {6.5f, Unit::TYPE_CENTIMETRES, 2.0f, 0.13f},
                        {2.5f, Unit::TYPE_INCHES, 0.5f, 0.03175f},
                        {0.06f, Unit::TYPE_METRES, -1.0f, -0.06f}};
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  const Vector3 head(0.05f, -0.02f, 0.7f);
  trackHead(frustum, translation(head.x, head.y, head.z));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separation);
    // Separation and level are both replaced in every pass, so sharing one rig between the cases
    // is no problem; the head pose stays as set before the loop.
    ASSERT_TRUE(frustum.setInterPupillaryDistance(c.distance, c.unit));
    frustum.setStereoLevel(c.level);
    const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);
    // Each eye moves half the separation from the head, so the head remains the midpoint.
    const Vector3 halfway(c.separation / 2, 0, 0);
    EXPECT_TRUE(near(eyePosition(left), head - halfway));
    EXPECT_TRUE(near(eyePosition(right), head + halfway));
    // The views differ by nothing but the separation.
    EXPECT_TRUE(near(left.view * right.view.inverse(), translation(c.separation, 0, 0)));
    EXPECT_TRUE(near(left.projection, fullScreenFrustum(head - halfway, 0.01f, 100.0f), kLooseTolerance));
    EXPECT_TRUE(near(right.projection, fullScreenFrustum(head + halfway, 0.01f, 100.0f), kLooseTolerance));
  }
}

TEST(StereoFrustum, StereoLevelZeroGivesIdenticalEyesAtTheHead) {
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  trackHead(frustum, translation(0.1f, 0.1f, 0.5f));
  // The level is changed after the pose, and the matrices read next must already reflect it.
  frustum.setStereoLevel(0.0f);
  const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
  const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);
  // Exact equality is asked for, not nearness: with a zero offset both eyes must go through the
  // same arithmetic to the same bits.
  EXPECT_EQ(left.projection, right.projection);
  EXPECT_EQ(left.view, right.view);
  EXPECT_TRUE(near(eyePosition(left), Vector3(0.1f, 0.1f, 0.5f)));
}

TEST(StereoFrustum, ScreenPlanePointsHaveZeroParallaxAndOthersDoNot) {
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // The head is off centre on purpose. With the default separation of 0.06 the eyes are at x =
  // 0.01 and x = 0.07, so neither frustum is symmetric and the agreement on screen points is not a
  // product of symmetry.
  trackHead(frustum, translation(0.04f, 0.03f, 0.6f));
  const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
  const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);

  struct OnScreen {
    Vector3 point;
    float ndcX;
    float ndcY;
  };
  const float w = kScreenWidth / 2;
  const float h = kScreenHeight / 2;
  // The screen's corners are the frustum's edges; its centre and other points land in proportion.
  const OnScreen onScreen[] = {{{-w, -h, 0}, -1, -1}, {{w, -h, 0}, 1, -1}, {{-w, h, 0}, -1, 1},
                               {{w, h, 0}, 1, 1},     {{0, 0, 0}, 0, 0},   {{w / 2, -h / 4, 0}, 0.5f, -0.25f}};
  // Both eyes are held to the same expected position, which is what zero parallax means. The point
  // (w / 2, -h / 4), for instance, has to land at (0.5, -0.25) for either eye.
  for (const OnScreen& s : onScreen) {
    SCOPED_TRACE(s.ndcX);
    const Vector3 seenLeft = toNdc(left.projection, left.view, s.point);
    const Vector3 seenRight = toNdc(right.projection, right.view, s.point);
    EXPECT_NEAR(seenLeft.x, s.ndcX, kLooseTolerance);
    EXPECT_NEAR(seenLeft.y, s.ndcY, kLooseTolerance);
    EXPECT_NEAR(seenRight.x, s.ndcX, kLooseTolerance);
    EXPECT_NEAR(seenRight.y, s.ndcY, kLooseTolerance);
  }

  // In front of the screen the left eye sees a point further right than the right eye (crossed
  // parallax); behind it, further left. Vertical positions agree.
  const Vector3 inFront = Vector3(0.02f, 0.01f, 0.2f);
  const Vector3 behind = Vector3(0.02f, 0.01f, -0.5f);
  // Traced to the screen plane, the line from the left eye at x = 0.01 through the point crosses
  // at 0.025, and from the right eye at 0.07 it crosses at -0.005. The margin of 0.01 keeps
  // rounding from passing as parallax.
  EXPECT_GT(toNdc(left.projection, left.view, inFront).x, toNdc(right.projection, right.view, inFront).x + 0.01f);
  // Behind the screen the order flips: the crossings are at about 0.015 for the left eye and 0.043
  // for the right.
  EXPECT_LT(toNdc(left.projection, left.view, behind).x, toNdc(right.projection, right.view, behind).x - 0.01f);
  // The eyes differ in x alone, so the height must match even for points off the screen plane.
  EXPECT_NEAR(toNdc(left.projection, left.view, behind).y, toNdc(right.projection, right.view, behind).y,
              kLooseTolerance);
}

TEST(StereoFrustum, DepthMapsNearToMinusOneAndFarToPlusOne) {
  struct Case {
    float n;
    float f;
  };
  const Case cases[] = {{0.01f, 100.0f}, {0.1f, 10.0f}, {0.5f, 2.0f}};
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  trackHead(frustum, translation(0.1f, 0.0f, 0.6f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    frustum.setNearClipDistance(c.n);
    frustum.setFarClipDistance(c.f);
    for (StereoFrustum::StereoEye eye : kEyes) {
      const EyeMatrices matrices = eyeMatrices(frustum, eye);
      // Points are placed relative to the eye, not the head, because depth is measured from the
      // eye.
      const Vector3 e = eyePosition(matrices);
      // Depth depends only on the distance along the view direction (-z), whatever the sideways offset.
      for (const Vector3& sideways : {Vector3(0, 0, 0), Vector3(0.01f * c.n, -0.02f * c.n, 0)}) {
        const float zNear = toNdc(matrices.projection, matrices.view, e + sideways + Vector3(0, 0, -c.n)).z;
        // The offset grows by f / n, so the far point lies on the same ray from the eye as the
        // near one.
        const float zFar =
            toNdc(matrices.projection, matrices.view, e + sideways * (c.f / c.n) + Vector3(0, 0, -c.f)).z;
        // Perspective depth is not linear: for 0.1 and 10 the midpoint 5.05 maps to about 0.98,
        // not 0. The test therefore asks just that it falls strictly inside the range.
        const float zMiddle = toNdc(matrices.projection, matrices.view, e + Vector3(0, 0, -(c.n + c.f) / 2)).z;
        // At a near distance of 0.01 depth changes by about 200 per metre, which magnifies
        // rounding in the point's position, so the tolerance is wider here.
        EXPECT_NEAR(zNear, -1.0f, 1e-3f);
        EXPECT_NEAR(zFar, 1.0f, 1e-3f);
        EXPECT_GT(zMiddle, -1.0f);
        EXPECT_LT(zMiddle, 1.0f);
      }
    }
  }
}

TEST(StereoFrustum, HeadRotationTurnsTheEyeAxisOnlyWhileEnabled) {
  struct Case {
    Quaternion orientation;
    Vector3 across;  // the head's X axis in camera space
  };
  // A quarter turn about Z carries X to +Y, and about Y to -Z. With 30 degrees about Y the axis is
  // (0.866, 0, -0.5), so the eyes differ in depth as well as sideways.
  const Case cases[] = {{Quaternion::FromAngleAxis(Degree(90.0f), Vector3::UNIT_Z), Vector3::UNIT_Y},
                        {Quaternion::FromAngleAxis(Degree(90.0f), Vector3::UNIT_Y), Vector3::NEGATIVE_UNIT_Z},
                        {Quaternion::FromAngleAxis(Degree(30.0f), Vector3::UNIT_Y),
                         Vector3(std::cos(Degree(30.0f).valueRadians()), 0, -std::sin(Degree(30.0f).valueRadians()))}};
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  const Vector3 head(0.0f, 0.1f, 0.6f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.across.z);
    trackHead(frustum, poseAt(c.orientation, head));
    for (const bool rotation : {true, false}) {
      // The flag is toggled without setting the pose again, so the stored orientation has to be
      // ignored at computation, not discarded.
      frustum.setHeadRotationEnabled(rotation);
      // Half the default separation of 0.06, along the head's own X axis or, with rotation
      // disabled, along camera X.
      const Vector3 halfway = (rotation ? c.across : Vector3::UNIT_X) * 0.03f;
      const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
      const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);
      EXPECT_TRUE(near(eyePosition(left), head - halfway)) << rotation;
      EXPECT_TRUE(near(eyePosition(right), head + halfway)) << rotation;
      // The head's turn moves the eyes but never the screen: the views stay translations.
      EXPECT_TRUE(near(Matrix4(left.view.extract3x3Matrix()), Matrix4::IDENTITY));
    }
  }
}

TEST(StereoFrustum, HeadTrackingOffPutsTheHeadInFrontOfTheDisplayCentre) {
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // The pose is given while tracking is off. It must be stored without affecting the eyes, and
  // come into force in the second pass when tracking is switched on.
  frustum.setHeadPose(poseAt(Quaternion::FromAngleAxis(Degree(90.0f), Vector3::UNIT_Z), Vector3(0.3f, 0.2f, 0.9f)),
                      Unit::TYPE_METRES);
  frustum.setHeadRotationEnabled(true);
  // Untracked, the head is expected at the default viewing distance and the eyes along camera X,
  // although head rotation is enabled and the stored pose is rolled by 90 degrees.
  const Vector3 head(0, 0, StereoFrustum::DEFAULT_VIEWING_DISTANCE);
  const Vector3 halfway(0.03f, 0, 0);
  for (const bool initially : {true, false}) {
    // Off from the start, and switched off after tracking.
    if (initially) {
      EXPECT_FALSE(frustum.isHeadTrackingEnabled());
    } else {
      frustum.setHeadTrackingEnabled(true);
      // The roll turns the head's X axis to +Y, so the left eye lies 0.03 below the head: 0.2 -
      // 0.03 = 0.17.
      EXPECT_TRUE(near(eyePosition(eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT)), Vector3(0.3f, 0.17f, 0.9f)));
      frustum.setHeadTrackingEnabled(false);
    }
    const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    const EyeMatrices right = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT);
    EXPECT_TRUE(near(eyePosition(left), head - halfway));
    EXPECT_TRUE(near(eyePosition(right), head + halfway));
    EXPECT_TRUE(near(left.projection, fullScreenFrustum(head - halfway, 0.01f, 100.0f), kLooseTolerance));
  }
}

TEST(StereoFrustum, TiltedAndOffsetDisplayTakesTheHeadIntoItsCameraSpace) {
  struct Case {
    float tilt;
    Vector3 screenOffset;
  };
  // An offset alone, a tilt alone, then both together, so an error in one can be told from an
  // error in their combination.
  const Case cases[] = {{0.0f, {0.0f, 0.1f, 0.0f}}, {30.0f, {0, 0, 0}}, {45.0f, {0.05f, -0.2f, 0.1f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt);
    orvane::common::DisplayInfo::Display tilted = makeMainDisplay();
    // The display's geometry is completed before it is handed to StereoDisplays and before the
    // window is made on it.
    tilted.tilt = c.tilt;
    tilted.screenOffset = c.screenOffset;
    StereoDisplays displays({tilted});
    StereoRig rig;
    StereoFrustum& frustum = rig.frustum();
    const Matrix4 pose = translation(0.02f, 0.1f, 0.6f);
    trackHead(frustum, pose);
    // The expected head comes from DisplayInfo's own transform, so this checks that the frustum
    // applies it on the left of the pose. The next test pins the tilt to plain numbers.
    const Matrix4 headInCamera = orvane::common::DisplayInfo::getTrackerToCameraSpaceTransform(&tilted) * pose;
    // With head rotation the eyes follow the tilt too: the tracker's X axis stays camera X here.
    const Vector3 head = headInCamera.getTrans();
    const Vector3 halfway(0.03f, 0, 0);
    const EyeMatrices left = eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT);
    EXPECT_TRUE(near(eyePosition(left), head - halfway));
    EXPECT_TRUE(near(left.projection, fullScreenFrustum(head - halfway, 0.01f, 100.0f), kLooseTolerance));
  }
}

TEST(StereoFrustum, TiltTurnsTheEyeAxisOfARotatedHead) {
  orvane::common::DisplayInfo::Display tilted = makeMainDisplay();
  tilted.tilt = 90.0f;
  StereoDisplays displays({tilted});
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // The display lies flat (leaning back a quarter turn): tracker +Y is its +Z. A head above it,
  // rolled a quarter turn, has its X axis along tracker Y, so the eyes lie one above the other.
  trackHead(frustum, poseAt(Quaternion::FromAngleAxis(Degree(90.0f), Vector3::UNIT_Z), Vector3(0, 0.6f, 0)));
  const Vector3 left = eyePosition(eyeMatrices(frustum, StereoFrustum::STEREO_EYE_LEFT));
  const Vector3 right = eyePosition(eyeMatrices(frustum, StereoFrustum::STEREO_EYE_RIGHT));
  // The head's height of 0.6 becomes its distance from the screen, and the left eye is 0.03
  // nearer: 0.57. The right eye is at 0.63.
  EXPECT_TRUE(near(left, Vector3(0, 0, 0.57f)));
  EXPECT_TRUE(near(right - left, Vector3(0, 0, 0.06f)));
}

TEST(StereoFrustum, FillsIdentityWithoutAScreenOrForAnUnknownEye) {
  StereoDisplays displays;
  // A viewport that was never added to a window has no screen, even when it is told to use the
  // window's size.
  orvane::stereo::StereoViewport* alone = new orvane::stereo::StereoViewport;
  alone->setUsingWindowSize(true);
  // Starting from zero shows that the getter writes identity even when it returns false; it is
  // reset before each further call for the same reason.
  Matrix4 matrix = Matrix4::ZERO;
  EXPECT_FALSE(alone->getStereoFrustum()->getProjectionMatrix(StereoFrustum::STEREO_EYE_LEFT, matrix));
  EXPECT_EQ(matrix, Matrix4::IDENTITY);
  matrix = Matrix4::ZERO;
  EXPECT_FALSE(alone->getStereoFrustum()->getViewMatrix(StereoFrustum::STEREO_EYE_RIGHT, matrix));
  EXPECT_EQ(matrix, Matrix4::IDENTITY);
  alone->removeReference();

  // This viewport does have a window, but one of zero width and height, which gives no screen
  // either.
  StereoRig zeroSize(100, 100, 0, 0);
  matrix = Matrix4::ZERO;
  EXPECT_FALSE(zeroSize.frustum().getProjectionMatrix(StereoFrustum::STEREO_EYE_LEFT, matrix));
  EXPECT_EQ(matrix, Matrix4::IDENTITY);

  StereoRig rig;
  // The rig here has a valid screen, so the refusal can come from the eye value alone.
  for (const StereoFrustum::StereoEye eye : {StereoFrustum::STEREO_EYE_NONE, StereoFrustum::NUM_STEREO_EYES}) {
    matrix = Matrix4::ZERO;
    EXPECT_FALSE(rig.frustum().getProjectionMatrix(eye, matrix));
    EXPECT_EQ(matrix, Matrix4::IDENTITY);
    matrix = Matrix4::ZERO;
    EXPECT_FALSE(rig.frustum().getViewMatrix(eye, matrix));
    EXPECT_EQ(matrix, Matrix4::IDENTITY);
  }
}

TEST(StereoFrustum, EyeOnOrBehindTheScreenStillGetsAFiniteFrustum) {
  StereoDisplays displays;
  StereoRig rig;
  StereoFrustum& frustum = rig.frustum();
  // At z = 0 the scale near / distance would divide by zero, and at -0.3 it would be negative and
  // turn the frustum inside out.
  for (const float z : {0.0f, -0.3f}) {
    trackHead(frustum, translation(0, 0, z));
    for (StereoFrustum::StereoEye eye : kEyes) {
      const EyeMatrices matrices = eyeMatrices(frustum, eye);
      for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(matrices.projection.ptr()[i])) << z << " " << i;
      // Seen from just in front of the screen, which still fills the frustum.
      EXPECT_NEAR(eyePosition(matrices).z, StereoFrustum::MINIMUM_SCREEN_DISTANCE, kTolerance);
      EXPECT_NEAR(toNdc(matrices.projection, matrices.view, Vector3(kScreenWidth / 2, kScreenHeight / 2, 0)).x, 1.0f,
                  1e-3f);
    }
  }
}

TEST(StereoFrustum, ComputeOffAxisFollowsARotatedScreen) {
  // A screen in the x = 0 plane facing +X, seen from (1, 0, 0): the view turns into its basis.
  const Vector3 pa(0, -0.5f, 0.5f);
  // pa, pb and pc are the lower left, lower right and upper left corners. Right is pb - pa = (0,
  // 0, -1), up is (0, 1, 0), and their cross product (1, 0, 0) is the normal, pointing at the eye.
  const Vector3 pb(0, -0.5f, -0.5f);
  const Vector3 pc(0, 0.5f, 0.5f);
  const Vector3 pe(1, 0, 0);
  Matrix4 projection;
  Matrix4 view;
  StereoFrustum::computeOffAxis(pa, pb, pc, pe, 0.1f, 10.0f, projection, view);
  // The screen is 1 by 1 at distance 1, so its half size of 0.5 times 0.1 / 1 gives 0.05 on the
  // near plane.
  EXPECT_TRUE(near(projection, glFrustum(-0.05f, 0.05f, -0.05f, 0.05f, 0.1f, 10.0f)));
  EXPECT_TRUE(near(view * Vector3(0, 0, 0), Vector3(0, 0, -1)));
  // The lower right corner must appear right of and below the axis, which fixes the signs of the
  // basis; the screen's centre alone would not.
  EXPECT_TRUE(near(view * pb, Vector3(0.5f, -0.5f, -1)));
  // A determinant of 1 rules out a mirrored or scaled basis.
  EXPECT_NEAR(view.determinant(), 1.0f, kTolerance);
}
