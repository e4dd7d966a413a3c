// AudioManager - back-end lifecycle, component creation and hand-over, head tracking.
#include "Engine/Audio/AudioManager.h"

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioOcclusion.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Audio/AudioSample.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAL/OpenALRenderer.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/World/LockRank.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Matrix4;
using Guard = std::lock_guard<const common::Mutex>;

namespace {

/// Binds a new component of the back end to manager.
template <class T>
T* bind(T* component, AudioManager* manager) {
  // A back end may return null, which is passed on. Without the manager set, the component could
  // not find its back end later.
  if (component) component->setManager(manager);
  return component;
}

}  // namespace

// The rank is set during construction, before another thread can take the lock.
AudioManager::AudioManager() { m_headLock.setRank(LockRank::AUDIO_HEAD); }

// The qualified call names this class's shutdown, since a destructor does not dispatch to derived
// overrides. The head tracker is independent of the back end, so its reference is given back
// separately.
AudioManager::~AudioManager() {
  AudioManager::shutdown();
  setHeadTracker(nullptr);
}

// May be called again: the old back end is shut down first, and on a new manager that call returns
// at once.
void AudioManager::initialize(WorldManager* worldManager, Implementation implementation) {
  shutdown();
  ComponentManager::initialize(worldManager);
  m_audioRenderer = createAudioRenderer(implementation);
  // An unknown value is recorded as IMPLEMENTATION_NONE, in line with the plain AudioRenderer
  // created for it.
  m_implementation = implementation == IMPLEMENTATION_OPENAL ? IMPLEMENTATION_OPENAL : IMPLEMENTATION_NONE;
  m_audioRenderer->initialize(this);
}

// Never returns null, which initialize relies on. The caller owns the reference of the new object
// and gives it back in shutdown.
AudioRenderer* AudioManager::createAudioRenderer(Implementation implementation) {
  switch (implementation) {
    case IMPLEMENTATION_NONE:
      return new AudioRenderer;
    case IMPLEMENTATION_OPENAL:
      return new OpenALRenderer;
    default:
      Log::write(Log::ENTRY_TYPE_WARNING, "Unknown Renderer: %u\n", static_cast<unsigned>(implementation));
      return new AudioRenderer;
  }
}

// Without a back end it returns early and skips the base shutdown as well, so repeated calls do
// nothing. The back end shuts down while the manager still points to it, and the pointer is
// cleared before the base class runs.
void AudioManager::shutdown() {
  if (!m_audioRenderer) return;
  m_audioRenderer->shutdown();
  m_audioRenderer->removeReference();
  m_audioRenderer = nullptr;
  ComponentManager::shutdown();
}

// Null before initialize and after shutdown, as for the other create methods.
AudioSource* AudioManager::createSource(const char* name) {
  return m_audioRenderer ? bind(m_audioRenderer->createSource(name), this) : nullptr;
}

AudioListener* AudioManager::createListener(const char* name) {
  return m_audioRenderer ? bind(m_audioRenderer->createListener(name), this) : nullptr;
}

AudioEnvironment* AudioManager::createEnvironment(const char* name) {
  return m_audioRenderer ? bind(m_audioRenderer->createEnvironment(name), this) : nullptr;
}

AudioOcclusion* AudioManager::createOcclusion(const char* name) {
  return m_audioRenderer ? bind(m_audioRenderer->createOcclusion(name), this) : nullptr;
}

// Samples are returned as the back end makes them, with no manager bound.
AudioSample* AudioManager::createSample(const char* name) {
  return m_audioRenderer ? m_audioRenderer->createSample(name) : nullptr;
}

void AudioManager::setActiveListener(AudioListener* listener) {
  if (m_audioRenderer) m_audioRenderer->setActiveListener(listener);
}

AudioListener* AudioManager::getActiveListener() const {
  return m_audioRenderer ? m_audioRenderer->getActiveListener() : nullptr;
}

void AudioManager::setActiveEnvironment(AudioEnvironment* environment) {
  if (m_audioRenderer) m_audioRenderer->setActiveEnvironment(environment);
}

AudioEnvironment* AudioManager::getActiveEnvironment() const {
  return m_audioRenderer ? m_audioRenderer->getActiveEnvironment() : nullptr;
}

// The new tracker is referenced before it is stored. The old one is released after the lock is
// dropped, because losing its last reference may destroy it and that should not run under the head
// lock.
void AudioManager::setHeadTracker(InputComponent6Dof* tracker) {
  InputComponent6Dof* previous = nullptr;
  {
    // Lock: head lock.
    Guard lock(m_headLock);
    // Setting the same tracker again leaves its reference count alone.
    if (tracker == m_headTracker) return;
    if (tracker) tracker->addReference();
    previous = m_headTracker;
    m_headTracker = tracker;
  }
  if (previous) previous->removeReference();
}

// The pointer comes without an added reference.
InputComponent6Dof* AudioManager::getHeadTracker() const {
  // Lock: head lock.
  Guard lock(m_headLock);
  return m_headTracker;
}

Matrix4 AudioManager::getHeadPose() const {
  // Lock: head lock.
  Guard lock(m_headLock);
  return m_headPose;
}

// Comparison and store share one lock, so of two threads storing the same new pose only one gets
// true and moves the listener.
bool AudioManager::storeHeadPose(const Matrix4& pose) {
  // Lock: head lock.
  Guard lock(m_headLock);
  if (pose == m_headPose) return false;
  m_headPose = pose;
  return true;
}

// The head lock is already free when the listener's update lock is taken, so the two are not
// nested here.
void AudioManager::setHeadPose(const Matrix4& pose) {
  if (storeHeadPose(pose)) moveActiveListener();
}

// The listener is fetched with a reference of its own, which keeps it alive if another thread
// changes the active listener meanwhile.
void AudioManager::moveActiveListener() {
  AudioListener* listener = m_audioRenderer ? m_audioRenderer->referenceActiveListener() : nullptr;
  if (!listener) return;
  {
    // Lock: the listener's update lock, as for any flag (its setters run on other threads).
    std::lock_guard<std::mutex> updateLock(listener->getUpdateLock());
    listener->setUpdateFlag(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
  }
  // Released after the inner scope has unlocked: this may be the last reference, and the mutex
  // belongs to the listener.
  listener->removeReference();
}

// Goes by type alone, so inactive listeners count as well; null gives false.
bool AudioManager::isComponentHeadTracking(const AudioComponent* component) const {
  return component && component->getType() == Component::TYPE_AUDIO_LISTENER;
}

void AudioManager::newFrame(double time, double delta) {
  bool moved = false;
  {
    // Lock: head lock, then the tracker's state lock.
    Guard lock(m_headLock);
    // The tracker is read under the head lock, so setHeadTracker cannot swap and release it during
    // getPose. Without a tracker the last stored pose stays.
    if (m_headTracker) {
      Matrix4 pose;
      m_headTracker->getPose(pose);
      if (pose != m_headPose) {
        m_headPose = pose;
        moved = true;
      }
    }
  }
  // Comes before the back end's frame, so the flag is already raised when that frame runs. An
  // unchanged pose raises nothing.
  if (moved) moveActiveListener();
  if (m_audioRenderer) m_audioRenderer->newFrame(time, delta);
}

// The type selects the list and the cast confirms the class; a component whose two do not match is
// ignored, as are types that are not audio.
void AudioManager::addComponent(Component* component) {
  if (!m_audioRenderer || !component) return;
  switch (component->getType()) {
    case Component::TYPE_AUDIO_SOURCE:
      if (auto* source = dynamic_cast<AudioSource*>(component)) m_audioRenderer->addSource(source);
      break;
    case Component::TYPE_AUDIO_LISTENER:
      if (auto* listener = dynamic_cast<AudioListener*>(component)) m_audioRenderer->addListener(listener);
      break;
    case Component::TYPE_AUDIO_ENVIRONMENT:
      if (auto* environment = dynamic_cast<AudioEnvironment*>(component)) m_audioRenderer->addEnvironment(environment);
      break;
    case Component::TYPE_AUDIO_OCCLUSION:
      if (auto* occlusion = dynamic_cast<AudioOcclusion*>(component)) m_audioRenderer->addOcclusion(occlusion);
      break;
    default:
      break;
  }
}

// Mirrors addComponent. After shutdown it does nothing, since there is no back end left to remove
// from.
void AudioManager::removeComponent(Component* component) {
  if (!m_audioRenderer || !component) return;
  switch (component->getType()) {
    case Component::TYPE_AUDIO_SOURCE:
      if (auto* source = dynamic_cast<AudioSource*>(component)) m_audioRenderer->removeSource(source);
      break;
    case Component::TYPE_AUDIO_LISTENER:
      if (auto* listener = dynamic_cast<AudioListener*>(component)) m_audioRenderer->removeListener(listener);
      break;
    case Component::TYPE_AUDIO_ENVIRONMENT:
      if (auto* environment = dynamic_cast<AudioEnvironment*>(component))
        m_audioRenderer->removeEnvironment(environment);
      break;
    case Component::TYPE_AUDIO_OCCLUSION:
      if (auto* occlusion = dynamic_cast<AudioOcclusion*>(component)) m_audioRenderer->removeOcclusion(occlusion);
      break;
    default:
      break;
  }
}

// The update runs at once on the calling thread instead of being queued.
void AudioManager::updateComponent(Component* component) { component->updateImmediately(); }

}  // namespace engine
}  // namespace orvane
