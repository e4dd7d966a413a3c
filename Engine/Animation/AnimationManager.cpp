// AnimationManager - lifecycle entry points.
#include "Engine/Animation/AnimationManager.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

AnimationManager::~AnimationManager() { ManagerTrace::record("AnimationManager::~AnimationManager"); }

void AnimationManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("AnimationManager::initialize");
  ComponentManager::initialize(worldManager);
}

void AnimationManager::shutdown() {
  ManagerTrace::record("AnimationManager::shutdown");
  ComponentManager::shutdown();
}

void AnimationManager::update(double time, double delta) { ManagerTrace::record("AnimationManager::update"); }

}  // namespace engine
}  // namespace orvane
