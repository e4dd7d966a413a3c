// Degree - an angle in degrees that converts to and from Radian; any thread.
#pragma once

#include "OVCommon/Radian.h"

namespace orvane {
namespace common {

// Holds an angle in degrees and turns it to radians only on request, so sums and comparisons work
// on the degrees as given. The conversions from and to Radian are implicit, while a bare float
// needs an explicit Degree(...), which keeps a plain number from passing as an angle.
class Degree {
 public:
  constexpr Degree() = default;
  constexpr explicit Degree(float degrees) : m_degrees(degrees) {}
  constexpr Degree(const Radian& angle) : m_degrees(angle.valueDegrees()) {}

  /// Lets a Degree stand wherever a Radian is taken (Quaternion::FromAngleAxis(Degree(90), axis)).
  constexpr operator Radian() const { return Radian(valueRadians()); }

  constexpr float valueDegrees() const { return m_degrees; }
  // Multiplies by pi / 180: 90 degrees give about 1.5708.
  constexpr float valueRadians() const { return m_degrees * (3.14159265358979323846f / 180.0f); }

  constexpr Degree operator-() const { return Degree(-m_degrees); }
  // No wrapping to a full turn: 350 plus 20 is 370, not 10.
  constexpr Degree operator+(const Degree& other) const { return Degree(m_degrees + other.m_degrees); }
  constexpr Degree operator-(const Degree& other) const { return Degree(m_degrees - other.m_degrees); }
  constexpr Degree operator*(float factor) const { return Degree(m_degrees * factor); }
  constexpr Degree operator/(float divisor) const { return Degree(m_degrees / divisor); }

  // Exact float comparison, so 360 and 0 differ.
  constexpr bool operator==(const Degree& other) const { return m_degrees == other.m_degrees; }
  constexpr bool operator!=(const Degree& other) const { return m_degrees != other.m_degrees; }
  constexpr bool operator<(const Degree& other) const { return m_degrees < other.m_degrees; }
  constexpr bool operator>(const Degree& other) const { return m_degrees > other.m_degrees; }

 private:
  float m_degrees = 0.0f;
};

}  // namespace common
}  // namespace orvane
