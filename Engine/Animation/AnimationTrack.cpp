// AnimationTrack - insertion, search, sampling and tangents of the float, vector and quaternion tracks.
#include "Engine/Animation/AnimationTrack.h"

#include <cmath>
#include <type_traits>

#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Math;
using common::Quaternion;
using common::Vector3;

namespace {

// Keeps key frames sorted by time and turns a time into a value or a rate of change. sample and
// sampleTangent share one path: refreshTangents fills the spline cache if it is stale,
// getKeyFrameIndicesAtTime finds the neighbouring key frames and a fraction, and the interpolator
// or a plain difference gives the result. Adding or removing key frames clears m_tangentsValid,
// which makes the next spline sample recompute the cache. Changing a key frame that is already in
// the track neither sorts it again nor clears that flag.
template <class T>
T zeroOf();
template <>
float zeroOf<float>() {
  return 0.0f;
}
template <>
Vector3 zeroOf<Vector3>() {
  return Vector3::ZERO;
}
// T{} would not serve here: a default quaternion is the identity rotation, not a zero rate of
// change.
template <>
Quaternion zeroOf<Quaternion>() {
  return Quaternion::ZERO;
}

/// (b - a) per second over dt; zero where the two times coincide.
template <class T>
T rateOver(const T& a, const T& b, float dt) {
  if (Math::Abs(dt) < Math::EPSILON) return zeroOf<T>();
  return (b - a) * (1.0f / dt);
}

/// The formulas of a track that was given no interpolator.
const AnimationInterpolator& fallbackInterpolator() {
  // Built on first use and shared by the tracks without an interpolator; they do not count
  // references on it.
  static const AnimationInterpolator interpolator;
  return interpolator;
}

}  // namespace

template <class T>
AnimationTrack<T>::AnimationTrack() = default;

template <class T>
AnimationTrack<T>::~AnimationTrack() {
  m_keyFrames.clear();
  if (m_interpolator) m_interpolator->removeReference();
}

template <class T>
void AnimationTrack<T>::addKeyFrame(KeyFrame<T>* keyFrame) {
  const unsigned count = m_keyFrames.getSize();
  // getNumKeyFrames narrows to 16 bits, so with 65536 key frames the count would read 0.
  if (count >= MAX_KEY_FRAMES) {
    Log::write(Log::ENTRY_TYPE_ERROR, "AnimationTrack::addKeyFrame: a track holds at most %u key frames\n",
               MAX_KEY_FRAMES);
    return;
  }
  // Key frames usually come in time order: then the scan would end at the end anyway.
  unsigned position = count;
  if (count > 0 && keyFrame->getTime() < m_keyFrames.get(count - 1)->getTime()) {
    // The last key frame is later than the new one, so the scan stops without a bounds check.
    // Adding time 1 to times 0, 1, 1, 3 gives position 3, behind its equals.
    position = 0;
    while (m_keyFrames.get(position)->getTime() <= keyFrame->getTime()) ++position;
  }
  m_keyFrames.insert(keyFrame, position);
  m_tangentsValid = false;
}

template <class T>
void AnimationTrack<T>::createKeyFrame(float time, T data) {
  auto* keyFrame = new KeyFrame<T>(time, data);
  addKeyFrame(keyFrame);
  // Drops the creator's reference. The track's own keeps the key frame alive; one refused by a
  // full track is freed here.
  keyFrame->removeReference();
}

template <class T>
void AnimationTrack<T>::removeKeyFrame(KeyFrame<T>* keyFrame) {
  m_keyFrames.remove(keyFrame);
  m_tangentsValid = false;
}

template <class T>
void AnimationTrack<T>::removeKeyFrameAtIndex(unsigned index) {
  m_keyFrames.removeAt(index);
  m_tangentsValid = false;
}

template <class T>
void AnimationTrack<T>::removeAllKeyFrames() {
  m_keyFrames.clear();
  m_tangentsValid = false;
}

template <class T>
void AnimationTrack<T>::setAnimationInterpolator(AnimationInterpolator* interpolator) {
  if (!interpolator) return;
  // Taken before the old one is released, so setting the same interpolator again cannot free it in
  // between.
  interpolator->addReference();
  if (m_interpolator) m_interpolator->removeReference();
  m_interpolator = interpolator;
}

template <class T>
const AnimationInterpolator& AnimationTrack<T>::getInterpolator() const {
  return m_interpolator ? *m_interpolator : fallbackInterpolator();
}

template <class T>
float AnimationTrack<T>::getKeyFrameIndicesAtTime(float time, int& first, int& second) const {
  const int count = static_cast<int>(getNumKeyFrames());
  int lo = 0;
  int hi = count - 1;
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    const float midTime = getTime(mid);
    if (midTime < time) {
      lo = mid + 1;
    } else if (time < midTime) {
      hi = mid - 1;
    } else {
      lo = hi = mid;
      break;
    }
  }
  // A search without a hit ends with hi one below lo. For times 0, 1, 3, time 2 ends with hi 1 and
  // lo 2, fraction 0.5; time -1 leaves hi at -1, so both become 0; time 5 leaves lo at 3, so both
  // become 2.
  first = hi < 0 ? lo : hi;
  second = lo >= count ? hi : lo;
  const float firstTime = getTime(first);
  const float secondTime = getTime(second);
  // The same key frame twice, or two at nearly one time, would divide by about zero.
  if (Math::Abs(firstTime - secondTime) < Math::EPSILON) return 0.0f;
  return static_cast<float>((static_cast<double>(time) - firstTime) / (static_cast<double>(secondTime) - firstTime));
}

template <class T>
bool AnimationTrack<T>::usesSpline() const {
  return std::is_same<T, Vector3>::value && m_mode == AnimationInterpolator::MODE_SPLINE;
}

template <class T>
void AnimationTrack<T>::refreshTangents() const {
  if (!usesSpline() || m_tangentsValid.load(std::memory_order_acquire)) return;
  // Lock: tangent lock; a second sampler waits for the first one's cache.
  std::lock_guard<std::mutex> lock(m_tangentLock);
  // Another sampler may have filled the cache during the wait. The mutex already orders this read,
  // so relaxed is enough.
  if (m_tangentsValid.load(std::memory_order_relaxed)) return;
  calculateTangents();
  m_tangentsValid.store(true, std::memory_order_release);
}

template <class T>
void AnimationTrack<T>::calculateTangents() const {
  const int n = static_cast<int>(getNumKeyFrames());
  if (n < 2) {
    // No entry may survive from an earlier key-frame set.
    m_tangents.clear();
    return;
  }
  // With times 0, 1, 3, 4 a loop's first tangent is the change from key frame 2 to key frame 1
  // over (4 + 1) - 3 = 2 seconds, as if key frame 1 came again after the end.
  const bool closed = getData(n - 1) == getData(0);
  m_tangents.resize(static_cast<size_t>(n));
  if (closed)
    m_tangents[0] = rateOver(getData(n - 2), getData(1), (getTime(n - 1) + (getTime(1) - getTime(0))) - getTime(n - 2));
  else
    m_tangents[0] = rateOver(getData(0), getData(1), getTime(1) - getTime(0));
  for (int i = 1; i < n - 1; ++i)
    m_tangents[static_cast<size_t>(i)] = rateOver(getData(i - 1), getData(i + 1), getTime(i + 1) - getTime(i - 1));
  m_tangents[static_cast<size_t>(n - 1)] =
      closed ? m_tangents[0] : rateOver(getData(n - 2), getData(n - 1), getTime(n - 1) - getTime(n - 2));
}

template <class T>
T AnimationTrack<T>::getCachedTangent(int index) const {
  if (!m_tangentsValid.load(std::memory_order_acquire) || static_cast<size_t>(index) >= m_tangents.size())
    return zeroOf<T>();
  return m_tangents[static_cast<size_t>(index)];
}

template <class T>
T AnimationTrack<T>::sample(float time) const {
  if (m_keyFrames.getSize() == 0) return T{};
  refreshTangents();
  int first = 0;
  int second = 0;
  const float fraction = getKeyFrameIndicesAtTime(time, first, second);
  const T a = getData(first);
  const T b = getData(second);
  // At a key frame's time and outside the track's range both indices name one key frame, so its
  // stored value is returned unblended.
  if (a == b) return a;
  if constexpr (std::is_same<T, Vector3>::value) {
    if (usesSpline()) {
      const float dt = getTime(second) - getTime(first);
      // Cached tangents are per second, but the spline runs over a fraction from 0 to 1, so they
      // are scaled by the interval: 2 per second over 0.5 seconds becomes 1.
      return getInterpolator().spline(fraction, a, b, getCachedTangent(first) * dt, getCachedTangent(second) * dt);
    }
  }
  return getInterpolator().linear(fraction, a, b);
}

template <class T>
T AnimationTrack<T>::sampleTangent(float time) const {
  if (m_keyFrames.getSize() == 0) return zeroOf<T>();
  refreshTangents();
  int first = 0;
  int second = 0;
  const float fraction = getKeyFrameIndicesAtTime(time, first, second);
  const T a = getData(first);
  const T b = getData(second);
  const float dt = getTime(second) - getTime(first);
  if constexpr (std::is_same<T, Vector3>::value) {
    // There is no interval to divide by here, so the key frame's own tangent answers, or zero if
    // none is cached.
    if (Math::Abs(dt) < Math::EPSILON) return getCachedTangent(first);
    if (usesSpline())
      return getInterpolator().splineTangent(fraction, a, b, getCachedTangent(first) * dt,
                                             getCachedTangent(second) * dt) *
             (1.0f / dt);
  }
  // A linear stretch has one rate throughout. Float and quaternion tracks get zero here when both
  // indices name one key frame.
  return rateOver(a, b, dt);
}

// The member definitions live in this source file, so other files can link only against the types
// instantiated here.
template class AnimationTrack<float>;
template class AnimationTrack<Vector3>;
template class AnimationTrack<Quaternion>;

}  // namespace engine
}  // namespace orvane
