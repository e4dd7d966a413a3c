// ComponentManager - running flag and world manager of the base.
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

// Keeps only a world manager pointer and a running flag. Every component and element notification
// is ignored here, so a change handed to this base stays queued until a subclass override applies
// it.
ComponentManager::~ComponentManager() = default;

void ComponentManager::setRunning(bool running) { m_running = running; }

void ComponentManager::initialize(WorldManager* worldManager) {
  // Stored first because setRunning is virtual: an override can already call getWorldManager().
  m_worldManager = worldManager;
  setRunning(true);
}

void ComponentManager::shutdown() { setRunning(false); }

void ComponentManager::addComponent(Component* component) {}

void ComponentManager::removeComponent(Component* component) {}

void ComponentManager::updateComponent(Component* component) {}

void ComponentManager::updateComponentElement(ComponentElement& element) {}

}  // namespace engine
}  // namespace orvane
