// AnimationClip - bindings, clock and sampling of a clip.
#include "Engine/Animation/AnimationClip.h"

#include "Engine/Animation/AnimationOrientationTarget.h"
#include "Engine/Animation/AnimationPose.h"
#include "Engine/Animation/AnimationPositionTarget.h"
#include "Engine/Animation/AnimationScaleTarget.h"

namespace orvane {
namespace engine {

using common::List;
using common::Quaternion;
using common::Vector3;

namespace {

/// Samples every binding that has both a track and a target into pose.
template <class T, class AddSample>
void sampleBindings(const List<AnimationBinding<T>*>& bindings, float time, AddSample addSample) {
  for (AnimationBinding<T>* binding : bindings) {
    AnimationTrack<T>* track = binding->getAnimationTrack();
    AnimationTarget<T>* target = binding->getAnimationTarget();
    // A binding may lack a track or a target, because its setters ignore null. Such a binding is
    // passed over here but keeps its place in the list, so it still counts as an index.
    if (track && target) addSample(target, track->sample(time));
  }
}

}  // namespace

// A null name is stored as an empty one, since building a std::string from a null pointer is
// undefined.
AnimationClip::AnimationClip(const char* name) : m_name(name ? name : "") {}

AnimationClip::~AnimationClip() {
  m_floatBindings.clear();
  m_vectorBindings.clear();
  m_quaternionBindings.clear();
}

void AnimationClip::addTime(float seconds) {
  float time = m_localTime.load();
  // A failed exchange reloads time, so the sum is rebuilt from the newest clock value and a reset
  // from another thread is not overwritten. With time 2, speed 2 and seconds 0.5 the first try
  // offers 3; if the clock was set to 0 meanwhile, the retry stores 1.
  while (!m_localTime.compare_exchange_weak(time, time + m_speed.load() * seconds)) {
  }
}

template <class T>
void AnimationClip::addBinding(List<AnimationBinding<T>*>& bindings, AnimationTrack<T>* track,
                               AnimationTarget<T>* target, unsigned index) {
  auto* binding = new AnimationBinding<T>(track, target);
  bindings.insert(binding, index);
  // Drops the reference that came with new, so the list decides how long the binding lives. The
  // binding holds its own references on track and target.
  binding->removeReference();
}

template <class T, class Target>
void AnimationClip::addObjectBinding(List<AnimationBinding<T>*>& bindings, AnimationTrack<T>* track,
                                     WorldObject* object, unsigned index) {
  auto* target = new Target(object);
  addBinding<T>(bindings, track, target, index);
  // Must follow addBinding: by then the binding has its own reference on the target. Released
  // earlier, the target would be destroyed before it was bound.
  target->removeReference();
}

void AnimationClip::addFloatTrack(AnimationTrack<float>* track, AnimationTarget<float>* target, unsigned index) {
  addBinding(m_floatBindings, track, target, index);
}

void AnimationClip::addVectorTrack(AnimationTrack<Vector3>* track, AnimationTarget<Vector3>* target, unsigned index) {
  addBinding(m_vectorBindings, track, target, index);
}

void AnimationClip::addQuaternionTrack(AnimationTrack<Quaternion>* track, AnimationTarget<Quaternion>* target,
                                       unsigned index) {
  addBinding(m_quaternionBindings, track, target, index);
}

void AnimationClip::addPositionTrack(AnimationTrack<Vector3>* track, WorldObject* object, unsigned index) {
  // Position and scale bindings share one list with the plain vector tracks, so index counts
  // through all three kinds.
  addObjectBinding<Vector3, AnimationPositionTarget>(m_vectorBindings, track, object, index);
}

void AnimationClip::addScaleTrack(AnimationTrack<Vector3>* track, WorldObject* object, unsigned index) {
  addObjectBinding<Vector3, AnimationScaleTarget>(m_vectorBindings, track, object, index);
}

void AnimationClip::addOrientationTrack(AnimationTrack<Quaternion>* track, WorldObject* object, unsigned index) {
  addObjectBinding<Quaternion, AnimationOrientationTarget>(m_quaternionBindings, track, object, index);
}

AnimationTrack<float>* AnimationClip::getFloatTrack(unsigned index) const {
  // The track comes back without a reference for the caller, and is null when the binding was
  // built without one.
  return m_floatBindings.get(index)->getAnimationTrack();
}

AnimationTrack<Vector3>* AnimationClip::getVectorTrack(unsigned index) const {
  return m_vectorBindings.get(index)->getAnimationTrack();
}

AnimationTrack<Quaternion>* AnimationClip::getQuaternionTrack(unsigned index) const {
  return m_quaternionBindings.get(index)->getAnimationTrack();
}

AnimationPose* AnimationClip::sample(float time) const {
  auto* pose = new AnimationPose;
  // Sampling only records pairs of target and value in the pose. No target is written here, which
  // lets the component sample under its lock and apply the poses after releasing it.
  sampleBindings(m_floatBindings, time,
                 [pose](AnimationTarget<float>* target, float value) { pose->addFloatSample(target, value); });
  sampleBindings(m_vectorBindings, time, [pose](AnimationTarget<Vector3>* target, const Vector3& value) {
    pose->addVectorSample(target, value);
  });
  sampleBindings(m_quaternionBindings, time, [pose](AnimationTarget<Quaternion>* target, const Quaternion& value) {
    pose->addQuaternionSample(target, value);
  });
  return pose;
}

}  // namespace engine
}  // namespace orvane
