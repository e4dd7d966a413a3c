// AnimationInterpolator: linear, spherical and Hermite formulas with their end points.
#include <gtest/gtest.h>

#include "Engine/Animation/AnimationInterpolator.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"

using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::engine::AnimationInterpolator;

namespace {

// Compares the interpolator's linear, spherical and Hermite results with worked values or with the
// formulas written out. The interpolator is used directly, without a manager or tracks, and t is
// the fraction of the way between two values. Vectors are compared by component within a
// tolerance, so a failure shows the axis; the Hermite end points are also compared exactly.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct HermiteCase {
  float t;
  Vector3 point;
  Vector3 tangent;
};

}  // namespace

TEST(AnimationInterpolator, LinearForFloatAndVector) {
  AnimationInterpolator interpolator;
  struct Case {
    float t, a, b, expected;
  };
  // t is not clamped: 1.5 from 0 to -2 continues to -3. Within the range, 0.25 from 2 to 6 gives 2
  // + 0.25 * 4 = 3.
  for (const Case& c : {Case{0.0f, 2.0f, 6.0f, 2.0f}, Case{0.25f, 2.0f, 6.0f, 3.0f}, Case{1.0f, 2.0f, 6.0f, 6.0f},
                        Case{1.5f, 0.0f, -2.0f, -3.0f}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(interpolator.linear(c.t, c.a, c.b), c.expected);
    // y runs from 0 to 1 and so equals t, and z mirrors x, so mixed-up components would show.
    expectNear(interpolator.linear(c.t, Vector3(c.a, 0, -c.a), Vector3(c.b, 1, -c.b)),
               Vector3(c.expected, c.t, -c.expected));
  }
}

TEST(AnimationInterpolator, SlerpTakesTheLongWayWhenTheDotProductIsNegative) {
  AnimationInterpolator interpolator;
  const Quaternion a = Quaternion::IDENTITY;
  // A quarter turn about z, negated: the same rotation, 135 degrees away from a in 4D.
  const Quaternion b(-0.70710678f, 0.0f, 0.0f, -0.70710678f);
  ASSERT_LT(a.dot(b), 0.0f);
  const Quaternion half = interpolator.linear(0.5f, a, b);
  // Half of 135 degrees is 67.5, so w is cos 67.5 = 0.3827 and z is -sin 67.5. The short way would
  // negate b first and give w = 0.9239.
  EXPECT_NEAR(half.w, 0.38268343f, 1e-5f);
  EXPECT_NEAR(half.z, -0.92387953f, 1e-5f);
  EXPECT_NEAR(half.x, 0.0f, 1e-6f);
  EXPECT_NEAR(half.y, 0.0f, 1e-6f);
  EXPECT_NEAR(interpolator.linear(0.0f, a, b).w, 1.0f, 1e-6f);
  // The end is b with its own sign, not the negated equivalent.
  EXPECT_NEAR(interpolator.linear(1.0f, a, b).w, b.w, 1e-6f);
}

TEST(AnimationInterpolator, HermiteWithZeroTangents) {
  AnimationInterpolator interpolator;
  const Vector3 p1 = Vector3::ZERO;
  const Vector3 p2 = Vector3::UNIT_X;
  // With zero tangents x is 3t^2 - 2t^3 and its slope 6t - 6t^2: at 0.25 that is 0.1875 - 0.03125
  // = 0.15625 and 1.5 - 0.375 = 1.125.
  for (const HermiteCase& c :
       {HermiteCase{0.5f, {0.5f, 0, 0}, {1.5f, 0, 0}}, HermiteCase{0.25f, {0.15625f, 0, 0}, {1.125f, 0, 0}},
        HermiteCase{0.0f, {0, 0, 0}, {0, 0, 0}}, HermiteCase{1.0f, {1, 0, 0}, {0, 0, 0}}}) {
    SCOPED_TRACE(c.t);
    expectNear(interpolator.spline(c.t, p1, p2, Vector3::ZERO, Vector3::ZERO), c.point);
    expectNear(interpolator.splineTangent(c.t, p1, p2, Vector3::ZERO, Vector3::ZERO), c.tangent);
  }
}

TEST(AnimationInterpolator, HermiteMatchesTheBasisPolynomialsAndItsEndsExactly) {
  AnimationInterpolator interpolator;
  const Vector3 p1(1, 2, 3), p2(-1, 0, 5), t1(0.5f, -1, 2), t2(3, 1, -2);
  for (float t : {0.1f, 0.3f, 0.5f, 0.8f, 0.95f}) {
    SCOPED_TRACE(t);
    // Powers of t; t1 and t2 are the tangents.
    const float t2p = t * t, t3p = t2p * t;
    expectNear(interpolator.spline(t, p1, p2, t1, t2),
               p1 * (2 * t3p - 3 * t2p + 1) + p2 * (-2 * t3p + 3 * t2p) + t1 * (t3p - 2 * t2p + t) + t2 * (t3p - t2p));
    expectNear(interpolator.splineTangent(t, p1, p2, t1, t2),
               p1 * (6 * t2p - 6 * t) + p2 * (-6 * t2p + 6 * t) + t1 * (3 * t2p - 4 * t + 1) + t2 * (3 * t2p - 2 * t));
  }
  // At the ends one weight is 1 and the others are 0, so neighbouring segments meet without a gap.
  EXPECT_EQ(interpolator.spline(0.0f, p1, p2, t1, t2), p1);
  EXPECT_EQ(interpolator.spline(1.0f, p1, p2, t1, t2), p2);
  EXPECT_EQ(interpolator.splineTangent(0.0f, p1, p2, t1, t2), t1);
  EXPECT_EQ(interpolator.splineTangent(1.0f, p1, p2, t1, t2), t2);
}
