// Matrix4 - products, inverse and transform assembly of the 4x4 matrix; any thread.
#include "OVCommon/Matrix4.h"

#include <cmath>

namespace orvane {
namespace common {

namespace {

// Determinant of the 3x3 minor of m without the given row and column, in double precision.
double minorDeterminant(const float (&m)[4][4], std::size_t skipRow, std::size_t skipColumn) {
  double minor[3][3];
  // r and c advance only for a kept row or column, so they stay within 0 to 2: with skipRow 1,
  // rows 0, 2 and 3 land in 0, 1 and 2.
  for (std::size_t row = 0, r = 0; row < 4; ++row) {
    if (row == skipRow) continue;
    for (std::size_t column = 0, c = 0; column < 4; ++column) {
      if (column == skipColumn) continue;
      minor[r][c++] = m[row][column];
    }
    ++r;
  }
  return minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
         minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
         minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
}

double cofactor(const float (&m)[4][4], std::size_t row, std::size_t column) {
  // Signs alternate like a chessboard: + at (0, 0), - at (0, 1), + at (1, 1).
  const double sign = (row + column) % 2 == 0 ? 1.0 : -1.0;
  return sign * minorDeterminant(m, row, column);
}

}  // namespace

// Delegating to the identity first leaves the last row and column at 0, 0, 0, 1; the loop then
// overwrites only the upper-left 3x3 part.
Matrix4::Matrix4(const Matrix3& linear) : Matrix4() {
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column) m_values[row][column] = linear[row][column];
}

bool Matrix4::operator==(const Matrix4& other) const {
  for (std::size_t i = 0; i < 16; ++i)
    if (ptr()[i] != other.ptr()[i]) return false;
  return true;
}

Matrix4 Matrix4::concatenate(const Matrix4& b) const {
  Matrix4 product = ZERO;
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t column = 0; column < 4; ++column)
      for (std::size_t k = 0; k < 4; ++k) product.m_values[row][column] += m_values[row][k] * b.m_values[k][column];
  return product;
}

Vector3 Matrix4::operator*(const Vector3& point) const {
  // With w = 1 the last column is added in full, so the translation takes effect.
  const Vector4 result = *this * Vector4(point, 1.0f);
  // For a projective matrix w can differ from 1: a result of (4, 6, 8, 2) becomes the point (2, 3,
  // 4).
  const float inverseW = 1.0f / result.w;
  return Vector3(result.x * inverseW, result.y * inverseW, result.z * inverseW);
}

Vector4 Matrix4::operator*(const Vector4& v) const {
  const auto& m = m_values;
  return Vector4(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
                 m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
                 m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w);
}

Matrix4 Matrix4::transpose() const {
  Matrix4 result;
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t column = 0; column < 4; ++column) result.m_values[row][column] = m_values[column][row];
  return result;
}

float Matrix4::determinant() const {
  double determinant = 0.0;
  // Expands along row 0 in double and narrows to float only once, after the terms have been
  // summed.
  for (std::size_t column = 0; column < 4; ++column) determinant += m_values[0][column] * cofactor(m_values, 0, column);
  return static_cast<float>(determinant);
}

Matrix4 Matrix4::inverse() const {
  // Adjugate over determinant; the cofactors are kept in double so that nearly singular poses
  // (tiny scales) still invert to float precision.
  double adjugate[4][4];
  // The indices are swapped on purpose: the adjugate is the transpose of the cofactor matrix, so
  // the cofactor of (0, 2) is stored at [2][0].
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t column = 0; column < 4; ++column) adjugate[column][row] = cofactor(m_values, row, column);
  double determinant = 0.0;
  // Expansion along row 0 again, reusing the stored cofactors; because of the transposition they
  // sit in column 0 of the adjugate.
  for (std::size_t column = 0; column < 4; ++column) determinant += m_values[0][column] * adjugate[column][0];
  // The test is for exactly zero, not a tolerance, so a uniform scale of 1e-4 with a determinant
  // near 1e-12 still inverts. NaN or infinite elements make the determinant non-finite and also
  // give ZERO.
  if (determinant == 0.0 || !std::isfinite(determinant)) return ZERO;
  Matrix4 result;
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t column = 0; column < 4; ++column)
      result.m_values[row][column] = static_cast<float>(adjugate[row][column] / determinant);
  return result;
}

Matrix3 Matrix4::extract3x3Matrix() const {
  const auto& m = m_values;
  return Matrix3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

Quaternion Matrix4::extractQuaternion() const {
  // Scale multiplies whole columns, so normalising each column removes it and leaves the
  // orthonormal matrix that FromRotationMatrix needs.
  Matrix3 rotation = extract3x3Matrix();
  for (std::size_t column = 0; column < 3; ++column)
    rotation.setColumn(column, rotation.getColumn(column).normalisedCopy());
  return Quaternion::FromRotationMatrix(rotation);
}

// Compares exactly, so a last row that is off by rounding, such as a w of 0.9999999, does not
// count as affine.
bool Matrix4::isAffine() const {
  return m_values[3][0] == 0.0f && m_values[3][1] == 0.0f && m_values[3][2] == 0.0f && m_values[3][3] == 1.0f;
}

void Matrix4::makeTransform(const Vector3& position, const Vector3& scale, const Quaternion& orientation) {
  const Matrix3 rotation = orientation.ToRotationMatrix();
  *this = IDENTITY;
  // Factor i multiplies column i, which is rotation × scale, so the scale acts along the axes
  // before the turn. A scale of (2, 3, 4) gives columns of lengths 2, 3 and 4, which decomposition
  // reads back.
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column) m_values[row][column] = rotation[row][column] * scale[column];
  setTrans(position);
}

void Matrix4::decomposition(Vector3& position, Vector3& scale, Quaternion& orientation) const {
  position = getTrans();
  const Matrix3 linear = extract3x3Matrix();
  // Lengths carry no sign, hence the need for positive scales: a factor of -2 would come back as
  // 2.
  scale = Vector3(linear.getColumn(0).length(), linear.getColumn(1).length(), linear.getColumn(2).length());
  orientation = extractQuaternion();
}

}  // namespace common
}  // namespace orvane
