// AudioComponent - base of the audio components; set on any thread, applied at once by the audio back end.
#pragma once

#include <atomic>
#include <mutex>

#include "Engine/World/Component.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class AudioManager;
class AudioRenderer;

/// Setters store their value and raise its update flag under the update lock, which is not
/// recursive: updateImpl and everything it calls read the fields directly and call no setter and
/// no locking getter. The gain is atomic, so other components' updates read it without this lock.
class AudioComponent : public Component {
 public:
  AudioComponent(const char* name, Type type);
  AudioComponent(const AudioComponent&) = delete;
  AudioComponent& operator=(const AudioComponent&) = delete;

  /// Applies every value: updateImpl with all flags set. Takes the update lock.
  virtual void activate();
  virtual bool isValid() const;
  /// Bit 1. Takes the update lock.
  virtual void setGain(float gain);
  virtual float getGain() const;

  /// The back end of the component's audio manager; null without one.
  AudioRenderer* getAudioRenderer() const;

  static constexpr unsigned UPDATE_GAIN = 1;

 protected:
  /// Where the back end places the component: a listener at the tracked head on the on-screen
  /// buffer's display (display transform × head pose, within the object's world transform), any
  /// other component at its object's cached world transform.
  common::Transform getCurrentTransform() const;
  /// The back end's error capture after a library call.
  void captureError() const;

  AudioManager* getAudioManager() const;
  /// The update lock for const getters.
  std::mutex& updateLock() const { return const_cast<AudioComponent*>(this)->getUpdateLock(); }
  /// Stores value and raises bit under the update lock.
  template <class T, class V>
  void setField(T& field, const V& value, unsigned bit) {
    // Lock: update lock.
    std::lock_guard<std::mutex> lock(getUpdateLock());
    field = value;
    setUpdateFlag(bit);
  }
  /// Reads a field under the update lock.
  template <class T>
  T getField(const T& field) const {
    // Lock: update lock.
    std::lock_guard<std::mutex> lock(updateLock());
    return field;
  }

  std::atomic<float> m_gain{1.0f};
};

}  // namespace engine
}  // namespace orvane
