// Plane - the plane normal · p + d = 0; any thread.
#pragma once

#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

class Plane {
 public:
  Vector3 normal = Vector3::ZERO;
  float d = 0.0f;

  constexpr Plane() = default;
  constexpr Plane(const Vector3& normal, float d) : normal(normal), d(d) {}
  /// The plane through point with that normal.
  constexpr Plane(const Vector3& normal, const Vector3& point) : normal(normal), d(-normal.dotProduct(point)) {}

  /// Signed distance of point, positive on the side the normal points to (for a unit normal; otherwise
  /// scaled by the normal's length).
  constexpr float getDistance(const Vector3& point) const { return normal.dotProduct(point) + d; }

  constexpr bool operator==(const Plane& other) const { return normal == other.normal && d == other.d; }
  constexpr bool operator!=(const Plane& other) const { return !(*this == other); }
};

}  // namespace common
}  // namespace orvane
