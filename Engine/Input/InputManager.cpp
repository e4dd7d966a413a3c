// InputManager - lifecycle and per-frame entry points.
#include "Engine/Input/InputManager.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

InputManager::InputManager(bool explicitMode) : m_explicitMode(explicitMode) {}

InputManager::~InputManager() { ManagerTrace::record("InputManager::~InputManager"); }

void InputManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("InputManager::initialize");
  ComponentManager::initialize(worldManager);
}

void InputManager::shutdown() {
  ManagerTrace::record("InputManager::shutdown");
  ComponentManager::shutdown();
}

void InputManager::update() { ManagerTrace::record("InputManager::update"); }

}  // namespace engine
}  // namespace orvane
