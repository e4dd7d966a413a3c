// Quaternion: angle-axis and matrix conversions, rotating vectors, composition, Slerp, Euler angles.
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Math.h"
#include "OVCommon/Matrix3.h"
#include "OVCommon/Quaternion.h"

using orvane::common::Degree;
using orvane::common::Math;
using orvane::common::Matrix3;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Vector3;
using orvane::testing::near;
using orvane::testing::sameRotation;

namespace {

struct AngleAxis {
  float degrees;
  Vector3 axis;  // unit length
};

// Shared by the round trip tests. The half turns matter most: w is cos(90 degrees), about 0 there,
// so a conversion from a matrix that divides by w would break down. The rows also cover no turn, a
// negative angle, an angle above 180 degrees and one close to zero.
const AngleAxis kRotations[] = {
    {0, Vector3::UNIT_X},
    {90, Vector3::UNIT_X},
    {90, Vector3::UNIT_Y},
    {-90, Vector3::UNIT_Z},
    {180, Vector3::UNIT_X},
    {180, Vector3::UNIT_Y},
    {180, Vector3::UNIT_Z},
    {180, Vector3(1, 1, 0).normalisedCopy()},
    {179, Vector3(0, -1, 1).normalisedCopy()},
    {120, Vector3(1, 1, 1).normalisedCopy()},
    {33, Vector3(0.2f, -0.7f, 0.4f).normalisedCopy()},
    {270, Vector3::NEGATIVE_UNIT_X},
    {1e-3f, Vector3::UNIT_Z},
};

// Expects a unit axis, which the table rows provide.
Quaternion rotation(const AngleAxis& r) { return Quaternion::FromAngleAxis(Degree(r.degrees), r.axis); }

}  // namespace

TEST(Quaternion, FromAngleAxisRotatesVectorsCounterClockwise) {
  struct Case {
    AngleAxis rotation;
    Vector3 vector, expected;
  };
  // The expected vectors are worked out by hand. A turn of 120 degrees about the diagonal passes
  // the axes on in a circle, X to Y to Z to X. The 45 degree row turns (2, 0) into 2 * cos 45 and
  // 2 * sin 45, both the square root of 2, and leaves z on the axis alone.
  const Case cases[] = {
      {{90, Vector3::UNIT_Z}, Vector3::UNIT_X, Vector3::UNIT_Y},
      {{90, Vector3::UNIT_X}, Vector3::UNIT_Y, Vector3::UNIT_Z},
      {{90, Vector3::UNIT_Y}, Vector3::UNIT_Z, Vector3::UNIT_X},
      {{90, Vector3::NEGATIVE_UNIT_X}, Vector3::UNIT_Z, Vector3::UNIT_Y},  // a Z-up document turned to Y up
      {{180, Vector3::UNIT_Y}, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
      {{120, Vector3(1, 1, 1).normalisedCopy()}, Vector3::UNIT_X, Vector3::UNIT_Y},
      {{45, Vector3::UNIT_Z}, Vector3(2, 0, 5), Vector3(std::sqrt(2.0f), std::sqrt(2.0f), 5)},
  };
  for (const Case& c : cases) EXPECT_TRUE(near(rotation(c.rotation) * c.vector, c.expected));
  const Quaternion quarter = Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_Z);
  // A quaternion stores half the angle: for 90 degrees, w is cos 45 and z is sin 45, both the
  // square root of 0.5.
  EXPECT_TRUE(near(quarter, Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f))));
  EXPECT_EQ(Quaternion(), Quaternion::IDENTITY);
}

TEST(Quaternion, ToAngleAxisRoundTrip) {
  for (const AngleAxis& r : kRotations) {
    // Leaves out three rows. No turn has no axis to recover, and for the tiny one the axis would
    // rest on a minute sine. The -90 degree turn about Z is also +90 degrees about -Z, so its
    // angle need not come back as given.
    if (r.degrees < 0.01f) continue;
    Radian angle;
    Vector3 axis;
    rotation(r).ToAngleAxis(angle, axis);
    // The 270 degree row has a negative w and must return as 270, not as 90 degrees about the
    // opposite axis, so the sign of w may not be normalised away.
    EXPECT_NEAR(angle.valueDegrees(), r.degrees, 1e-3f);
    EXPECT_TRUE(near(axis, r.axis, 1e-4f));
  }
  // Starts at a value other than zero so that an angle left unset would fail the test.
  Radian angle(5);
  Vector3 axis;
  Quaternion::IDENTITY.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, Radian(0));
  // The identity has no axis of its own; X is the fixed answer, so callers still get a unit
  // vector.
  EXPECT_EQ(axis, Vector3::UNIT_X);
}

TEST(Quaternion, RotationMatrixRoundTripAndAgreement) {
  const Vector3 probes[] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z, Vector3(0.3f, -2, 1)};
  for (const AngleAxis& r : kRotations) {
    const Quaternion q = rotation(r);
    const Matrix3 m = q.ToRotationMatrix();
    // A determinant of 1 means that the matrix neither scales nor mirrors.
    EXPECT_NEAR(m.determinant(), 1.0f, 1e-5f);
    // The matrix and the quaternion must move each probe alike. A transposed matrix would rotate
    // the other way and fail here, even if the round trip below used the same wrong convention.
    for (const Vector3& p : probes) EXPECT_TRUE(near(m * p, q * p)) << r.degrees;
    EXPECT_TRUE(sameRotation(Quaternion::FromRotationMatrix(m), q)) << r.degrees;
  }
  // Known elements: 90 degrees about Z maps X to Y (column 0) and Y to -X (column 1).
  const Matrix3 z90 = Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Z).ToRotationMatrix();
  EXPECT_NEAR(z90[0][1], -1.0f, 1e-6f);
  EXPECT_NEAR(z90[1][0], 1.0f, 1e-6f);
  EXPECT_NEAR(z90[2][2], 1.0f, 1e-6f);
}

TEST(Quaternion, FromAxesBuildsTheRotationOfThoseAxes) {
  EXPECT_TRUE(sameRotation(Quaternion::FromAxes(Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z), Quaternion()));
  for (const AngleAxis& r : kRotations) {
    const Quaternion q = rotation(r);
    // The turned X, Y and Z axes are the columns of the rotation matrix, so giving them back must
    // rebuild q up to its sign.
    EXPECT_TRUE(sameRotation(Quaternion::FromAxes(q * Vector3::UNIT_X, q * Vector3::UNIT_Y, q * Vector3::UNIT_Z), q));
  }
  // A camera looking along -X from the right-handed axes r, u, -f.
  const Vector3 f = Vector3::NEGATIVE_UNIT_X, up = Vector3::UNIT_Y;
  // With f = -X and up = Y, right is -Z. Then right x f gives Y, and -f is +X, so the three axes
  // are perpendicular and right-handed, as a rotation requires.
  const Vector3 right = f.crossProduct(up).normalisedCopy();
  const Quaternion look = Quaternion::FromAxes(right, right.crossProduct(f), -f);
  // The third axis is -f, so the camera's own -Z lands on f.
  EXPECT_TRUE(near(look * Vector3::NEGATIVE_UNIT_Z, f));
  EXPECT_TRUE(near(look * Vector3::UNIT_Y, up));
}

TEST(Quaternion, CompositionAppliesTheRightOperandFirst) {
  const Quaternion a = Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Y);
  const Quaternion b = Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_X);
  const Vector3 v(0.5f, -1, 2);
  EXPECT_TRUE(near((a * b) * v, a * (b * v)));
  // b turns Y onto Z, then a turns Z onto X.
  EXPECT_TRUE(near((a * b) * Vector3::UNIT_Y, Vector3::UNIT_X));
  // Here a comes first and leaves Y where it is, being a turn about Y; b then takes Y to Z.
  EXPECT_TRUE(near((b * a) * Vector3::UNIT_Y, Vector3::UNIT_Z));
}

TEST(Quaternion, InverseNormaliseAndEquality) {
  const Quaternion q = Quaternion::FromAngleAxis(Degree(70), Vector3(1, 2, 2).normalisedCopy());
  EXPECT_TRUE(near(q * q.inverse(), Quaternion::IDENTITY));
  EXPECT_TRUE(near(q.inverse() * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
  const Quaternion scaled = q * 3.0f;
  // The length is 3, so the inverse has to divide by the squared length 9. Conjugating alone is
  // enough for unit quaternions but would give 9 times the identity here.
  EXPECT_TRUE(near(scaled * scaled.inverse(), Quaternion::IDENTITY));
  Quaternion n = scaled;
  // normalise returns the length from before the change.
  EXPECT_FLOAT_EQ(n.normalise(), 3.0f);
  EXPECT_TRUE(near(n, q));
  // Zero has no inverse and no direction. Both operations leave it at zero instead of dividing by
  // its length, and normalise reports that length as 0.
  EXPECT_EQ(Quaternion::ZERO.inverse(), Quaternion::ZERO);
  Quaternion zero = Quaternion::ZERO;
  EXPECT_EQ(zero.normalise(), 0.0f);
  EXPECT_EQ(zero, Quaternion::ZERO);
  EXPECT_TRUE(q == Quaternion(q.w, q.x, q.y, q.z));
  EXPECT_TRUE(q != -q);  // the same rotation, but not equal
  EXPECT_EQ(q - q, Quaternion::ZERO);
}

TEST(Quaternion, SlerpEndpointsAndMidpoint) {
  const Quaternion a = Quaternion::IDENTITY;
  const Quaternion b = Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Y);
  // The two quaternions are 45 degrees apart in 4D, with a positive dot product, so the shortest
  // path flag must make no difference.
  for (bool shortest : {false, true}) {
    EXPECT_TRUE(near(Quaternion::Slerp(0, a, b, shortest), a));
    EXPECT_TRUE(near(Quaternion::Slerp(1, a, b, shortest), b));
    EXPECT_TRUE(near(Quaternion::Slerp(0.5f, a, b, shortest), Quaternion::FromAngleAxis(Degree(45), Vector3::UNIT_Y)));
    // A quarter of the way has to be a quarter of the angle. Blending the components linearly and
    // normalising would give about 21.6 degrees instead of 22.5, while the midpoint above would
    // not tell the two apart.
    EXPECT_TRUE(
        near(Quaternion::Slerp(0.25f, a, b, shortest), Quaternion::FromAngleAxis(Degree(22.5f), Vector3::UNIT_Y)));
  }
  // Nearly equal rotations.
  const Quaternion c = Quaternion::FromAngleAxis(Degree(0.01f), Vector3::UNIT_Y);
  // The quaternions are 0.005 degrees apart, and the cosine of that rounds to 1 in a float. An
  // angle taken from it would be 0 and the usual sine weights would become 0 / 0, so this range
  // needs its own treatment.
  const Quaternion mid = Quaternion::Slerp(0.5f, a, c);
  EXPECT_NEAR(mid.squaredLength(), 1.0f, 1e-6f);
  EXPECT_TRUE(near(mid, Quaternion::FromAngleAxis(Degree(0.005f), Vector3::UNIT_Y)));
}

TEST(Quaternion, SlerpShortestPathTakesTheShorterWay) {
  // -b is the same rotation as b (90 degrees about Y) but lies 135 degrees away from a in 4D.
  const Quaternion a = Quaternion::IDENTITY;
  const Quaternion b = -Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Y);
  // The short way flips the sign of one end and covers 45 degrees in 4D, so its midpoint is a 45
  // degree turn. The long way covers 135 degrees; half of that, 67.5, is a turn of 135 degrees in
  // the opposite direction.
  const Vector3 midShort = Quaternion::Slerp(0.5f, a, b, true) * Vector3::UNIT_Z;
  const Vector3 midLong = Quaternion::Slerp(0.5f, a, b, false) * Vector3::UNIT_Z;
  EXPECT_TRUE(near(midShort, Quaternion::FromAngleAxis(Degree(45), Vector3::UNIT_Y) * Vector3::UNIT_Z));
  EXPECT_TRUE(near(midLong, Quaternion::FromAngleAxis(Degree(-135), Vector3::UNIT_Y) * Vector3::UNIT_Z));
  // The short way may end at -b, so just the rotation is compared. Without the flag the end must
  // be b itself, sign included.
  EXPECT_TRUE(sameRotation(Quaternion::Slerp(1, a, b, true), b));
  EXPECT_TRUE(near(Quaternion::Slerp(1, a, b, false), b));
}

// The dot product is -1, so the ends are 180 degrees apart in 4D, where the sine is 0 and no
// single arc is the right one. Slerp has to pick a direction itself.
TEST(Quaternion, SlerpBetweenQAndMinusQ) {
  const Quaternion q = Quaternion::FromAngleAxis(Degree(40), Vector3(0, 0.6f, 0.8f));
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    // Shortest path: the same rotation all the way.
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(t, q, -q, true), q)) << t;
    // Without: a full turn, but always a unit rotation (never the zero quaternion of the chord).
    EXPECT_NEAR(Quaternion::Slerp(t, q, -q, false).squaredLength(), 1.0f, 1e-5f) << t;
  }
  EXPECT_TRUE(near(Quaternion::Slerp(0, q, -q, false), q));
  EXPECT_TRUE(near(Quaternion::Slerp(1, q, -q, false), -q));
  // Halfway through the full turn it is half a turn away from q.
  const Quaternion relative = q.inverse() * Quaternion::Slerp(0.5f, q, -q, false);
  // The w of the relative rotation is the cosine of half its angle, and it is 0 for a half turn
  // about whatever axis was picked.
  EXPECT_NEAR(relative.w, 0.0f, 1e-5f);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // Angles in radians. The angles about X and Z stay within ±pi and the one about Y within ±pi/2
  // (1.5 is just below 1.571), because outside these ranges a second set of angles gives the same
  // rotation.
  const Vector3 cases[] = {
      {0, 0, 0},          {0.3f, 0, 0}, {0, -0.7f, 0},    {0, 0, 2.5f},
      {0.3f, 0.4f, 0.5f}, {-2, 1, -3},  {3, -1.2f, 0.1f}, {0.1f, 1.5f, -0.2f},
  };
  for (const Vector3& e : cases) {
    // X * Y * Z applies the turn about Z first. computeEulerAngles must take the rotation apart in
    // this same order.
    const Quaternion q = Quaternion::FromAngleAxis(Radian(e.x), Vector3::UNIT_X) *
                         Quaternion::FromAngleAxis(Radian(e.y), Vector3::UNIT_Y) *
                         Quaternion::FromAngleAxis(Radian(e.z), Vector3::UNIT_Z);
    EXPECT_TRUE(near(q.computeEulerAngles(), e, 1e-4f)) << orvane::common::StringUtil::toString(e);
  }
  // Gimbal lock: the angles need not match, but they rebuild the same rotation.
  for (float ay : {Math::HALF_PI(), -Math::HALF_PI()}) {
    const Quaternion q = Quaternion::FromAngleAxis(Radian(0.4f), Vector3::UNIT_X) *
                         Quaternion::FromAngleAxis(Radian(ay), Vector3::UNIT_Y) *
                         Quaternion::FromAngleAxis(Radian(0.3f), Vector3::UNIT_Z);
    // With Y at ±90 degrees, the X and Z turns share one axis, so 0.4 and 0.3 can be told only by
    // their sum or difference.
    const Vector3 e = q.computeEulerAngles();
    // An arcsine is very steep near ±1: an error of 1e-7 in its argument can move the angle by
    // more than 4e-4, hence the wide tolerance.
    EXPECT_NEAR(e.y, ay, 2e-3f);
    const Quaternion rebuilt = Quaternion::FromAngleAxis(Radian(e.x), Vector3::UNIT_X) *
                               Quaternion::FromAngleAxis(Radian(e.y), Vector3::UNIT_Y) *
                               Quaternion::FromAngleAxis(Radian(e.z), Vector3::UNIT_Z);
    EXPECT_TRUE(sameRotation(rebuilt, q, 1e-3f));
  }
  EXPECT_EQ(Quaternion::IDENTITY.computeEulerAngles(), Vector3::ZERO);
}

TEST(Quaternion, YawPitchAndRoll) {
  // The angles go beyond ±90 degrees on purpose, since an arcsine alone could not return them. The
  // calls below leave out the argument and so use the default mode, in contrast to the getters
  // called with false at the end.
  for (float degrees : {-170.0f, -80.0f, 0.0f, 30.0f, 100.0f, 179.0f}) {
    const float radians = degrees * Math::fDeg2Rad;
    EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(degrees), Vector3::UNIT_Y).getYaw().valueRadians(), radians, 1e-4f);
    EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(degrees), Vector3::UNIT_X).getPitch().valueRadians(), radians, 1e-4f);
    EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(degrees), Vector3::UNIT_Z).getRoll().valueRadians(), radians, 1e-4f);
  }
  // A camera turned by a yaw about the world's Y and then pitched about its own X keeps the yaw and the
  // pitch when reprojected.
  const Quaternion yaw = Quaternion::FromAngleAxis(Degree(50), Vector3::UNIT_Y);
  const Quaternion pitch = Quaternion::FromAngleAxis(Degree(-30), Vector3::UNIT_X);
  // The pitch tilts the camera's Z axis up or down, but its projection on the ground still points
  // along the yaw of 50 degrees.
  EXPECT_NEAR((yaw * pitch).getYaw().valueDegrees(), 50.0f, 1e-3f);
  // The order is reversed because the turn about Y leaves the Y axis in place, so the pitch can
  // still be read from it.
  EXPECT_NEAR((pitch * yaw).getPitch().valueDegrees(), -30.0f, 1e-3f);
  // Without reprojection, single-axis rotations within ±90 degrees give the same angles.
  EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(60), Vector3::UNIT_Y).getYaw(false).valueDegrees(), 60.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(-60), Vector3::UNIT_X).getPitch(false).valueDegrees(), -60.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::FromAngleAxis(Degree(60), Vector3::UNIT_Z).getRoll(false).valueDegrees(), 60.0f, 1e-3f);
}
