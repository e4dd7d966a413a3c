// AnimationTrack - key frames sorted by time, sampled for a value or its rate of change; built by one thread, then
// sampled on any thread (clips on the render thread, paths by their owners).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Animation/AnimationInterpolator.h"
#include "Engine/Animation/KeyFrame.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Exists for float, common::Vector3 and common::Quaternion. Times are seconds of a clip's local
/// time; tangents are rates of change per second. A vector track in spline mode caches one tangent
/// per key frame, computed at its first sample after a change of the key-frame set. The owner
/// builds the track before anyone samples it and does not change it while another thread samples.
template <class T>
class AnimationTrack : public common::ReferenceObject {
 public:
  /// The key-frame count is 16-bit.
  static constexpr unsigned MAX_KEY_FRAMES = 65535;

  AnimationTrack();
  ~AnimationTrack() override;

  /// Inserts after every key frame of the same or an earlier time; the track takes a reference.
  /// A track that already holds MAX_KEY_FRAMES key frames logs and refuses it.
  void addKeyFrame(KeyFrame<T>* keyFrame);
  /// A new key frame owned by the track alone.
  void createKeyFrame(float time, T data);
  /// Nothing when the track does not hold it.
  void removeKeyFrame(KeyFrame<T>* keyFrame);
  /// index must be below the count.
  void removeKeyFrameAtIndex(unsigned index);
  void removeAllKeyFrames();
  /// index must be below the count.
  KeyFrame<T>* getKeyFrame(unsigned index) const { return m_keyFrames.get(index); }
  std::uint16_t getNumKeyFrames() const { return static_cast<std::uint16_t>(m_keyFrames.getSize()); }

  /// A null interpolator is ignored. Without one the track applies the same formulas itself.
  void setAnimationInterpolator(AnimationInterpolator* interpolator);
  /// A mode other than MODE_LINEAR and MODE_SPLINE is treated as MODE_LINEAR.
  void setInterpolationMode(AnimationInterpolator::Mode mode) { m_mode = mode; }
  AnimationInterpolator::Mode getInterpolationMode() const { return m_mode; }

  /// The value at time; the type's default for a track without key frames.
  T sample(float time) const;
  /// The rate of change per second at time; zero for a track without key frames.
  T sampleTangent(float time) const;

 private:
  /// The key frames around time (both the same one before the first, after the last and at a key
  /// frame's time) and the fraction of the way from the first to the second. Needs a key frame.
  float getKeyFrameIndicesAtTime(float time, int& first, int& second) const;
  /// One tangent per key frame from its neighbours; a track whose last value equals its first is a
  /// loop, whose ends share the tangent across the seam. Fewer than two key frames: none.
  void calculateTangents() const;
  /// Computes the tangents once after each change of the key-frame set, when the spline needs them.
  void refreshTangents() const;
  bool usesSpline() const;
  /// The cached tangent of a key frame, or zero when the cache holds none for it.
  T getCachedTangent(int index) const;
  const AnimationInterpolator& getInterpolator() const;
  float getTime(int index) const { return m_keyFrames.get(static_cast<unsigned>(index))->getTime(); }
  T getData(int index) const { return m_keyFrames.get(static_cast<unsigned>(index))->getData(); }

  common::List<KeyFrame<T>*> m_keyFrames;
  mutable std::vector<T> m_tangents;
  /// Written after the tangents (release), read before them (acquire), so that two threads may
  /// sample one track while the first of them fills the cache under the tangent lock.
  mutable std::atomic<bool> m_tangentsValid{false};
  mutable std::mutex m_tangentLock;
  AnimationInterpolator::Mode m_mode = AnimationInterpolator::MODE_LINEAR;
  AnimationInterpolator* m_interpolator = nullptr;
};

}  // namespace engine
}  // namespace orvane
