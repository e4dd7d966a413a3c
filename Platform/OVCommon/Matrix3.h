// Matrix3 - a 3x3 rotation/scale matrix, row-major, acting on column vectors (M * v); any thread.
#pragma once

#include <cstddef>

#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

// Stores nine floats by row and multiplies column vectors, so column i is the image of the i-th
// unit axis and a * b applies b first. A default-constructed matrix is the identity, which is why
// sums have to start from ZERO instead. Row and column indices are not checked and must be 0 to 2.
class Matrix3 {
 public:
  /// The identity.
  constexpr Matrix3() : m_values{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}} {}
  /// The nine elements in row-major order.
  constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
      : m_values{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

  /// Row access: m[row][column].
  float* operator[](std::size_t row) { return m_values[row]; }
  const float* operator[](std::size_t row) const { return m_values[row]; }

  Vector3 getColumn(std::size_t column) const {
    return Vector3(m_values[0][column], m_values[1][column], m_values[2][column]);
  }
  void setColumn(std::size_t column, const Vector3& vector) {
    m_values[0][column] = vector.x;
    m_values[1][column] = vector.y;
    m_values[2][column] = vector.z;
  }

  // Exact, without tolerance: 0.0f equals -0.0f, and a matrix holding a NaN is unequal even to
  // itself.
  bool operator==(const Matrix3& other) const;
  bool operator!=(const Matrix3& other) const { return !(*this == other); }

  Matrix3 operator*(const Matrix3& other) const;
  Vector3 operator*(const Vector3& vector) const {
    return Vector3(m_values[0][0] * vector.x + m_values[0][1] * vector.y + m_values[0][2] * vector.z,
                   m_values[1][0] * vector.x + m_values[1][1] * vector.y + m_values[1][2] * vector.z,
                   m_values[2][0] * vector.x + m_values[2][1] * vector.y + m_values[2][2] * vector.z);
  }
  Matrix3 transpose() const;
  // The signed volume factor: scales of 2, 3 and -1 on the diagonal give -6, the minus sign
  // showing a mirroring.
  float determinant() const;

  static const Matrix3 IDENTITY;
  static const Matrix3 ZERO;

 private:
  float m_values[3][3];
};

inline const Matrix3 Matrix3::IDENTITY{};
inline const Matrix3 Matrix3::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace common
}  // namespace orvane
