// AudioManager - manager of the audio components and owner of the audio back end; lifecycle on the world manager's
// thread, frames on the render thread, everything else on any thread.
#pragma once

#include "Engine/World/ComponentManager.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class AudioComponent;
class AudioEnvironment;
class AudioListener;
class AudioOcclusion;
class AudioRenderer;
class AudioSample;
class AudioSource;
class InputComponent6Dof;

/// Changes of audio components are applied at once on the changing thread. Once a frame the
/// active listener follows the tracked head.
/// Locks: the head lock (head tracker and head pose) is a leaf: it is released before a listener is
/// moved, and a listener's update, under its update lock, takes it to read the pose.
class AudioManager : public ComponentManager {
 public:
  /// The audio back end chosen when the world is constructed.
  enum Implementation { IMPLEMENTATION_NONE = 0, IMPLEMENTATION_OPENAL = 1, NUM_IMPLEMENTATIONS };

  /// No back end, implementation 0, no head tracker, the identity head pose.
  AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
  /// Shuts the back end down when one remains; drops the head tracker.
  ~AudioManager() override;

  /// Replaces a back end left from an earlier call: marks the manager running, creates the back
  /// end of implementation (warning "Unknown Renderer: %u\n" and the silent one, reported as
  /// implementation 0, for an unknown value) and initialises it.
  void initialize(WorldManager* worldManager, Implementation implementation);
  using ComponentManager::initialize;
  /// Every frame on the render thread, after the frame was drawn: the head tracker's pose, then
  /// the back end's frame.
  void newFrame(double time, double delta);

  /// Components of the back end's classes, bound to this manager; one reference for the caller.
  /// Null without a back end.
  AudioSource* createSource(const char* name);
  AudioListener* createListener(const char* name);
  AudioEnvironment* createEnvironment(const char* name);
  AudioOcclusion* createOcclusion(const char* name);
  /// A sample owned by this manager; one reference for the caller. Null without a back end.
  AudioSample* createSample(const char* name);

  // Forwarded to the back end (nothing or null without one).
  void setActiveListener(AudioListener* listener);
  AudioListener* getActiveListener() const;
  void setActiveEnvironment(AudioEnvironment* environment);
  AudioEnvironment* getActiveEnvironment() const;

  AudioRenderer* getAudioRenderer() const { return m_audioRenderer; }
  Implementation getAudioImplementation() const { return m_implementation; }

  /// Holds one reference (null allowed). Takes the head lock.
  void setHeadTracker(InputComponent6Dof* tracker);
  /// Takes the head lock.
  InputComponent6Dof* getHeadTracker() const;
  /// A changed pose moves the active listener. Takes the head lock, then the listener's update lock.
  void setHeadPose(const common::Matrix4& pose);
  /// Takes the head lock.
  common::Matrix4 getHeadPose() const;
  /// True for listeners: they sit at the head, with or without a tracker.
  bool isComponentHeadTracking(const AudioComponent* component) const;

  // ComponentManager
  /// With a back end: shuts it down, deletes it and marks the manager not running; else nothing.
  void shutdown() override;
  /// Hands live components of types 1-4 to the back end.
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;
  /// Applies the component's changes at once (Component::updateImmediately).
  void updateComponent(Component* component) override;

 private:
  static AudioRenderer* createAudioRenderer(Implementation implementation);
  /// Stores pose when it differs; true then.
  bool storeHeadPose(const common::Matrix4& pose);
  /// Raises the place bit on the active listener under its update lock.
  void moveActiveListener();

  AudioRenderer* m_audioRenderer = nullptr;
  Implementation m_implementation = IMPLEMENTATION_NONE;
  InputComponent6Dof* m_headTracker = nullptr;
  common::Matrix4 m_headPose = common::Matrix4::IDENTITY;
  mutable common::Mutex m_headLock;
};

}  // namespace engine
}  // namespace orvane
