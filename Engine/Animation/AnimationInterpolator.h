// AnimationInterpolator - the linear, spherical and Hermite formulas shared by a manager's tracks; any thread.
#pragma once

#include "OVCommon/Quaternion.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Keeps no state between calls, so one instance serves every track on every thread at once.
class AnimationInterpolator : public common::ReferenceObject {
 public:
  enum Mode {
    MODE_NONE = -1,
    MODE_LINEAR = 0,  ///< straight line between the two key frames (spherical for quaternions)
    MODE_SPLINE = 1,  ///< vector tracks: cubic Hermite spline; other tracks treat it as linear
    NUM_MODES
  };

  /// Fills the Hermite basis and its derivative basis.
  AnimationInterpolator();
  ~AnimationInterpolator() override;

  /// a + (b - a) * t.
  virtual common::Vector3 linear(float t, const common::Vector3& a, const common::Vector3& b) const;
  /// Spherical, without turning b round to the shorter arc.
  virtual common::Quaternion linear(float t, const common::Quaternion& a, const common::Quaternion& b) const;
  /// a + (b - a) * t.
  virtual float linear(float t, float a, float b) const;
  /// The Hermite point from p1 (t = 0) to p2 (t = 1) with the tangents t1 and t2 of the segment.
  virtual common::Vector3 spline(float t, const common::Vector3& p1, const common::Vector3& p2,
                                 const common::Vector3& t1, const common::Vector3& t2) const;
  /// The derivative of that curve with respect to t.
  virtual common::Vector3 splineTangent(float t, const common::Vector3& p1, const common::Vector3& p2,
                                        const common::Vector3& t1, const common::Vector3& t2) const;

 private:
  using Basis = float[4][4];

  /// powers × basis × the rows (p1, 1), (p2, 1), (t1, 1), (t2, 1); the first three components.
  static common::Vector3 combine(const float (&powers)[4], const Basis& basis, const common::Vector3& p1,
                                 const common::Vector3& p2, const common::Vector3& t1, const common::Vector3& t2);

  Basis m_hermite;
  Basis m_hermiteDerivative;
};

}  // namespace engine
}  // namespace orvane
