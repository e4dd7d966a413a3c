// AnimationPose - collecting and applying sampled values.
#include "Engine/Animation/AnimationPose.h"

namespace orvane {
namespace engine {

using common::Quaternion;
using common::Vector3;

// Collects sampled values together with their targets and writes them out in one pass. The add
// methods take a reference on the target, updateTargets only reads the samples and can be
// repeated, and clear gives the references back, which the destructor relies on.
AnimationPose::~AnimationPose() { clear(); }

void AnimationPose::addFloatSample(AnimationTarget<float>* target, float value) {
  // target must not be null, here and in the other two add methods.
  target->addReference();
  m_floatSamples.emplace_back(target, value);
}

void AnimationPose::addVectorSample(AnimationTarget<Vector3>* target, const Vector3& value) {
  target->addReference();
  m_vectorSamples.emplace_back(target, value);
}

void AnimationPose::addQuaternionSample(AnimationTarget<Quaternion>* target, const Quaternion& value) {
  target->addReference();
  m_quaternionSamples.emplace_back(target, value);
}

void AnimationPose::updateTargets() {
  updateAll(m_floatSamples);
  updateAll(m_vectorSamples);
  updateAll(m_quaternionSamples);
}

void AnimationPose::clear() {
  clearAll(m_floatSamples);
  clearAll(m_vectorSamples);
  clearAll(m_quaternionSamples);
}

template <class Sample>
void AnimationPose::updateAll(const std::vector<Sample>& samples) {
  for (const Sample& sample : samples) sample.first->update(sample.second);
}

template <class Sample>
void AnimationPose::clearAll(std::vector<Sample>& samples) {
  // The vectors hold plain pointers, so emptying them alone would leak each target's reference.
  for (const Sample& sample : samples) sample.first->removeReference();
  samples.clear();
}

}  // namespace engine
}  // namespace orvane
