// Radian - an angle in radians, kept apart from plain floats and degrees; any thread.
#pragma once

namespace orvane {
namespace common {

// Wraps one float so that an angle cannot be mixed up with a plain number: getting in takes the
// explicit constructor, getting out takes valueRadians or valueDegrees. Arithmetic and comparisons
// work on the stored value as it is, with no wrapping to one turn, so 3 + 4 radians stays 7 and
// angles a full turn apart compare as different.
class Radian {
 public:
  constexpr Radian() = default;
  constexpr explicit Radian(float radians) : m_radians(radians) {}

  constexpr float valueRadians() const { return m_radians; }
  // The factor is written out because Math.h, which holds fRad2Deg, itself includes this header.
  // Half of pi gives about 90.
  constexpr float valueDegrees() const { return m_radians * (180.0f / 3.14159265358979323846f); }

  constexpr Radian operator-() const { return Radian(-m_radians); }
  constexpr Radian operator+(const Radian& other) const { return Radian(m_radians + other.m_radians); }
  constexpr Radian operator-(const Radian& other) const { return Radian(m_radians - other.m_radians); }
  constexpr Radian operator*(float factor) const { return Radian(m_radians * factor); }
  constexpr Radian operator/(float divisor) const { return Radian(m_radians / divisor); }
  Radian& operator+=(const Radian& other) {
    m_radians += other.m_radians;
    return *this;
  }
  Radian& operator-=(const Radian& other) {
    m_radians -= other.m_radians;
    return *this;
  }
  Radian& operator*=(float factor) {
    m_radians *= factor;
    return *this;
  }

  constexpr bool operator==(const Radian& other) const { return m_radians == other.m_radians; }
  constexpr bool operator!=(const Radian& other) const { return m_radians != other.m_radians; }
  constexpr bool operator<(const Radian& other) const { return m_radians < other.m_radians; }
  constexpr bool operator<=(const Radian& other) const { return m_radians <= other.m_radians; }
  constexpr bool operator>(const Radian& other) const { return m_radians > other.m_radians; }
  constexpr bool operator>=(const Radian& other) const { return m_radians >= other.m_radians; }

 private:
  float m_radians = 0.0f;
};

// Lets the factor stand on the left, as in 2.0f * angle.
constexpr Radian operator*(float factor, const Radian& angle) { return angle * factor; }

}  // namespace common
}  // namespace orvane
