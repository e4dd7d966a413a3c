// AnimationInterpolator - interpolation formulas; any thread.
#include "Engine/Animation/AnimationInterpolator.h"

#include <cstring>

#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Quaternion;
using common::Vector3;

namespace {

// Rows belong to the powers t³, t², t and 1, columns to p1, p2, t1 and t2. The first column thus
// reads 2t³ - 3t² + 1, the weight of p1. The order must match the powers and rows arrays used with
// it.
constexpr float kHermite[4][4] = {{2, -2, 1, 1}, {-3, 3, -2, -1}, {0, 0, 1, 0}, {1, 0, 0, 0}};
// Each row is the derivative of the one above it in kHermite, moved down one power; the t³ row is
// therefore zero.
constexpr float kHermiteDerivative[4][4] = {{0, 0, 0, 0}, {6, -6, 3, 3}, {-6, 6, -4, -2}, {0, 0, 1, 0}};

}  // namespace

AnimationInterpolator::AnimationInterpolator() {
  std::memcpy(m_hermite, kHermite, sizeof m_hermite);
  std::memcpy(m_hermiteDerivative, kHermiteDerivative, sizeof m_hermiteDerivative);
}

AnimationInterpolator::~AnimationInterpolator() = default;

Vector3 AnimationInterpolator::linear(float t, const Vector3& a, const Vector3& b) const { return a + (b - a) * t; }

Quaternion AnimationInterpolator::linear(float t, const Quaternion& a, const Quaternion& b) const {
  return Quaternion::Slerp(t, a, b, false);
}

float AnimationInterpolator::linear(float t, float a, float b) const { return a + (b - a) * t; }

Vector3 AnimationInterpolator::spline(float t, const Vector3& p1, const Vector3& p2, const Vector3& t1,
                                      const Vector3& t2) const {
  // At both ends the key value is returned exactly, free of rounding from the weighted sum.
  if (t == 0.0f) return p1;
  if (t == 1.0f) return p2;
  const float t2Power = t * t;
  const float t3Power = t2Power * t;
  const float powers[4] = {t3Power, t2Power, t, 1.0f};
  return combine(powers, m_hermite, p1, p2, t1, t2);
}

Vector3 AnimationInterpolator::splineTangent(float t, const Vector3& p1, const Vector3& p2, const Vector3& t1,
                                             const Vector3& t2) const {
  if (t == 0.0f) return t1;
  if (t == 1.0f) return t2;
  const float powers[4] = {Math::Pow(t, 3.0f), Math::Pow(t, 2.0f), t, 1.0f};
  return combine(powers, m_hermiteDerivative, p1, p2, t1, t2);
}

Vector3 AnimationInterpolator::combine(const float (&powers)[4], const Basis& basis, const Vector3& p1,
                                       const Vector3& p2, const Vector3& t1, const Vector3& t2) {
  float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The weights depend on t alone, so they are worked out once for all three components. At t =
  // 0.5 the spline basis gives 0.5, 0.5, 0.125 and -0.125.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) weights[j] += powers[i] * basis[i][j];
  const Vector3* rows[4] = {&p1, &p2, &t1, &t2};
  Vector3 result;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) result[j] += weights[i] * (*rows[i])[j];
  return result;
}

}  // namespace engine
}  // namespace orvane
