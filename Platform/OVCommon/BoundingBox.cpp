// BoundingBox - merging and transforming the axis-aligned box; any thread.
#include "OVCommon/BoundingBox.h"

#include <algorithm>

namespace orvane {
namespace common {

namespace {

Vector3 lowerOf(const Vector3& a, const Vector3& b) {
  return Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

Vector3 upperOf(const Vector3& a, const Vector3& b) {
  return Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace

// The corners are taken as given, without sorting, so each component of lower must not exceed that
// of upper.
void BoundingBox::setExtents(const Vector3& lower, const Vector3& upper) {
  m_lower = lower;
  m_upper = upper;
  m_empty = false;
}

void BoundingBox::merge(const BoundingBox& other) {
  if (other.m_empty) return;
  // The corners of an empty box carry no meaning, so the other box is copied; taking minima and
  // maxima with them could stretch the result.
  if (m_empty) {
    setExtents(other.m_lower, other.m_upper);
    return;
  }
  setExtents(lowerOf(m_lower, other.m_lower), upperOf(m_upper, other.m_upper));
}

void BoundingBox::merge(const Vector3& point) { merge(BoundingBox(point, point)); }

void BoundingBox::transform(const Matrix4& matrix) {
  if (m_empty) return;
  BoundingBox result;
  // Each bit picks one axis: corner 5 takes upper x, lower y and upper z. All eight are needed
  // because a rotation can make any of them the outermost.
  for (unsigned corner = 0; corner < 8; ++corner) {
    const Vector3 point((corner & 1) ? m_upper.x : m_lower.x, (corner & 2) ? m_upper.y : m_lower.y,
                        (corner & 4) ? m_upper.z : m_lower.z);
    result.merge(matrix * point);
  }
  *this = result;
}

void BoundingBox::transform(const Transform& pose) { transform(pose.getMatrix()); }

bool BoundingBox::operator==(const BoundingBox& other) const {
  // Two empty boxes are equal whatever their corners hold.
  if (m_empty || other.m_empty) return m_empty == other.m_empty;
  return m_lower == other.m_lower && m_upper == other.m_upper;
}

}  // namespace common
}  // namespace orvane
