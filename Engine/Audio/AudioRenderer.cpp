// AudioRenderer - the silent back end: devices, active listener and environment, plain components.
#include "Engine/Audio/AudioRenderer.h"

#include <utility>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioOcclusion.h"
#include "Engine/Audio/AudioSample.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

using Guard = std::lock_guard<const common::Mutex>;

// Keeps the devices, the active device and the active listener and environment for the back ends
// derived from it, and stays silent itself because its hooks are empty. A setter stores the new
// choice and then calls the matching activate hook, which a subclass overrides to reach its
// library. The device hook runs under the device lock, the other two after the active lock is
// released. Samples can be created only between initialize and shutdown, which drops the active
// choices before it forgets the manager.
AudioRenderer::AudioRenderer() {
  m_deviceLock.setRank(LockRank::AUDIO_DEVICE);
  m_activeLock.setRank(LockRank::AUDIO_ACTIVE);
}

// m_manager doubles as the initialised mark: shutdown clears it, so a back end that was already
// shut down does nothing more here.
AudioRenderer::~AudioRenderer() {
  // Not virtual from here: a subclass's own shutdown has run in its destructor already.
  if (m_manager) AudioRenderer::shutdown();
}

void AudioRenderer::findDevices() {}

void AudioRenderer::captureError() {}

void AudioRenderer::initialize(AudioManager* manager) { m_manager = manager; }

// Each setter returns early when nothing was active, so hooks run only for what was in use and a
// second call reaches none of them.
void AudioRenderer::shutdown() {
  // Each is released and the library told of none.
  setActiveListener(nullptr);
  setActiveEnvironment(nullptr);
  setActiveDevice(NO_DEVICE);
  // Cleared last, so that the hooks run by the setters above can still reach the manager.
  m_manager = nullptr;
}

AudioSource* AudioRenderer::createSource(const char* name) { return new AudioSource(name); }

AudioListener* AudioRenderer::createListener(const char* name) { return new AudioListener(name); }

AudioEnvironment* AudioRenderer::createEnvironment(const char* name) { return new AudioEnvironment(name); }

AudioOcclusion* AudioRenderer::createOcclusion(const char* name) { return new AudioOcclusion(name); }

// A sample needs an owning manager, unlike the components above, which take only a name.
AudioSample* AudioRenderer::createSample(const char* name) {
  return m_manager ? new AudioSample(name, *m_manager) : nullptr;
}

void AudioRenderer::addSource(AudioSource* source) {}

void AudioRenderer::removeSource(AudioSource* source) {}

void AudioRenderer::addListener(AudioListener* listener) {}

void AudioRenderer::removeListener(AudioListener* listener) {}

void AudioRenderer::addEnvironment(AudioEnvironment* environment) {}

void AudioRenderer::removeEnvironment(AudioEnvironment* environment) {}

void AudioRenderer::addOcclusion(AudioOcclusion* occlusion) {}

void AudioRenderer::removeOcclusion(AudioOcclusion* occlusion) {}

void AudioRenderer::activateListener(AudioListener* listener) {}

void AudioRenderer::activateEnvironment(AudioEnvironment* environment) {}

void AudioRenderer::activateDevice(int device) {}

void AudioRenderer::newFrame(double time, double delta) {}

int AudioRenderer::getNumDevices() const {
  // Lock: device lock.
  Guard lock(m_deviceLock);
  return static_cast<int>(m_deviceNames.size());
}

// Returned by value, so the name stays usable after the lock is released and the list is replaced.
std::string AudioRenderer::getDeviceName(int device) const {
  // Lock: device lock.
  Guard lock(m_deviceLock);
  if (device < 0 || device >= static_cast<int>(m_deviceNames.size())) return NO_DEVICE_NAME;
  return m_deviceNames[static_cast<size_t>(device)];
}

int AudioRenderer::getDefaultDevice() const {
  // Lock: device lock.
  Guard lock(m_deviceLock);
  return m_defaultDevice;
}

int AudioRenderer::getActiveDevice() const {
  // Lock: device lock.
  Guard lock(m_deviceLock);
  return m_activeDevice;
}

void AudioRenderer::setActiveDevice(int device) {
  // Lock: device lock (held while the device changes).
  Guard lock(m_deviceLock);
  // With three devices, 0 to 2 pass while 3 or -5 become NO_DEVICE; if no device was active, the
  // next test then returns without calling the hook.
  if (device < 0 || device >= static_cast<int>(m_deviceNames.size())) device = NO_DEVICE;
  if (device == m_activeDevice) return;
  m_activeDevice = device;
  // Holding the lock across the hook makes changes from two threads reach the library one after
  // the other, in the order they were stored.
  activateDevice(device);
}

void AudioRenderer::setDevices(std::vector<std::string> names, int defaultDevice) {
  m_deviceNames = std::move(names);
  m_defaultDevice = defaultDevice;
}

void AudioRenderer::clearActiveDevice() {
  // Lock: device lock.
  Guard lock(m_deviceLock);
  m_activeDevice = NO_DEVICE;
}

// Shared by the listener and environment setters; its false result keeps them from activating the
// same object twice.
template <class T>
bool AudioRenderer::swapActive(T*& held, T* next) {
  T* previous = nullptr;
  {
    // Lock: active lock.
    Guard lock(m_activeLock);
    if (held == next) return false;
    // Counted before it is published in held, so a reader under the lock never finds an object
    // without the renderer's reference.
    if (next) next->addReference();
    previous = held;
    held = next;
  }
  // Outside the lock, because the last release may run a destructor, and the active lock is a leaf
  // under which no other lock may be taken.
  if (previous) previous->removeReference();
  return true;
}

// Adds no reference, so the pointer is good only while something else keeps the listener alive;
// referenceActiveListener covers the other case.
AudioListener* AudioRenderer::getActiveListener() const {
  // Lock: active lock.
  Guard lock(m_activeLock);
  return m_activeListener;
}

AudioEnvironment* AudioRenderer::getActiveEnvironment() const {
  // Lock: active lock.
  Guard lock(m_activeLock);
  return m_activeEnvironment;
}

// The count goes up under the lock because a swap on another thread could otherwise release the
// listener between the read and the addReference.
AudioListener* AudioRenderer::referenceActiveListener() const {
  // Lock: active lock.
  Guard lock(m_activeLock);
  if (m_activeListener) m_activeListener->addReference();
  return m_activeListener;
}

AudioEnvironment* AudioRenderer::referenceActiveEnvironment() const {
  // Lock: active lock.
  Guard lock(m_activeLock);
  if (m_activeEnvironment) m_activeEnvironment->addReference();
  return m_activeEnvironment;
}

void AudioRenderer::setActiveListener(AudioListener* listener) {
  // Applied outside the active lock: the listener's update takes its own update lock.
  if (swapActive(m_activeListener, listener)) activateListener(listener);
}

// The previous environment has already lost its reference when the hook runs, so a hook must not
// rely on it still existing.
void AudioRenderer::setActiveEnvironment(AudioEnvironment* environment) {
  if (swapActive(m_activeEnvironment, environment)) activateEnvironment(environment);
}

}  // namespace engine
}  // namespace orvane
