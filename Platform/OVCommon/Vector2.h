// Vector2 - two floats (a point or size in a plane); any thread.
#pragma once

#include <cmath>
#include <cstddef>

namespace orvane {
namespace common {

// Holds a pair of floats and does plain arithmetic on it, returning results by value. The compound
// assignments go through the binary operators, and length and normalise both rest on
// squaredLength, so a change there reaches all of them.
class Vector2 {
 public:
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}

  // Index 0 is x; any other index gives y.
  float operator[](std::size_t index) const { return index == 0 ? x : y; }
  float& operator[](std::size_t index) { return index == 0 ? x : y; }

  // Exact comparison: rounding differences count as unequal, and a vector holding NaN differs even
  // from itself.
  constexpr bool operator==(const Vector2& other) const { return x == other.x && y == other.y; }
  constexpr bool operator!=(const Vector2& other) const { return !(*this == other); }

  constexpr Vector2 operator-() const { return Vector2(-x, -y); }
  constexpr Vector2 operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
  constexpr Vector2 operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
  /// Component by component.
  constexpr Vector2 operator*(const Vector2& other) const { return Vector2(x * other.x, y * other.y); }
  constexpr Vector2 operator*(float factor) const { return Vector2(x * factor, y * factor); }
  // The divisor must not be zero if the result is to be finite.
  constexpr Vector2 operator/(float divisor) const { return Vector2(x / divisor, y / divisor); }
  Vector2& operator+=(const Vector2& other) { return *this = *this + other; }
  Vector2& operator-=(const Vector2& other) { return *this = *this - other; }
  Vector2& operator*=(float factor) { return *this = *this * factor; }

  float length() const { return std::sqrt(squaredLength()); }
  // Needs no square root, so it suits comparing lengths: (3, 4) gives 25 where length gives 5.
  constexpr float squaredLength() const { return x * x + y * y; }
  constexpr float dotProduct(const Vector2& other) const { return x * other.x + y * other.y; }
  /// Scales to unit length (a vector shorter than 1e-8 is left as it is); returns the former length.
  float normalise() {
    const float former = length();
    // The threshold keeps the reciprocal from being taken of zero. (3, 4) becomes (0.6, 0.8) and 5
    // is returned.
    if (former > 1e-8f) *this = *this * (1.0f / former);
    return former;
  }

  // Only declared here, because the class is still incomplete; the definitions follow it.
  static const Vector2 ZERO;
  static const Vector2 UNIT_X;
  static const Vector2 UNIT_Y;
  static const Vector2 UNIT_SCALE;
};

constexpr Vector2 operator*(float factor, const Vector2& vector) { return vector * factor; }

inline const Vector2 Vector2::ZERO{0.0f, 0.0f};
inline const Vector2 Vector2::UNIT_X{1.0f, 0.0f};
inline const Vector2 Vector2::UNIT_Y{0.0f, 1.0f};
inline const Vector2 Vector2::UNIT_SCALE{1.0f, 1.0f};

}  // namespace common
}  // namespace orvane
