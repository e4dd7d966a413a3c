// AudioManager - back-end lifecycle and immediate component updates.
#include "Engine/Audio/AudioManager.h"

#include "Engine/Audio/AudioRenderer.h"
#include "Engine/World/Component.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

AudioManager::~AudioManager() { AudioManager::shutdown(); }

void AudioManager::initialize(WorldManager* worldManager, Implementation implementation) {
  shutdown();
  ComponentManager::initialize(worldManager);
  m_audioRenderer = createAudioRenderer(implementation);
  m_audioRenderer->initialize(this);
}

AudioRenderer* AudioManager::createAudioRenderer(Implementation implementation) {
  switch (implementation) {
    case IMPLEMENTATION_NONE:
    case IMPLEMENTATION_OPENAL:  // The OpenAL back end does not exist yet: the silent one stands in.
      return new AudioRenderer;
    default:
      Log::write(Log::ENTRY_TYPE_WARNING, "Unknown Renderer: %u\n", static_cast<unsigned>(implementation));
      return new AudioRenderer;
  }
}

void AudioManager::shutdown() {
  if (!m_audioRenderer) return;
  m_audioRenderer->shutdown();
  m_audioRenderer->removeReference();
  m_audioRenderer = nullptr;
  ComponentManager::shutdown();
}

void AudioManager::newFrame(double time, double delta) {
  if (m_audioRenderer) m_audioRenderer->newFrame(time, delta);
}

void AudioManager::addComponent(Component* component) {}

void AudioManager::removeComponent(Component* component) {}

void AudioManager::updateComponent(Component* component) { component->updateImmediately(); }

}  // namespace engine
}  // namespace orvane
