// Matrix4: layout (row-major, translation in the last column), products, inverse, transform assembly.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Matrix4.h"

using orvane::common::Degree;
using orvane::common::Matrix3;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::common::Vector4;
using orvane::testing::near;
using orvane::testing::sameRotation;

namespace {

// Lets a test build a transform matrix within one expression, since makeTransform fills an
// existing matrix.
Matrix4 pose(const Vector3& position, const Vector3& scale, const Quaternion& orientation) {
  Matrix4 m;
  m.makeTransform(position, scale, orientation);
  return m;
}

// An oblique axis mixes all three coordinates, so swapped rows or a wrong sign show up that a turn
// about a main axis could hide. The axis is normalised because FromAngleAxis is given unit axes.
const Quaternion kTilt = Quaternion::FromAngleAxis(Degree(30), Vector3(1, 2, -1).normalisedCopy());

}  // namespace

TEST(Matrix4, TranslationLivesInTheLastColumnOfARowMajorLayout) {
  const Matrix4 m = pose(Vector3(1, 2, 3), Vector3::UNIT_SCALE, Quaternion::IDENTITY);
  EXPECT_EQ(m[0][3], 1.0f);
  EXPECT_EQ(m[1][3], 2.0f);
  EXPECT_EQ(m[2][3], 3.0f);
  EXPECT_EQ(m[3][3], 1.0f);
  // The flat index is row * 4 + column, so the translation sits at 3, 7 and 11. Code that passes
  // ptr() on depends on this layout.
  EXPECT_EQ(m.ptr()[3], 1.0f);  // row 0, column 3
  EXPECT_EQ(m.ptr()[7], 2.0f);
  EXPECT_EQ(m.ptr()[11], 3.0f);
  EXPECT_EQ(m.getTrans(), Vector3(1, 2, 3));
  EXPECT_EQ(m * Vector3(10, 20, 30), Vector3(11, 22, 33));
  EXPECT_EQ(m * Vector4(10, 20, 30, 0), Vector4(10, 20, 30, 0));  // a direction is not moved
  Matrix4 n;
  // A default matrix is the identity, so after setTrans just the last column differs from it.
  n.setTrans(Vector3(-1, 0, 4));
  EXPECT_EQ(n, Matrix4(1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1));
  EXPECT_EQ(Matrix4(), Matrix4::IDENTITY);
}

TEST(Matrix4, ConcatenateIsThisTimesTheOtherAppliedRightFirst) {
  const Matrix4 translate = pose(Vector3(5, 0, 0), Vector3::UNIT_SCALE, Quaternion::IDENTITY);
  const Matrix4 rotate =
      pose(Vector3::ZERO, Vector3::UNIT_SCALE, Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Z));
  // Rotate first, then translate: X goes to Y, then to (5, 1, 0).
  EXPECT_TRUE(near(translate.concatenate(rotate) * Vector3::UNIT_X, Vector3(5, 1, 0)));
  // In the other order X is first moved to (6, 0, 0) and then turned to (0, 6, 0).
  EXPECT_TRUE(near((rotate * translate) * Vector3::UNIT_X, Vector3(0, 6, 0)));
  const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const Matrix4 b(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
  // Multiplying by b on the right swaps the first two columns of a and doubles the third: the row
  // 1 2 3 4 becomes 2 1 6 4. With the operands exchanged, rows would change instead.
  EXPECT_EQ(a * b, Matrix4(2, 1, 6, 4, 6, 5, 14, 8, 10, 9, 22, 12, 14, 13, 30, 16));
  EXPECT_EQ(a.transpose(), Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
  EXPECT_EQ(a * Matrix4::IDENTITY, a);
  EXPECT_EQ(a * Matrix4::ZERO, Matrix4::ZERO);
}

TEST(Matrix4, InverseTimesSelfIsTheIdentity) {
  // The third pose has a scale of 1e-3 on each axis and so a determinant of about 1e-9. It must
  // still be inverted, which rules out a coarse limit for calling a matrix singular.
  const Matrix4 cases[] = {
      pose(Vector3(1, -2, 3), Vector3::UNIT_SCALE, kTilt), pose(Vector3(0.1f, 0, 5), Vector3(2, 0.5f, 3), kTilt),
      pose(Vector3(-3, 3, 3), Vector3(1e-3f, 1e-3f, 1e-3f), Quaternion::FromAngleAxis(Degree(180), Vector3::UNIT_Y)),
      Matrix4(2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 4, 0, 1, 0, 0, 2),  // not affine
  };
  for (const Matrix4& m : cases) {
    // Both orders are checked, with a looser tolerance because the inverse and the product each
    // add rounding errors.
    EXPECT_TRUE(near(m.inverse() * m, Matrix4::IDENTITY, 1e-4f)) << orvane::common::StringUtil::toString(m);
    EXPECT_TRUE(near(m * m.inverse(), Matrix4::IDENTITY, 1e-4f));
  }
  // A matrix without an inverse yields the zero matrix, not infinities or NaN, so callers can
  // compare against ZERO. Below, the second row is twice the first.
  EXPECT_EQ(Matrix4::ZERO.inverse(), Matrix4::ZERO);
  EXPECT_EQ(Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1).inverse(), Matrix4::ZERO);  // singular
  // Expanding along the first row gives 2 * 24 + 1 * 1 = 49.
  EXPECT_FLOAT_EQ(Matrix4(2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 4, 0, 1, 0, 0, 2).determinant(), 49.0f);
}

TEST(Matrix4, MakeTransformScalesThenRotatesThenTranslates) {
  const Vector3 position(1, 2, 3), scale(2, 3, 4);
  const Quaternion q = Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Y);
  const Matrix4 m = pose(position, scale, q);
  const Vector3 probes[] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z, Vector3(-1, 0.5f, 2)};
  // For example, X is scaled to (2, 0, 0), turned about Y to (0, 0, -2) and moved to (1, 2, 1).
  for (const Vector3& p : probes) EXPECT_TRUE(near(m * p, position + q * (scale * p)));
  EXPECT_TRUE(m.isAffine());
  // The bottom row is 0 0 1 0 instead of 0 0 0 1, as in a perspective projection.
  EXPECT_FALSE(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0).isAffine());
  EXPECT_EQ(Matrix4(q), pose(Vector3::ZERO, Vector3::UNIT_SCALE, q));
}

TEST(Matrix4, DecompositionRecoversPositionScaleAndOrientation) {
  const Vector3 position(-4, 0.25f, 9), scale(0.5f, 2, 7);
  const Matrix4 m = pose(position, scale, kTilt);
  Vector3 p, s;
  Quaternion q;
  m.decomposition(p, s, q);
  EXPECT_TRUE(near(p, position));
  EXPECT_TRUE(near(s, scale));
  // A matrix does not keep the sign of the quaternion it was built from, so q or -q may come back.
  EXPECT_TRUE(sameRotation(q, kTilt));
  EXPECT_TRUE(sameRotation(m.extractQuaternion(), kTilt));
  const Matrix3 linear = m.extract3x3Matrix();
  // Subtracting the position leaves what the 3x3 part does alone. That part still holds the scale,
  // which is why the quaternion check below uses a pose with unit scale.
  EXPECT_TRUE(near(linear * Vector3(1, 1, 1), m * Vector3(1, 1, 1) - position));
  EXPECT_TRUE(sameRotation(
      Quaternion::FromRotationMatrix(pose(position, Vector3::UNIT_SCALE, kTilt).extract3x3Matrix()), kTilt));
}

TEST(Matrix4, PointProductDividesByW) {
  // A projection that halves w: points come out doubled.
  const Matrix4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f);
  // The fourth component comes out as 0.5, so x, y and z are divided by it and double. The Vector4
  // product below returns it undivided.
  EXPECT_EQ(m * Vector3(1, 2, 3), Vector3(2, 4, 6));
  EXPECT_EQ(m * Vector4(1, 2, 3, 1), Vector4(1, 2, 3, 0.5f));
}
