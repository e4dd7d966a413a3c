// AudioManager - manager of the audio components and owner of the audio back end; lifecycle on the world manager's
// thread, frames on the render thread.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

class AudioRenderer;

/// Changes of audio components are applied at once on the changing thread. The audio component
/// kinds, the head tracker and the OpenAL back end come with the audio subsystem; until then both
/// implementations run the silent back end.
class AudioManager : public ComponentManager {
 public:
  /// The audio back end chosen when the world is constructed.
  enum Implementation { IMPLEMENTATION_NONE = 0, IMPLEMENTATION_OPENAL = 1, NUM_IMPLEMENTATIONS };

  /// No back end.
  AudioManager() = default;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
  /// Shuts the back end down when one remains.
  ~AudioManager() override;

  /// Replaces a back end left from an earlier call: marks the manager running, creates the back
  /// end of implementation (warning "Unknown Renderer: %u\n" and the silent one for an unknown
  /// value) and initialises it.
  void initialize(WorldManager* worldManager, Implementation implementation);
  using ComponentManager::initialize;
  /// Every frame on the render thread, after the collision manager's; seconds of the renderer's timer.
  void newFrame(double time, double delta);

  AudioRenderer* getAudioRenderer() const { return m_audioRenderer; }

  // ComponentManager
  /// With a back end: shuts it down, deletes it and marks the manager not running; else nothing.
  void shutdown() override;
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;
  /// Applies the component's changes at once (Component::updateImmediately).
  void updateComponent(Component* component) override;

 private:
  static AudioRenderer* createAudioRenderer(Implementation implementation);

  AudioRenderer* m_audioRenderer = nullptr;
};

}  // namespace engine
}  // namespace orvane
