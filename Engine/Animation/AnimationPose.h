// AnimationPose - the (target, value) pairs of one clip at one time, applied in one pass; made, applied and released
// on the render thread.
#pragma once

#include <utility>
#include <vector>

#include "Engine/Animation/AnimationTarget.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Holds one reference on each target of its samples, so the targets outlive a clip released
/// while the pose exists.
class AnimationPose : public common::ReferenceObject {
 public:
  using FloatSample = std::pair<AnimationTarget<float>*, float>;
  using VectorSample = std::pair<AnimationTarget<common::Vector3>*, common::Vector3>;
  using QuaternionSample = std::pair<AnimationTarget<common::Quaternion>*, common::Quaternion>;

  AnimationPose() = default;
  AnimationPose(const AnimationPose&) = delete;
  AnimationPose& operator=(const AnimationPose&) = delete;
  ~AnimationPose() override;

  void addFloatSample(AnimationTarget<float>* target, float value);
  void addVectorSample(AnimationTarget<common::Vector3>* target, const common::Vector3& value);
  void addQuaternionSample(AnimationTarget<common::Quaternion>* target, const common::Quaternion& value);

  /// index must be below the count.
  FloatSample getFloatSample(unsigned index) const { return m_floatSamples[index]; }
  VectorSample getVectorSample(unsigned index) const { return m_vectorSamples[index]; }
  QuaternionSample getQuaternionSample(unsigned index) const { return m_quaternionSamples[index]; }
  unsigned getNumFloatSamples() const { return static_cast<unsigned>(m_floatSamples.size()); }
  unsigned getNumVectorSamples() const { return static_cast<unsigned>(m_vectorSamples.size()); }
  unsigned getNumQuaternionSamples() const { return static_cast<unsigned>(m_quaternionSamples.size()); }

  /// Float samples first, then vector, then quaternion samples, each in the order added: a
  /// position and a scale target of one object both apply before its orientation target.
  void updateTargets();
  /// Drops every target's reference and forgets the samples.
  void clear();

 private:
  template <class Sample>
  static void updateAll(const std::vector<Sample>& samples);
  template <class Sample>
  static void clearAll(std::vector<Sample>& samples);

  std::vector<FloatSample> m_floatSamples;
  std::vector<VectorSample> m_vectorSamples;
  std::vector<QuaternionSample> m_quaternionSamples;
};

}  // namespace engine
}  // namespace orvane
