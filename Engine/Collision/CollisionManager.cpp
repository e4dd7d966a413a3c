// CollisionManager - lifecycle entry points.
#include "Engine/Collision/CollisionManager.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

CollisionManager::~CollisionManager() { ManagerTrace::record("CollisionManager::~CollisionManager"); }

void CollisionManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("CollisionManager::initialize");
  ComponentManager::initialize(worldManager);
}

void CollisionManager::shutdown() {
  ManagerTrace::record("CollisionManager::shutdown");
  ComponentManager::shutdown();
}

void CollisionManager::newFrame(double time, double delta) { ManagerTrace::record("CollisionManager::newFrame"); }

}  // namespace engine
}  // namespace orvane
