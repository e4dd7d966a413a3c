// Transform - position, scale, orientation and velocities of an object relative to its parent; any thread.
#pragma once

#include "OVCommon/Math.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

/// Its matrix is T * R * S (scale, then rotate, then translate). Composition parent * local gives
///   position    = parent.position + parent.orientation * (parent.scale ⊙ local.position)
///   orientation = parent.orientation * local.orientation
///   scale       = parent.scale ⊙ local.scale              (⊙: component by component)
/// and the local's velocities; it equals the product of the matrices whenever the parent's scale is
/// uniform (a non-uniform parent scale under a rotated child would shear, which a Transform cannot hold).
/// The angular velocity is a rotation per second, IDENTITY when still.
class Transform {
 public:
  /// The identity: no offset, unit scale, no rotation, at rest.
  Transform() = default;
  explicit Transform(const Vector3& position, const Vector3& scale = Vector3::UNIT_SCALE,
                     const Quaternion& orientation = Quaternion::IDENTITY,
                     const Vector3& linearVelocity = Vector3::ZERO,
                     const Quaternion& angularVelocity = Quaternion::IDENTITY)
      : m_position(position),
        m_scale(scale),
        m_orientation(orientation),
        m_linearVelocity(linearVelocity),
        m_angularVelocity(angularVelocity) {}
  /// Position, scale and orientation of a translation × rotation × scale matrix (Matrix4::decomposition);
  /// at rest.
  explicit Transform(const Matrix4& matrix);

  const Vector3& getPosition() const { return m_position; }
  const Vector3& getScale() const { return m_scale; }
  const Quaternion& getOrientation() const { return m_orientation; }
  const Vector3& getLinearVelocity() const { return m_linearVelocity; }
  const Quaternion& getAngularVelocity() const { return m_angularVelocity; }
  void setPosition(const Vector3& position) { m_position = position; }
  void setScale(const Vector3& scale) { m_scale = scale; }
  void setOrientation(const Quaternion& orientation) { m_orientation = orientation; }
  void setLinearVelocity(const Vector3& velocity) { m_linearVelocity = velocity; }
  void setAngularVelocity(const Quaternion& velocity) { m_angularVelocity = velocity; }

  /// Moves by offset, given in the parent's frame (rotate a local offset by getOrientation() first).
  void translate(const Vector3& offset) { m_position += offset; }
  /// Turns about the object's own axes: orientation = orientation * rotation. The rotation is used as
  /// given (pass a unit quaternion).
  void rotate(const Quaternion& rotation) { m_orientation = m_orientation * rotation; }

  Matrix4 getMatrix() const;
  /// inverse() * *this is IDENTITY (velocities aside) for any positive scale; *this * inverse() as well
  /// when the scale is uniform. The inverse is at rest.
  Transform inverse() const;
  /// parent * local, as described above.
  Transform operator*(const Transform& local) const;

  /// Every component of position, scale, orientation and both velocities within tolerance.
  bool equals(const Transform& other, float tolerance = Math::EPSILON) const;
  /// Exact comparison of all five parts.
  bool operator==(const Transform& other) const;
  bool operator!=(const Transform& other) const { return !(*this == other); }

  static const Transform IDENTITY;

 private:
  Vector3 m_position = Vector3::ZERO;
  Vector3 m_scale = Vector3::UNIT_SCALE;
  Quaternion m_orientation = Quaternion::IDENTITY;
  Vector3 m_linearVelocity = Vector3::ZERO;
  Quaternion m_angularVelocity = Quaternion::IDENTITY;
};

inline const Transform Transform::IDENTITY{};

}  // namespace common
}  // namespace orvane
