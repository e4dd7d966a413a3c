// Transform - matrix form, inverse, composition and comparison; any thread.
#include "OVCommon/Transform.h"

#include <cmath>

namespace orvane {
namespace common {

namespace {

// Converts transforms to and from matrices, and inverts, composes and compares them. The vector
// and quaternion overloads of near reduce to this one, so equals applies one absolute tolerance to
// each component.
bool near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

bool near(const Vector3& a, const Vector3& b, float tolerance) {
  return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}

// Compares components, not rotations: q and -q turn a vector alike but count as different.
bool near(const Quaternion& a, const Quaternion& b, float tolerance) {
  return near(a.w, b.w, tolerance) && near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) &&
         near(a.z, b.z, tolerance);
}

}  // namespace

Transform::Transform(const Matrix4& matrix) { matrix.decomposition(m_position, m_scale, m_orientation); }

Matrix4 Transform::getMatrix() const {
  Matrix4 matrix;
  matrix.makeTransform(m_position, m_scale, m_orientation);
  return matrix;
}

Transform Transform::inverse() const {
  // Divides by each scale component, so none may be zero.
  const Vector3 inverseScale = Vector3::UNIT_SCALE / m_scale;
  const Quaternion inverseOrientation = m_orientation.inverse();
  // The position is unscaled, turned back and negated. With position (4, 0, 0), scale 2 and no
  // rotation the inverse has position (-2, 0, 0) and scale 0.5, so 1 maps to 6 and back to 1.
  return Transform(-(inverseOrientation * (m_position * inverseScale)), inverseScale, inverseOrientation);
}

Transform Transform::operator*(const Transform& local) const {
  // A parent at (10, 0, 0) with scale 2 puts a local (1, 0, 0) at (12, 0, 0).
  return Transform(m_position + m_orientation * (m_scale * local.m_position), m_scale * local.m_scale,
                   m_orientation * local.m_orientation, local.m_linearVelocity, local.m_angularVelocity);
}

bool Transform::equals(const Transform& other, float tolerance) const {
  return near(m_position, other.m_position, tolerance) && near(m_scale, other.m_scale, tolerance) &&
         near(m_orientation, other.m_orientation, tolerance) &&
         near(m_linearVelocity, other.m_linearVelocity, tolerance) &&
         near(m_angularVelocity, other.m_angularVelocity, tolerance);
}

bool Transform::operator==(const Transform& other) const {
  return m_position == other.m_position && m_scale == other.m_scale && m_orientation == other.m_orientation &&
         m_linearVelocity == other.m_linearVelocity && m_angularVelocity == other.m_angularVelocity;
}

}  // namespace common
}  // namespace orvane
