// Matrix4 - a 4x4 transformation matrix, row-major, translation in the last column; any thread.
#pragma once

#include <cstddef>

#include "OVCommon/Matrix3.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace common {

/// Acts on column vectors (M * v); the translation is m[0][3], m[1][3], m[2][3], so a * b applies b
/// first. The 16 floats are contiguous in row-major order (ptr()).
class Matrix4 {
 public:
  /// The identity.
  constexpr Matrix4()
      : m_values{
            {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}} {}
  /// The sixteen elements in row-major order.
  constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                    float m21, float m22, float m23, float m30, float m31, float m32, float m33)
      : m_values{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
  /// The linear part, without translation.
  explicit Matrix4(const Matrix3& linear);
  /// The rotation, without translation.
  explicit Matrix4(const Quaternion& rotation) : Matrix4(rotation.ToRotationMatrix()) {}

  /// Row access: m[row][column].
  float* operator[](std::size_t row) { return m_values[row]; }
  const float* operator[](std::size_t row) const { return m_values[row]; }
  float* ptr() { return &m_values[0][0]; }
  const float* ptr() const { return &m_values[0][0]; }

  /// Exact comparison, element by element.
  bool operator==(const Matrix4& other) const;
  bool operator!=(const Matrix4& other) const { return !(*this == other); }

  /// this × b.
  Matrix4 concatenate(const Matrix4& b) const;
  Matrix4 operator*(const Matrix4& b) const { return concatenate(b); }
  /// The point (x, y, z, 1) transformed, divided by the resulting w (1 for an affine matrix).
  Vector3 operator*(const Vector3& point) const;
  Vector4 operator*(const Vector4& vector) const;

  Matrix4 transpose() const;
  float determinant() const;
  /// The general inverse; ZERO for a singular matrix.
  Matrix4 inverse() const;

  Vector3 getTrans() const { return Vector3(m_values[0][3], m_values[1][3], m_values[2][3]); }
  void setTrans(const Vector3& translation) {
    m_values[0][3] = translation.x;
    m_values[1][3] = translation.y;
    m_values[2][3] = translation.z;
  }
  Matrix3 extract3x3Matrix() const;
  /// The rotation of the upper-left 3x3 part once each of its columns is scaled to unit length.
  Quaternion extractQuaternion() const;
  bool isAffine() const;

  /// Sets this matrix to translation × rotation × scale: scales first, then rotates, then translates.
  void makeTransform(const Vector3& position, const Vector3& scale, const Quaternion& orientation);
  /// The inverse of makeTransform for such a matrix (positive scales, no shear).
  void decomposition(Vector3& position, Vector3& scale, Quaternion& orientation) const;

  static const Matrix4 IDENTITY;
  static const Matrix4 ZERO;

 private:
  float m_values[4][4];
};

inline const Matrix4 Matrix4::IDENTITY{};
inline const Matrix4 Matrix4::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace common
}  // namespace orvane
