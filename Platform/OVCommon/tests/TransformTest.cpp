// Transform: matrix form, composition parent × local, inverse, rotate/translate, tolerant comparison.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Transform.h"

using orvane::common::Degree;
using orvane::common::Math;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::testing::near;
using orvane::testing::sameRotation;

namespace {

// Normalises the axis, so tests can write directions such as (1, 1, 0) directly.
Quaternion turn(float degrees, const Vector3& axis) {
  return Quaternion::FromAngleAxis(Degree(degrees), axis.normalisedCopy());
}

::testing::AssertionResult nearPose(const Transform& actual, const Transform& expected, float tolerance = 1e-5f) {
  // Compares the pose alone: position, scale and rotation, the last up to its sign. Velocities are
  // left out, so tests that care about them check them separately.
  if (near(actual.getPosition(), expected.getPosition(), tolerance) &&
      near(actual.getScale(), expected.getScale(), tolerance) &&
      sameRotation(actual.getOrientation(), expected.getOrientation(), tolerance))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << orvane::common::StringUtil::toString(actual) << " is not "
                                       << orvane::common::StringUtil::toString(expected);
}

}  // namespace

TEST(Transform, IdentityAndAccessors) {
  const Transform t;
  EXPECT_EQ(t, Transform::IDENTITY);
  EXPECT_EQ(t.getPosition(), Vector3::ZERO);
  EXPECT_EQ(t.getScale(), Vector3::UNIT_SCALE);
  EXPECT_EQ(t.getOrientation(), Quaternion::IDENTITY);
  EXPECT_EQ(t.getLinearVelocity(), Vector3::ZERO);
  EXPECT_EQ(t.getAngularVelocity(), Quaternion::IDENTITY);
  // No scale, turn or offset must give the identity exactly, without a tolerance.
  EXPECT_EQ(t.getMatrix(), Matrix4::IDENTITY);

  Transform u;
  u.setPosition(Vector3(1, 2, 3));
  u.setScale(Vector3(2, 2, 2));
  u.setOrientation(turn(10, Vector3::UNIT_X));
  u.setLinearVelocity(Vector3(0, -1, 0));
  u.setAngularVelocity(turn(5, Vector3::UNIT_Y));
  // Ties each setter to its constructor argument; two swapped parts would break the equality. It
  // can be exact because turn computes the same values from the same input.
  EXPECT_EQ(u, Transform(Vector3(1, 2, 3), Vector3(2, 2, 2), turn(10, Vector3::UNIT_X), Vector3(0, -1, 0),
                         turn(5, Vector3::UNIT_Y)));
  EXPECT_NE(u, Transform::IDENTITY);
}

TEST(Transform, MatrixIsTranslationRotationScale) {
  const Transform t(Vector3(1, 2, 3), Vector3(2, 1, 0.5f), turn(90, Vector3::UNIT_Z));
  const Matrix4 m = t.getMatrix();
  // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), moved to (1, 4, 3).
  EXPECT_TRUE(near(m * Vector3::UNIT_X, Vector3(1, 4, 3)));
  // (0, 0, 4) is scaled to (0, 0, 2), stays put in the turn about Z and is moved to (1, 2, 5).
  EXPECT_TRUE(near(m * Vector3(0, 0, 4), Vector3(1, 2, 5)));
  EXPECT_EQ(m.getTrans(), Vector3(1, 2, 3));
  // Building a Transform from a matrix takes it apart again. The scale differs on each axis, so
  // exchanged axes would be noticed.
  EXPECT_TRUE(nearPose(Transform(m), t));
}

TEST(Transform, CompositionTable) {
  struct Case {
    Transform parent, local, expected;
  };
  // In the second row the offset (1, 1, 1) is stretched to (2, 3, 4) and moved to (3, 3, 4), and
  // the scales multiply to (1, 3, 8). In the last row (1, 0, 0) grows to (2, 0, 0), turns to (0,
  // 2, 0) and moves to (0, 7, 0), while the turns of 90 and -90 degrees cancel out.
  const Case cases[] = {
      // Translations add.
      {Transform(Vector3(1, 0, 0)), Transform(Vector3(0, 2, 0)), Transform(Vector3(1, 2, 0))},
      // The parent's scale stretches the child's offset and multiplies its scale.
      {Transform(Vector3(1, 0, 0), Vector3(2, 3, 4)), Transform(Vector3(1, 1, 1), Vector3(0.5f, 1, 2)),
       Transform(Vector3(3, 3, 4), Vector3(1, 3, 8))},
      // The parent's rotation turns the child's offset and precedes its rotation.
      {Transform(Vector3::ZERO, Vector3::UNIT_SCALE, turn(90, Vector3::UNIT_Y)),
       Transform(Vector3(0, 0, 1), Vector3::UNIT_SCALE, turn(90, Vector3::UNIT_X)),
       Transform(Vector3(1, 0, 0), Vector3::UNIT_SCALE, turn(90, Vector3::UNIT_Y) * turn(90, Vector3::UNIT_X))},
      // All three: scale, then rotate, then translate the child's offset.
      {Transform(Vector3(0, 5, 0), Vector3(2, 2, 2), turn(90, Vector3::UNIT_Z)),
       Transform(Vector3(1, 0, 0), Vector3(1, 2, 3), turn(-90, Vector3::UNIT_Z)),
       Transform(Vector3(0, 7, 0), Vector3(2, 4, 6), Quaternion::IDENTITY)},
  };
  for (const Case& c : cases) EXPECT_TRUE(nearPose(c.parent * c.local, c.expected));
}

TEST(Transform, CompositionEqualsTheProductOfTheMatrices) {
  // The parents scale evenly on all axes. An uneven parent scale over a rotated child would shear
  // it, which a position, a scale and a rotation cannot express, so the two sides would differ.
  const Transform parents[] = {
      Transform(Vector3(1, -2, 0.5f), Vector3(3, 3, 3), turn(40, Vector3(1, 1, 0))),
      Transform(Vector3(0, 0, -7), Vector3(0.5f, 0.5f, 0.5f), turn(180, Vector3::UNIT_X)),
      Transform(Vector3(2, 2, 2), Vector3::UNIT_SCALE, turn(-75, Vector3(0.3f, -1, 2))),
  };
  // The children may scale unevenly, since their scale acts before any rotation.
  const Transform locals[] = {
      Transform(Vector3(0.2f, 0, 1), Vector3(1, 2, 3), turn(15, Vector3::UNIT_Z)),
      Transform(Vector3(-1, 4, 0), Vector3(0.1f, 0.1f, 5), turn(120, Vector3(1, 1, 1))),
      Transform::IDENTITY,
  };
  for (const Transform& parent : parents)
    for (const Transform& local : locals)
      EXPECT_TRUE(near((parent * local).getMatrix(), parent.getMatrix() * local.getMatrix(), 1e-4f));
  // A non-uniform parent scale over an unrotated child is a product as well.
  const Transform stretched(Vector3(1, 2, 3), Vector3(1, 2, 3), turn(30, Vector3::UNIT_Y));
  // Without a rotation in between, the scales (1, 2, 3) and (2, 1, 1) simply multiply to (2, 2,
  // 3).
  const Transform child(Vector3(1, 1, 1), Vector3(2, 1, 1));
  EXPECT_TRUE(near((stretched * child).getMatrix(), stretched.getMatrix() * child.getMatrix(), 1e-4f));
}

TEST(Transform, CompositionTakesTheLocalVelocities) {
  const Transform parent(Vector3(1, 0, 0), Vector3::UNIT_SCALE, Quaternion::IDENTITY, Vector3(9, 9, 9),
                         turn(10, Vector3::UNIT_X));
  const Transform local(Vector3::ZERO, Vector3::UNIT_SCALE, Quaternion::IDENTITY, Vector3(0, 1, 0),
                        turn(20, Vector3::UNIT_Y));
  const Transform world = parent * local;
  // The parent's velocities, (9, 9, 9) and the 10 degree turn, are dropped: neither added nor used
  // to turn the child's.
  EXPECT_EQ(world.getLinearVelocity(), Vector3(0, 1, 0));
  EXPECT_EQ(world.getAngularVelocity(), turn(20, Vector3::UNIT_Y));
}

TEST(Transform, RotateTurnsAboutTheObjectsOwnAxes) {
  Transform t(Vector3(4, 5, 6), Vector3::UNIT_SCALE, turn(90, Vector3::UNIT_Y));
  t.rotate(turn(90, Vector3::UNIT_X));
  // rotate multiplies on the right, so the new turn acts before the orientation already there.
  // Multiplying on the left would turn about the parent's axes.
  EXPECT_TRUE(near(t.getOrientation(), turn(90, Vector3::UNIT_Y) * turn(90, Vector3::UNIT_X)));
  // The object's own X axis points along world -Z after the yaw; its Y axis turns about it onto world +X.
  EXPECT_TRUE(near(t.getOrientation() * Vector3::UNIT_Y, Vector3::UNIT_X));
  EXPECT_EQ(t.getPosition(), Vector3(4, 5, 6));
  // Identity, then rotate by a yaw, then by the old orientation: the yaw is about the world's axis.
  const Quaternion old = turn(-20, Vector3::UNIT_X), yaw = turn(35, Vector3::UNIT_Y);
  Transform camera;
  camera.rotate(yaw);
  camera.rotate(old);
  // Each call appends on the right, so the first turn given ends up outermost.
  EXPECT_TRUE(near(camera.getOrientation(), yaw * old));
}

TEST(Transform, TranslateMovesInTheParentFrame) {
  Transform t(Vector3(1, 1, 1), Vector3(5, 5, 5), turn(90, Vector3::UNIT_Y));
  t.translate(Vector3(0, 0, -1));
  // The offset is added as it is; neither the scale of 5 nor the turn changes it.
  EXPECT_EQ(t.getPosition(), Vector3(1, 1, 0));
  t.translate(t.getOrientation() * Vector3(0, 0, -1));  // forward along its own -Z: world -X
  EXPECT_TRUE(near(t.getPosition(), Vector3(0, 1, 0)));
}

TEST(Transform, InverseUndoesTheTransform) {
  // The first and third cases scale evenly and the second does not. The third also carries
  // velocities, to see what the inverse does with them.
  const Transform cases[] = {
      Transform(Vector3(1, 2, 3), Vector3(2, 2, 2), turn(60, Vector3(1, 0, 1))),
      Transform(Vector3(-5, 0, 0.5f), Vector3(1, 4, 0.25f), turn(170, Vector3::UNIT_Z)),
      Transform(Vector3(0, 0, 9), Vector3::UNIT_SCALE, Quaternion::IDENTITY, Vector3(1, 1, 1),
                turn(3, Vector3::UNIT_Y)),
  };
  for (const Transform& t : cases) {
    // The inverse is on the left here, and its position is chosen to cancel out in this order, so
    // the check holds for uneven scales too. The other order is tested below with an even scale.
    EXPECT_TRUE(nearPose(t.inverse() * t, Transform::IDENTITY)) << orvane::common::StringUtil::toString(t);
    const Vector3 s = t.getScale();
    if (s.x == s.y && s.y == s.z) {  // otherwise the exact inverse matrix shears and is no Transform
      const Vector3 p(0.3f, -0.6f, 2);
      // The point is taken there and back through the matrices, independently of how transforms
      // are composed.
      EXPECT_TRUE(near(t.inverse().getMatrix() * (t.getMatrix() * p), p, 1e-4f));
    }
    // An inverse has no linear velocity; the (1, 1, 1) of the third case is not negated but
    // cleared.
    EXPECT_EQ(t.inverse().getLinearVelocity(), Vector3::ZERO);
  }
  // With a uniform scale, on both sides: pivot = inverse(pose) × world, then pose × pivot = world.
  const Transform pose = cases[0];
  const Transform world(Vector3(7, 8, 9), Vector3(1, 2, 1), turn(25, Vector3::UNIT_X));
  EXPECT_TRUE(nearPose(pose * pose.inverse(), Transform::IDENTITY));
  // The uneven scale of world does no harm, as it is the innermost one.
  EXPECT_TRUE(nearPose(pose * (pose.inverse() * world), world, 1e-4f));
}

TEST(Transform, EqualsComparesEveryPartWithinTheTolerance) {
  const Transform base(Vector3(1, 2, 3), Vector3(1, 1, 2), turn(30, Vector3::UNIT_Y), Vector3(0, 1, 0),
                       turn(5, Vector3::UNIT_X));
  EXPECT_TRUE(base.equals(base));
  // The two sizes lie on either side of the default tolerance. The large one must also stay below
  // the 1e-3 passed explicitly further down, so changing EPSILON can affect this test.
  const float small = 0.5f * Math::EPSILON, large = 100.0f * Math::EPSILON;
  struct Case {
    Transform other;
    bool equal;
  };
  // Copies base and shifts one component of the chosen part by delta, so a failure points to a
  // single comparison. Part 4, the angular velocity, is the default branch.
  auto with = [&base](int part, float delta) {
    Transform t = base;
    switch (part) {
      case 0:
        t.setPosition(base.getPosition() + Vector3(0, delta, 0));
        break;
      case 1:
        t.setScale(base.getScale() + Vector3(delta, 0, 0));
        break;
      case 2:
        // Adding to one component leaves the quaternion slightly off unit length, which is fine
        // because equals is meant to see the raw difference.
        t.setOrientation(base.getOrientation() + Quaternion(0, 0, 0, delta));
        break;
      case 3:
        t.setLinearVelocity(base.getLinearVelocity() + Vector3(0, 0, delta));
        break;
      default:
        t.setAngularVelocity(base.getAngularVelocity() + Quaternion(delta, 0, 0, 0));
        break;
    }
    return t;
  };
  // Runs through all five parts; one that equals ignored would still pass the small shift but fail
  // the large one.
  for (int part = 0; part < 5; ++part) {
    EXPECT_TRUE(base.equals(with(part, small))) << part;
    EXPECT_FALSE(base.equals(with(part, large))) << part;
    EXPECT_TRUE(base.equals(with(part, large), 1e-3f)) << part;
    // The operator is exact, unlike equals. The small shift must still be large enough to change
    // the float it is added to, such as the 2 in the position.
    EXPECT_FALSE(base == with(part, small)) << part;
  }
}
