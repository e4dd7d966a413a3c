// BoundingBox - an axis-aligned box given by its lower and upper corners; any thread.
#pragma once

#include "OVCommon/Bounds.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

class BoundingBox : public Bounds {
 public:
  /// An empty box.
  BoundingBox() = default;
  /// The box between the corners (not empty; lower <= upper on each axis).
  BoundingBox(const Vector3& lower, const Vector3& upper) { setExtents(lower, upper); }

  /// The corners; ZERO while the box is empty.
  Vector3 getLower() const { return m_empty ? Vector3::ZERO : m_lower; }
  Vector3 getUpper() const { return m_empty ? Vector3::ZERO : m_upper; }
  /// Makes the box the one between the corners (not empty).
  void setExtents(const Vector3& lower, const Vector3& upper);

  /// upper - lower, and the middle; ZERO while empty.
  Vector3 getSize() const { return getUpper() - getLower(); }
  Vector3 getCenter() const { return (getLower() + getUpper()) * 0.5f; }
  /// Grows to enclose the other box; an empty one changes nothing, and merging into an empty box copies it.
  void merge(const BoundingBox& other);
  /// Grows to enclose the point; an empty box becomes that point.
  void merge(const Vector3& point);

  // Bounds
  /// Becomes the axis-aligned box of the eight transformed corners.
  void transform(const Matrix4& matrix) override;
  /// The same by pose.getMatrix().
  void transform(const Transform& pose);

  /// Empty boxes are equal; otherwise exact comparison of the corners.
  bool operator==(const BoundingBox& other) const;
  bool operator!=(const BoundingBox& other) const { return !(*this == other); }

 private:
  Vector3 m_lower = Vector3::ZERO;
  Vector3 m_upper = Vector3::ZERO;
};

}  // namespace common
}  // namespace orvane
