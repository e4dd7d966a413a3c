// AnimationBinding - ties a track to the target it drives; built by the application, read by a clip on the render
// thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"
#include "Engine/Animation/AnimationTrack.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Holds one reference on its track and one on its target, when they are set.
template <class T>
class AnimationBinding : public common::ReferenceObject {
 public:
  AnimationBinding() = default;
  AnimationBinding(AnimationTrack<T>* track, AnimationTarget<T>* target) {
    setAnimationTrack(track);
    setAnimationTarget(target);
  }
  AnimationBinding(const AnimationBinding&) = delete;
  AnimationBinding& operator=(const AnimationBinding&) = delete;
  ~AnimationBinding() override {
    if (m_track) m_track->removeReference();
    if (m_target) m_target->removeReference();
  }

  AnimationTrack<T>* getAnimationTrack() const { return m_track; }
  AnimationTarget<T>* getAnimationTarget() const { return m_target; }
  /// A null track is ignored.
  void setAnimationTrack(AnimationTrack<T>* track) { replace(m_track, track); }
  /// A null target is ignored.
  void setAnimationTarget(AnimationTarget<T>* target) { replace(m_target, target); }

 private:
  template <class U>
  static void replace(U*& stored, U* replacement) {
    if (!replacement) return;
    replacement->addReference();
    if (stored) stored->removeReference();
    stored = replacement;
  }

  AnimationTrack<T>* m_track = nullptr;
  AnimationTarget<T>* m_target = nullptr;
};

}  // namespace engine
}  // namespace orvane
