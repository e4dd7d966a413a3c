// Vector3 - a point, direction or scale in metres (x, y, z); any thread.
#pragma once

#include <cmath>
#include <cstddef>

#include "OVCommon/Radian.h"

namespace orvane {
namespace common {

class Quaternion;

class Vector3 {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  float operator[](std::size_t index) const { return index == 0 ? x : (index == 1 ? y : z); }
  float& operator[](std::size_t index) { return index == 0 ? x : (index == 1 ? y : z); }

  /// Exact comparison, component by component.
  constexpr bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
  constexpr bool operator!=(const Vector3& other) const { return !(*this == other); }

  constexpr Vector3 operator-() const { return Vector3(-x, -y, -z); }
  constexpr Vector3 operator+(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
  constexpr Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
  /// Component by component (scales).
  constexpr Vector3 operator*(const Vector3& other) const { return Vector3(x * other.x, y * other.y, z * other.z); }
  constexpr Vector3 operator/(const Vector3& other) const { return Vector3(x / other.x, y / other.y, z / other.z); }
  constexpr Vector3 operator*(float factor) const { return Vector3(x * factor, y * factor, z * factor); }
  constexpr Vector3 operator/(float divisor) const { return Vector3(x / divisor, y / divisor, z / divisor); }
  Vector3& operator+=(const Vector3& other) { return *this = *this + other; }
  Vector3& operator-=(const Vector3& other) { return *this = *this - other; }
  Vector3& operator*=(const Vector3& other) { return *this = *this * other; }
  Vector3& operator*=(float factor) { return *this = *this * factor; }
  Vector3& operator/=(float divisor) { return *this = *this / divisor; }

  float length() const { return std::sqrt(squaredLength()); }
  constexpr float squaredLength() const { return x * x + y * y + z * z; }
  float distance(const Vector3& other) const { return (*this - other).length(); }
  constexpr float squaredDistance(const Vector3& other) const { return (*this - other).squaredLength(); }
  constexpr float dotProduct(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
  constexpr Vector3 crossProduct(const Vector3& other) const {
    return Vector3(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
  }
  /// Shorter than 1e-6.
  constexpr bool isZeroLength() const { return squaredLength() < 1e-12f; }

  /// Scales to unit length (a vector shorter than 1e-8 is left as it is); returns the former length.
  float normalise() {
    const float former = length();
    if (former > 1e-8f) *this = *this * (1.0f / former);
    return former;
  }
  Vector3 normalisedCopy() const {
    Vector3 copy = *this;
    copy.normalise();
    return copy;
  }

  /// The unsigned angle between the two directions, 0 ... pi (0 when either is of zero length).
  Radian angleBetween(const Vector3& other) const;
  /// The shortest rotation turning this direction onto dest. When the two are opposite (dot product of
  /// the unit vectors below tolerance - 1) it is a half turn about fallbackAxis, or, when that is
  /// ZERO, about an axis perpendicular to this vector.
  Quaternion getRotationTo(const Vector3& dest, const Vector3& fallbackAxis = ZERO, float tolerance = 1e-6f) const;

  static const Vector3 ZERO;
  static const Vector3 UNIT_X;
  static const Vector3 UNIT_Y;
  static const Vector3 UNIT_Z;
  static const Vector3 NEGATIVE_UNIT_X;
  static const Vector3 NEGATIVE_UNIT_Y;
  static const Vector3 NEGATIVE_UNIT_Z;
  static const Vector3 UNIT_SCALE;
};

constexpr Vector3 operator*(float factor, const Vector3& vector) { return vector * factor; }

inline const Vector3 Vector3::ZERO{0.0f, 0.0f, 0.0f};
inline const Vector3 Vector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline const Vector3 Vector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline const Vector3 Vector3::UNIT_Z{0.0f, 0.0f, 1.0f};
inline const Vector3 Vector3::NEGATIVE_UNIT_X{-1.0f, 0.0f, 0.0f};
inline const Vector3 Vector3::NEGATIVE_UNIT_Y{0.0f, -1.0f, 0.0f};
inline const Vector3 Vector3::NEGATIVE_UNIT_Z{0.0f, 0.0f, -1.0f};
inline const Vector3 Vector3::UNIT_SCALE{1.0f, 1.0f, 1.0f};

}  // namespace common
}  // namespace orvane
