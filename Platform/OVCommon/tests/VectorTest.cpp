// Vectors, angles and Math: lengths, normalising, angles, shortest rotations, constants.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "MathTestUtil.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

using orvane::common::Degree;
using orvane::common::Math;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Vector2;
using orvane::common::Vector3;
using orvane::common::Vector4;
using orvane::testing::near;

// Checks the vector, angle and scalar maths with small tables of cases whose answers are known
// beforehand or can be reached by a second route through the library. Exact comparison serves
// results that floats hold without rounding; a tolerance serves those that pass through roots or
// trigonometry. The rotation tests apply the quaternion to the starting direction and read back
// its angle, so they rely on normalisedCopy and angleBetween, which have checks of their own. The
// tests share no state and can run in any order.
TEST(Vector3, NormaliseReturnsTheFormerLengthAndLeavesAUnitVector) {
  struct Case {
    Vector3 vector;
    float length;
  };
  const Case cases[] = {{{3, 4, 0}, 5}, {{0, 0, -2}, 2}, {{1, 1, 1}, std::sqrt(3.0f)}, {{1e-3f, 0, 0}, 1e-3f}};
  for (const Case& c : cases) {
    // normalise works in place, so it gets a copy and c.vector stays intact for the comparisons
    // below.
    Vector3 v = c.vector;
    EXPECT_FLOAT_EQ(v.normalise(), c.length);
    EXPECT_NEAR(v.length(), 1.0f, 1e-6f);
    // Scaling back by the former length must restore the input: (0.6, 0.8, 0) * 5 = (3, 4, 0).
    // This catches a wrong direction, which the length check alone would miss.
    EXPECT_TRUE(near(v * c.length, c.vector));
    EXPECT_TRUE(near(c.vector.normalisedCopy(), v));
  }
  Vector3 zero = Vector3::ZERO;
  // A zero vector has no direction, and dividing by its length would be 0 / 0, so it must report 0
  // and stay unchanged.
  EXPECT_EQ(zero.normalise(), 0.0f);
  EXPECT_EQ(zero, Vector3::ZERO);  // not NaN
}

TEST(Vector3, ArithmeticAndProducts) {
  const Vector3 a(1, 2, 3), b(-4, 5, 0.5f);
  EXPECT_EQ(a + b, Vector3(-3, 7, 3.5f));
  EXPECT_EQ(a - b, Vector3(5, -3, 2.5f));
  EXPECT_EQ(a * b, Vector3(-4, 10, 1.5f));  // component by component
  EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
  EXPECT_EQ(-a, Vector3(-1, -2, -3));
  // 1 * -4 + 2 * 5 + 3 * 0.5 = 7.5.
  EXPECT_FLOAT_EQ(a.dotProduct(b), 7.5f);
  EXPECT_FLOAT_EQ(a.squaredLength(), 14.0f);
  EXPECT_FLOAT_EQ(Vector3(1, 2, 2).distance(Vector3::ZERO), 3.0f);
  // Right-handed: X × Y = Z, and the product is perpendicular to both.
  EXPECT_EQ(Vector3::UNIT_X.crossProduct(Vector3::UNIT_Y), Vector3::UNIT_Z);
  // Swapping the operands flips the sign: Y × Z is X, so Z × Y is -X.
  EXPECT_EQ(Vector3::UNIT_Z.crossProduct(Vector3::UNIT_Y), Vector3::NEGATIVE_UNIT_X);
  // a × b is (-14, -12.5, 13), and its dot product with a is -14 - 25 + 39 = 0.
  EXPECT_NEAR(a.crossProduct(b).dotProduct(a), 0.0f, 1e-5f);
  EXPECT_NEAR(a.crossProduct(b).dotProduct(b), 0.0f, 1e-5f);
  // These two lengths bracket the limit below which a vector counts as zero.
  EXPECT_TRUE(Vector3(1e-7f, 0, 0).isZeroLength());
  EXPECT_FALSE(Vector3(1e-5f, 0, 0).isZeroLength());
}

TEST(Vector3, AngleBetween) {
  struct Case {
    Vector3 a, b;
    float radians;
  };
  // The lengths differ on purpose, since the angle must depend on direction alone. For (1, 1, 0)
  // and X the cosine is 1 / sqrt(2), hence PI / 4. A zero vector has no direction, and its angle
  // is defined as 0.
  const Case cases[] = {
      {Vector3::UNIT_X, Vector3::UNIT_X * 4, 0.0f},
      {Vector3::UNIT_X, Vector3::UNIT_Y * 0.5f, Math::HALF_PI},
      {Vector3::UNIT_Z, Vector3::NEGATIVE_UNIT_Z, Math::PI},
      {Vector3(1, 1, 0), Vector3::UNIT_X, Math::PI / 4},
      {Vector3(1, 0, 1), Vector3(-1, 0, 0), 3 * Math::PI / 4},
      {Vector3::ZERO, Vector3::UNIT_X, 0.0f},
  };
  for (const Case& c : cases) {
    // The angle is unsigned, so both orders must agree. The tolerance is wide because an arc
    // cosine is steep near ±1: an error of 1e-7 in the cosine there becomes about 4.5e-4 rad.
    EXPECT_NEAR(c.a.angleBetween(c.b).valueRadians(), c.radians, 1e-3f);
    EXPECT_NEAR(c.b.angleBetween(c.a).valueRadians(), c.radians, 1e-3f);
  }
  // Rounding just past ±1 must not give NaN.
  const Vector3 d = Vector3(0.3f, 0.4f, 0.5f).normalisedCopy();
  EXPECT_FALSE(std::isnan(d.angleBetween(d * 3.0f).valueRadians()));
}

TEST(Vector3, GetRotationToTurnsOneDirectionOntoTheOther) {
  struct Case {
    Vector3 from, to;
  };
  // The pairs include a parallel one, which needs no turn, and one about 0.01 rad short of
  // opposite. Exactly opposite directions are left to the next test, because they need a choice of
  // axis.
  const Case cases[] = {
      {Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_X}, {Vector3::NEGATIVE_UNIT_Z, Vector3(1, 2, -3)},
      {Vector3(0, 3, 0), Vector3(0, 0, 0.5f)},     {Vector3(1, 1, 1), Vector3(-1, 0.2f, 0.1f)},
      {Vector3::UNIT_X, Vector3::UNIT_X * 2},      {Vector3(1, 0, 0), Vector3(-1, 0.01f, 0)},
  };
  for (const Case& c : cases) {
    const Quaternion q = c.from.getRotationTo(c.to);
    EXPECT_NEAR(q.squaredLength(), 1.0f, 1e-5f);
    // A rotation keeps length while from and to differ in length, so both sides are normalised
    // before they are compared.
    EXPECT_TRUE(near(q * c.from.normalisedCopy(), c.to.normalisedCopy()))
        << orvane::common::StringUtil::toString(c.from) << " -> " << orvane::common::StringUtil::toString(c.to);
    // Shortest: the turn's angle is the angle between the directions.
    Radian angle;
    Vector3 axis;
    // Many rotations carry one direction onto another, so landing on the target does not prove the
    // shortest one. The axis is not checked, as a turn of zero has no particular axis.
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle.valueRadians(), c.from.angleBetween(c.to).valueRadians(), 1e-3f);
  }
}

// The cross product of opposite directions is zero and yields no axis, so one has to be supplied
// or picked.
TEST(Vector3, GetRotationToOfOppositeDirectionsIsAHalfTurn) {
  // With the fallback axis: about it.
  const Quaternion withFallback = Vector3::NEGATIVE_UNIT_Z.getRotationTo(Vector3::UNIT_Z, Vector3::UNIT_X);
  // The components are w, x, y, z: a half turn about X has w = cos(90°) = 0 and x = sin(90°) = 1.
  EXPECT_TRUE(orvane::testing::sameRotation(withFallback, Quaternion(0, 1, 0, 0)));
  // Without: about some axis perpendicular to the vector, still landing on the opposite.
  const Vector3 directions[] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3(1, 2, 3)};
  for (const Vector3& d : directions) {
    const Quaternion q = d.getRotationTo(-d);
    EXPECT_TRUE(near(q * d, -d)) << orvane::common::StringUtil::toString(d);
    // w is the cosine of half the angle, so 0 means a turn of 180 degrees.
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
  }
  // The tolerance widens what counts as opposite: 0.2 degrees short of opposite.
  const float a = Math::PI - 0.2f * Math::fDeg2Rad;
  // At 179.8 degrees this is about (0.0035, 0, 1).
  const Vector3 almost(std::sin(a), 0, -std::cos(a));  // nearly +Z, seen from -Z
  EXPECT_TRUE(orvane::testing::sameRotation(
      Vector3::NEGATIVE_UNIT_Z.getRotationTo(almost, Vector3::UNIT_X, Math::SQRT_EPSILON), Quaternion(0, 1, 0, 0)));
  // With the default tolerance it is an ordinary turn onto the direction.
  EXPECT_TRUE(
      near(Vector3::NEGATIVE_UNIT_Z.getRotationTo(almost, Vector3::UNIT_X) * Vector3::NEGATIVE_UNIT_Z, almost, 1e-3f));
  // A turn of 179.8 degrees has w = cos(89.9°), about 0.0017, while the fallback half turn would
  // have 0.
  EXPECT_GT(std::fabs(Vector3::NEGATIVE_UNIT_Z.getRotationTo(almost, Vector3::UNIT_X).w), 1e-4f);
}

TEST(Vector3, Constants) {
  EXPECT_EQ(Vector3::ZERO, Vector3(0, 0, 0));
  EXPECT_EQ(Vector3::UNIT_SCALE, Vector3(1, 1, 1));
  EXPECT_EQ(Vector3::UNIT_X + Vector3::UNIT_Y + Vector3::UNIT_Z, Vector3::UNIT_SCALE);
  EXPECT_EQ(Vector3::NEGATIVE_UNIT_X + Vector3::NEGATIVE_UNIT_Y + Vector3::NEGATIVE_UNIT_Z, -Vector3::UNIT_SCALE);
  EXPECT_EQ(Vector3(), Vector3::ZERO);
}

TEST(Vector2, ArithmeticAndNormalise) {
  Vector2 v(3, 4);
  EXPECT_FLOAT_EQ(v.normalise(), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  EXPECT_EQ(Vector2(1, 2) + Vector2::UNIT_SCALE, Vector2(2, 3));
  EXPECT_EQ(Vector2(1, 2) * Vector2(3, -1), Vector2(3, -2));
  EXPECT_FLOAT_EQ(Vector2(1, 2).dotProduct(Vector2(3, 4)), 11.0f);
}

TEST(Vector4, ColourConstantsReadAsValuesAndAsCalls) {
  struct Case {
    Vector4 value, called, expected;
  };
  // ZERO and BLACK differ only in the fourth component, which is 0 for ZERO and 1 for the colours.
  const Case cases[] = {
      {Vector4::ZERO, Vector4::ZERO(), {0, 0, 0, 0}},          {Vector4::RED, Vector4::RED(), {1, 0, 0, 1}},
      {Vector4::GREEN, Vector4::GREEN(), {0, 1, 0, 1}},        {Vector4::BLUE, Vector4::BLUE(), {0, 0, 1, 1}},
      {Vector4::WHITE, Vector4::WHITE(), {1, 1, 1, 1}},        {Vector4::BLACK, Vector4::BLACK(), {0, 0, 0, 1}},
      {Vector4::GRAY, Vector4::GRAY(), {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, c.expected);
    EXPECT_EQ(c.called, c.expected);
  }
  // Scaling reaches the fourth component too, so it also drops to 0.5.
  EXPECT_EQ(Vector4::WHITE * 0.5f, Vector4(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Vector4::RED * Vector4(0.5f, 1, 1, 0.25f), Vector4(0.5f, 0, 0, 0.25f));
  EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4), Vector4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(Vector4::BLUE.z, 1.0f);
}

TEST(Math, ConstantsReadAsValuesAndAsCalls) {
  EXPECT_EQ(Math::PI(), static_cast<float>(Math::PI));
  EXPECT_FLOAT_EQ(Math::PI * 0.5f, Math::HALF_PI());
  EXPECT_FLOAT_EQ(Math::TWO_PI, 2.0f * Math::PI);
  EXPECT_FLOAT_EQ(Math::EPSILON(), 1e-6f);
  EXPECT_FLOAT_EQ(Math::SQRT_EPSILON * Math::SQRT_EPSILON, Math::EPSILON);
  EXPECT_TRUE(std::isinf(Math::POS_INFINITY()) && Math::POS_INFINITY > 0);
  EXPECT_FLOAT_EQ(90.0f * Math::fDeg2Rad(), Math::HALF_PI);
  EXPECT_FLOAT_EQ(Math::PI * Math::fRad2Deg, 180.0f);
}

TEST(Math, ScalarFunctions) {
  EXPECT_EQ(Math::Abs(-2.5f), 2.5f);
  EXPECT_FLOAT_EQ(Math::Pow(0.5f, 3), 0.125f);
  EXPECT_FLOAT_EQ(Math::Pow(2.0f, 0.5f), std::sqrt(2.0f));
  EXPECT_NEAR(Math::Sin(Math::PI / 6), 0.5f, 1e-6f);
  EXPECT_NEAR(Math::Cos(Radian(Math::PI / 3)), 0.5f, 1e-6f);
  // Arguments outside -1 to 1 are clamped: 1.0000001 counts as 1 and gives 0, and -2 counts as -1
  // and gives -PI / 2.
  EXPECT_FLOAT_EQ(Math::ACos(1.0000001f).valueRadians(), 0.0f);
  EXPECT_FLOAT_EQ(Math::ASin(-2.0f).valueRadians(), -Math::HALF_PI);
  // The differences 5e-7 and 5e-6 lie on either side of the 1e-6 tolerance.
  EXPECT_TRUE(Math::floatEqual(0.5f, 0.5f + 5e-7f, Math::EPSILON));
  EXPECT_FALSE(Math::floatEqual(0.5f, 0.5f + 5e-6f, Math::EPSILON));
  EXPECT_TRUE(Math::floatEqual(1.0f, 1.1f, 0.2f));
}

TEST(Math, RangeRandomStaysInRangeOnEveryThread) {
  // Each thread fills its own vector, so RangeRandom is the only call whose thread safety is
  // exercised.
  auto draw = [](std::vector<float>& out) {
    for (int i = 0; i < 2000; ++i) out.push_back(Math::RangeRandom(-0.25f, 0.25f));
  };
  std::vector<float> first, second;
  std::thread a(draw, std::ref(first)), b(draw, std::ref(second));
  // Both threads must finish before their vectors are read or destroyed.
  a.join();
  b.join();
  for (const auto* values : {&first, &second}) {
    // Starting beyond the opposite ends of the range lets the first value replace both.
    float low = 1, high = -1;
    for (float v : *values) {
      EXPECT_GE(v, -0.25f);
      EXPECT_LE(v, 0.25f);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // The lowest tenth of the range starts at -0.25 and ends at -0.2; 2000 even draws practically
    // cannot all miss it.
    EXPECT_LT(low, -0.2f);  // spread over the range, not stuck
    EXPECT_GT(high, 0.2f);
  }
  // A range of zero width must return its single value.
  EXPECT_EQ(Math::RangeRandom(3.0f, 3.0f), 3.0f);
}

TEST(Radian, ConvertsToAndFromDegrees) {
  EXPECT_FLOAT_EQ(Radian(Math::PI).valueDegrees(), 180.0f);
  EXPECT_FLOAT_EQ(Degree(90).valueRadians(), Math::HALF_PI);
  // The conversion is implicit, so a Degree can be given where a Radian is expected.
  const Radian fromDegree = Degree(45);
  EXPECT_FLOAT_EQ(fromDegree.valueRadians(), Math::PI / 4);
  EXPECT_FLOAT_EQ(Degree(Radian(Math::PI / 2)).valueDegrees(), 90.0f);
  EXPECT_EQ(Radian(1) + Radian(2), Radian(3));
  EXPECT_EQ(-Radian(1) * 2.0f, Radian(-2));
  EXPECT_TRUE(Radian(0.5f) < Degree(30));  // 30 degrees are 0.52 rad
}
