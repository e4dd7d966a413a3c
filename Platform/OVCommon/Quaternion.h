// Quaternion - a rotation stored w, x, y, z; any thread.
#pragma once

#include "OVCommon/Matrix3.h"
#include "OVCommon/Radian.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

/// Rotations act on column vectors; q1 * q2 applies q2 first, then q1. The factories are static and
/// return the new rotation.
class Quaternion {
 public:
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  /// The identity.
  constexpr Quaternion() = default;
  constexpr Quaternion(float w, float x, float y, float z) : w(w), x(x), y(y), z(z) {}

  /// A turn of angle about axis (counter-clockwise looking down the axis); axis must be of unit length.
  [[nodiscard]] static Quaternion FromAngleAxis(const Radian& angle, const Vector3& axis);
  /// The rotation of an orthonormal matrix (e.g. Matrix4::extract3x3Matrix of a rigid pose).
  [[nodiscard]] static Quaternion FromRotationMatrix(const Matrix3& rotation);
  /// The rotation whose images of UNIT_X, UNIT_Y and UNIT_Z are the three orthonormal axes.
  [[nodiscard]] static Quaternion FromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
  /// Spherical interpolation from a (t = 0) to b (t = 1). With shortestPath, b is negated first when
  /// the two lie more than 90 degrees apart in 4D, so the turn takes the shorter way; nearly equal
  /// rotations are interpolated linearly and normalised.
  [[nodiscard]] static Quaternion Slerp(float t, const Quaternion& a, const Quaternion& b, bool shortestPath = false);

  /// angle in [0, 2 pi]; for a rotation of (nearly) zero angle the axis is UNIT_X.
  void ToAngleAxis(Radian& angle, Vector3& axis) const;
  Matrix3 ToRotationMatrix() const;
  /// The angles (ax, ay, az) in radians with *this == FromAngleAxis(ax, X) * FromAngleAxis(ay, Y) *
  /// FromAngleAxis(az, Z) for a unit quaternion: ay in [-pi/2, pi/2], the others in [-pi, pi]; in the
  /// gimbal lock (ay = +-pi/2) az is 0.
  Vector3 computeEulerAngles() const;
  /// Angles about one axis. With reprojectAxis the angle of the rotated axis's projection onto the plane
  /// normal to that axis: yaw from the image of Z in the XZ plane, pitch from the image of Y in the YZ
  /// plane, roll from the image of X in the XY plane. Without it the Euler-style angle.
  Radian getYaw(bool reprojectAxis = true) const;
  Radian getPitch(bool reprojectAxis = true) const;
  Radian getRoll(bool reprojectAxis = true) const;

  constexpr float dot(const Quaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
  constexpr float squaredLength() const { return dot(*this); }
  /// Scales to unit length; returns the former length (a zero quaternion is left as it is).
  float normalise();
  /// The multiplicative inverse (the conjugate over the squared length); ZERO for ZERO.
  Quaternion inverse() const;

  /// Exact comparison, component by component (q and -q, the same rotation, are not equal).
  constexpr bool operator==(const Quaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }

  constexpr Quaternion operator-() const { return Quaternion(-w, -x, -y, -z); }
  constexpr Quaternion operator+(const Quaternion& o) const { return Quaternion(w + o.w, x + o.x, y + o.y, z + o.z); }
  constexpr Quaternion operator-(const Quaternion& o) const { return Quaternion(w - o.w, x - o.x, y - o.y, z - o.z); }
  constexpr Quaternion operator*(float f) const { return Quaternion(w * f, x * f, y * f, z * f); }
  /// Composition: (a * b) * v == a * (b * v).
  constexpr Quaternion operator*(const Quaternion& o) const {
    return Quaternion(w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                      w * o.y + y * o.w + z * o.x - x * o.z, w * o.z + z * o.w + x * o.y - y * o.x);
  }
  /// Rotates a vector (for a unit quaternion).
  constexpr Vector3 operator*(const Vector3& v) const {
    const Vector3 axis(x, y, z);
    const Vector3 uv = axis.crossProduct(v);
    const Vector3 uuv = axis.crossProduct(uv);
    return v + uv * (2.0f * w) + uuv * 2.0f;
  }

  static const Quaternion IDENTITY;
  static const Quaternion ZERO;
};

constexpr Quaternion operator*(float factor, const Quaternion& q) { return q * factor; }

inline const Quaternion Quaternion::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f};
inline const Quaternion Quaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace common
}  // namespace orvane
