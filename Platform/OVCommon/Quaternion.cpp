// Quaternion - conversions, interpolation and angle extraction; any thread.
#include "OVCommon/Quaternion.h"

#include <cmath>

#include "OVCommon/Math.h"

namespace orvane {
namespace common {

Quaternion Quaternion::FromAngleAxis(const Radian& angle, const Vector3& axis) {
  const float half = 0.5f * angle.valueRadians();
  const float s = std::sin(half);
  return Quaternion(std::cos(half), s * axis.x, s * axis.y, s * axis.z);
}

Quaternion Quaternion::FromRotationMatrix(const Matrix3& m) {
  // Shoemake: divide by the largest of 4w², 4x², 4y², 4z² so the square root stays well away from 0.
  const float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0f) {
    const float root = std::sqrt(trace + 1.0f);  // 2w
    const float f = 0.5f / root;
    return Quaternion(0.5f * root, (m[2][1] - m[1][2]) * f, (m[0][2] - m[2][0]) * f, (m[1][0] - m[0][1]) * f);
  }
  std::size_t i = 0;
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  const std::size_t j = (i + 1) % 3;
  const std::size_t k = (j + 1) % 3;
  const float root = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);  // 2 × the i-th vector component
  const float f = 0.5f / root;
  float vector[3];
  vector[i] = 0.5f * root;
  vector[j] = (m[j][i] + m[i][j]) * f;
  vector[k] = (m[k][i] + m[i][k]) * f;
  return Quaternion((m[k][j] - m[j][k]) * f, vector[0], vector[1], vector[2]);
}

Quaternion Quaternion::FromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
  Matrix3 rotation;
  rotation.setColumn(0, xAxis);
  rotation.setColumn(1, yAxis);
  rotation.setColumn(2, zAxis);
  return FromRotationMatrix(rotation);
}

Quaternion Quaternion::Slerp(float t, const Quaternion& a, const Quaternion& b, bool shortestPath) {
  float cosine = a.dot(b);
  Quaternion target = b;
  if (cosine < 0.0f && shortestPath) {
    cosine = -cosine;
    target = -b;
  }
  if (cosine > 1.0f - 1e-3f) {
    // Nearly the same: the arc is indistinguishable from the chord, and sin θ would be tiny.
    Quaternion result = a * (1.0f - t) + target * t;
    result.normalise();
    return result;
  }
  const float sine = std::sqrt(1.0f - cosine * cosine);
  if (sine < 1e-3f) {
    // Nearly opposite (only without shortestPath): the arc from a to -a is a full turn about an axis
    // the two do not determine; take the great circle through the perpendicular (-x, w, -z, y) rather
    // than the chord, which passes through zero.
    const Quaternion perpendicular(-a.x, a.w, -a.z, a.y);
    const float angle = Math::PI * t;
    return a * std::cos(angle) + perpendicular * std::sin(angle);
  }
  const float angle = std::atan2(sine, cosine);
  const float inverseSine = 1.0f / sine;
  return a * (std::sin((1.0f - t) * angle) * inverseSine) + target * (std::sin(t * angle) * inverseSine);
}

void Quaternion::ToAngleAxis(Radian& angle, Vector3& axis) const {
  const float squaredSine = x * x + y * y + z * z;
  if (squaredSine > 1e-12f) {
    angle = Radian(2.0f * Math::ACos(w).valueRadians());
    axis = Vector3(x, y, z) * (1.0f / std::sqrt(squaredSine));
  } else {
    angle = Radian(0.0f);
    axis = Vector3::UNIT_X;
  }
}

Matrix3 Quaternion::ToRotationMatrix() const {
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  return Matrix3(1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy),  //
                 2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx),  //
                 2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy));
}

Vector3 Quaternion::computeEulerAngles() const {
  // R = Rx(ax) Ry(ay) Rz(az) has R[0][2] = sin ay, R[1][2] = -sin ax cos ay, R[2][2] = cos ax cos ay,
  // R[0][1] = -cos ay sin az, R[0][0] = cos ay cos az.
  const Matrix3 r = ToRotationMatrix();
  const float ay = Math::ASin(r[0][2]).valueRadians();
  if (std::fabs(r[0][2]) < 1.0f - 1e-6f)
    return Vector3(std::atan2(-r[1][2], r[2][2]), ay, std::atan2(-r[0][1], r[0][0]));
  // Gimbal lock: only ax ± az is determined; R[2][1] = sin(ax ± az), R[1][1] = cos(ax ± az).
  return Vector3(std::atan2(r[2][1], r[1][1]), ay, 0.0f);
}

Radian Quaternion::getYaw(bool reprojectAxis) const {
  if (reprojectAxis) return Radian(std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)));
  return Math::ASin(2.0f * (w * y - x * z));
}

Radian Quaternion::getPitch(bool reprojectAxis) const {
  if (reprojectAxis) return Radian(std::atan2(2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + z * z)));
  return Radian(std::atan2(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z));
}

Radian Quaternion::getRoll(bool reprojectAxis) const {
  if (reprojectAxis) return Radian(std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (y * y + z * z)));
  return Radian(std::atan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z));
}

float Quaternion::normalise() {
  const float former = std::sqrt(squaredLength());
  if (former > 0.0f) *this = *this * (1.0f / former);
  return former;
}

Quaternion Quaternion::inverse() const {
  const float squared = squaredLength();
  if (squared <= 0.0f) return ZERO;
  const float f = 1.0f / squared;
  return Quaternion(w * f, -x * f, -y * f, -z * f);
}

}  // namespace common
}  // namespace orvane
