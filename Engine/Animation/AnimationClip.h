// AnimationClip - a named set of bound tracks with its own clock; built by the application, played on the render
// thread.
#pragma once

#include <atomic>
#include <string>

#include "Common/Memory/List.h"
#include "Engine/Animation/AnimationBinding.h"
#include "Engine/Animation/AnimationTarget.h"
#include "Engine/Animation/AnimationTrack.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class AnimationPose;
class WorldObject;

/// The application builds the bindings before the clip plays and leaves them alone while it plays.
/// The clock is atomic: the render thread advances and clamps the local time while a play with
/// reset, or the application, sets it from another thread.
class AnimationClip : public common::ReferenceObject {
 public:
  static constexpr unsigned APPEND = static_cast<unsigned>(-1);

  /// Local time 0, speed 1, duration 0, loop count 1, no tracks.
  explicit AnimationClip(const char* name);
  AnimationClip(const AnimationClip&) = delete;
  AnimationClip& operator=(const AnimationClip&) = delete;
  ~AnimationClip() override;

  const char* getName() const { return m_name.c_str(); }

  void setLocalTime(float time) { m_localTime.store(time); }
  float getLocalTime() const { return m_localTime.load(); }
  /// Local time += speed × seconds, as one atomic step.
  void addTime(float seconds);
  /// Local seconds per second of frame time; negative runs backwards.
  void setSpeed(float speed) { m_speed.store(speed); }
  float getSpeed() const { return m_speed.load(); }
  /// Set by the application; not derived from the key frames.
  void setDuration(float duration) { m_duration.store(duration); }
  float getDuration() const { return m_duration.load(); }
  /// 1 plays once, 2 or more that many times, 0 or less without end.
  void setLoopCount(int loopCount) { m_loopCount.store(loopCount); }
  int getLoopCount() const { return m_loopCount.load(); }

  /// A binding of track and target inserted before position index (APPEND: at the end).
  void addFloatTrack(AnimationTrack<float>* track, AnimationTarget<float>* target, unsigned index = APPEND);
  void addVectorTrack(AnimationTrack<common::Vector3>* track, AnimationTarget<common::Vector3>* target,
                      unsigned index = APPEND);
  void addQuaternionTrack(AnimationTrack<common::Quaternion>* track, AnimationTarget<common::Quaternion>* target,
                          unsigned index = APPEND);
  /// Vector and quaternion tracks over a new position, scale or orientation target of object.
  void addPositionTrack(AnimationTrack<common::Vector3>* track, WorldObject* object, unsigned index = APPEND);
  void addScaleTrack(AnimationTrack<common::Vector3>* track, WorldObject* object, unsigned index = APPEND);
  void addOrientationTrack(AnimationTrack<common::Quaternion>* track, WorldObject* object, unsigned index = APPEND);

  /// The track of the binding at index, which must be below the count.
  AnimationTrack<float>* getFloatTrack(unsigned index) const;
  AnimationTrack<common::Vector3>* getVectorTrack(unsigned index) const;
  AnimationTrack<common::Quaternion>* getQuaternionTrack(unsigned index) const;
  unsigned getNumFloatTracks() const { return m_floatBindings.getSize(); }
  unsigned getNumVectorTracks() const { return m_vectorBindings.getSize(); }
  unsigned getNumQuaternionTracks() const { return m_quaternionBindings.getSize(); }

  void removeFloatTrackAtIndex(unsigned index) { m_floatBindings.removeAt(index); }
  void removeVectorTrackAtIndex(unsigned index) { m_vectorBindings.removeAt(index); }
  void removeQuaternionTrackAtIndex(unsigned index) { m_quaternionBindings.removeAt(index); }
  void removeAllFloatTracks() { m_floatBindings.clear(); }
  void removeAllVectorTracks() { m_vectorBindings.clear(); }
  void removeAllQuaternionTracks() { m_quaternionBindings.clear(); }

  /// A new pose (one reference for the caller) of every binding at time: float bindings, then
  /// vector, then quaternion bindings, each in list order. The clip's own clock is not read.
  AnimationPose* sample(float time) const;

 private:
  template <class T>
  static void addBinding(common::List<AnimationBinding<T>*>& bindings, AnimationTrack<T>* track,
                         AnimationTarget<T>* target, unsigned index);
  template <class T, class Target>
  static void addObjectBinding(common::List<AnimationBinding<T>*>& bindings, AnimationTrack<T>* track,
                               WorldObject* object, unsigned index);

  std::string m_name;
  std::atomic<float> m_localTime{0.0f};
  std::atomic<float> m_speed{1.0f};
  std::atomic<float> m_duration{0.0f};
  std::atomic<int> m_loopCount{1};
  common::List<AnimationBinding<float>*> m_floatBindings;
  common::List<AnimationBinding<common::Vector3>*> m_vectorBindings;
  common::List<AnimationBinding<common::Quaternion>*> m_quaternionBindings;
};

}  // namespace engine
}  // namespace orvane
