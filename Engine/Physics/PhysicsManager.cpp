// PhysicsManager - lifecycle and iteration entry points.
#include "Engine/Physics/PhysicsManager.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

PhysicsManager::PhysicsManager(CollisionManager* collisionManager) : m_collisionManager(collisionManager) {}

PhysicsManager::~PhysicsManager() { ManagerTrace::record("PhysicsManager::~PhysicsManager"); }

void PhysicsManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("PhysicsManager::initialize");
  ComponentManager::initialize(worldManager);
}

void PhysicsManager::shutdown() {
  ManagerTrace::record("PhysicsManager::shutdown");
  ComponentManager::shutdown();
}

void PhysicsManager::processOneIteration(float seconds) { ManagerTrace::record("PhysicsManager::processOneIteration"); }

}  // namespace engine
}  // namespace orvane
