// Vector3 - the operations that need Quaternion or Math; any thread.
#include "OVCommon/Vector3.h"

#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

namespace orvane {
namespace common {

namespace {

Vector3 perpendicularAxis(const Vector3& unit) {
  Vector3 axis = Vector3::UNIT_X.crossProduct(unit);
  if (axis.isZeroLength()) axis = Vector3::UNIT_Y.crossProduct(unit);
  axis.normalise();
  return axis;
}

}  // namespace

Radian Vector3::angleBetween(const Vector3& other) const {
  if (isZeroLength() || other.isZeroLength()) return Radian(0.0f);
  return Math::ACos(dotProduct(other) / (length() * other.length()));
}

Quaternion Vector3::getRotationTo(const Vector3& dest, const Vector3& fallbackAxis, float tolerance) const {
  const Vector3 from = normalisedCopy();
  const Vector3 to = dest.normalisedCopy();
  const float cosine = from.dotProduct(to);
  if (cosine >= 1.0f) return Quaternion::IDENTITY;
  if (cosine < tolerance - 1.0f) {
    // Opposite: every axis perpendicular to both is a shortest turn, so take the caller's or any.
    const Vector3 axis = fallbackAxis.isZeroLength() ? perpendicularAxis(from) : fallbackAxis.normalisedCopy();
    return Quaternion::FromAngleAxis(Radian(Math::PI), axis);
  }
  // Half-angle form: w = cos(θ/2), (x, y, z) = axis sin(θ/2) without calling a trigonometric function.
  const float s = std::sqrt((1.0f + cosine) * 2.0f);
  const Vector3 c = from.crossProduct(to) * (1.0f / s);
  Quaternion rotation(s * 0.5f, c.x, c.y, c.z);
  rotation.normalise();
  return rotation;
}

}  // namespace common
}  // namespace orvane
