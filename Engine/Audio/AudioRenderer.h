// AudioRenderer - the audio back end that the audio manager drives; also the silent back end itself; any thread.
#pragma once

#include <string>
#include <vector>

#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class AudioEnvironment;
class AudioListener;
class AudioManager;
class AudioOcclusion;
class AudioSample;
class AudioSource;

/// The library back ends derive from it. In the base nothing sounds: it creates the plain
/// front-end classes, keeps the devices, the active listener and environment, and its add, remove,
/// activate and per-frame operations do nothing.
/// Locks: the device lock around the device list and the active device; the active lock, a leaf,
/// only while the active listener or environment is read or swapped (never while one is applied).
class AudioRenderer : public common::ReferenceObject {
 public:
  static constexpr int NO_DEVICE = -1;
  static constexpr const char* NO_DEVICE_NAME = "NULL device";

  AudioRenderer();
  AudioRenderer(const AudioRenderer&) = delete;
  AudioRenderer& operator=(const AudioRenderer&) = delete;
  /// Shuts down first when still initialised.
  ~AudioRenderer() override;

  /// Fills the device names and the default device; the base finds none.
  virtual void findDevices();
  /// Collects the library's errors after a call; the base has none.
  virtual void captureError();
  /// Stores the manager.
  virtual void initialize(AudioManager* manager);
  /// Releases the active listener and environment (activate*(null)), closes the device, clears
  /// the manager.
  virtual void shutdown();

  /// New components and samples of this back end's classes; one reference for the caller.
  virtual AudioSource* createSource(const char* name);
  virtual AudioListener* createListener(const char* name);
  virtual AudioEnvironment* createEnvironment(const char* name);
  virtual AudioOcclusion* createOcclusion(const char* name);
  /// Owned by the manager; null before initialize.
  virtual AudioSample* createSample(const char* name);

  /// Told when components go live and leave.
  virtual void addSource(AudioSource* source);
  virtual void removeSource(AudioSource* source);
  virtual void addListener(AudioListener* listener);
  virtual void removeListener(AudioListener* listener);
  virtual void addEnvironment(AudioEnvironment* environment);
  virtual void removeEnvironment(AudioEnvironment* environment);
  virtual void addOcclusion(AudioOcclusion* occlusion);
  virtual void removeOcclusion(AudioOcclusion* occlusion);

  /// Apply a new active listener, environment or device (null or NO_DEVICE: none).
  virtual void activateListener(AudioListener* listener);
  virtual void activateEnvironment(AudioEnvironment* environment);
  virtual void activateDevice(int device);
  /// Once per frame on the render thread; seconds of the renderer's timer.
  virtual void newFrame(double time, double delta);

  int getNumDevices() const;
  /// NO_DEVICE_NAME for an index out of range.
  std::string getDeviceName(int device) const;
  int getDefaultDevice() const;
  int getActiveDevice() const;
  /// An index out of range becomes NO_DEVICE; nothing when it is the active one; otherwise stores
  /// it and activates it.
  void setActiveDevice(int device);

  AudioListener* getActiveListener() const;
  AudioEnvironment* getActiveEnvironment() const;
  /// Nothing for the one held; otherwise swaps the references (null allowed) and activates it.
  void setActiveListener(AudioListener* listener);
  void setActiveEnvironment(AudioEnvironment* environment);
  /// The active listener or environment with one reference for the caller, or null.
  AudioListener* referenceActiveListener() const;
  AudioEnvironment* referenceActiveEnvironment() const;

  AudioManager* getAudioManager() const { return m_manager; }

 protected:
  /// For back ends filling the list in findDevices; the caller holds the device lock.
  void setDevices(std::vector<std::string> names, int defaultDevice);
  /// For a back end whose device failed to open in activateDevice.
  void clearActiveDevice();
  common::Mutex& getDeviceLock() const { return m_deviceLock; }

 private:
  /// Swaps held for next under the active lock; false when next is held already.
  template <class T>
  bool swapActive(T*& held, T* next);

  AudioManager* m_manager = nullptr;
  std::vector<std::string> m_deviceNames;
  int m_defaultDevice = NO_DEVICE;
  int m_activeDevice = NO_DEVICE;
  mutable common::Mutex m_deviceLock;
  AudioListener* m_activeListener = nullptr;
  AudioEnvironment* m_activeEnvironment = nullptr;
  mutable common::Mutex m_activeLock;
};

}  // namespace engine
}  // namespace orvane
