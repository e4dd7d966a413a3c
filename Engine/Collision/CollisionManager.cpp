// CollisionManager - dynamics systems by name, collision components and the per-frame feed.
#include "Engine/Collision/CollisionManager.h"

#include <cstring>

#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using SystemMap = common::Map<std::string, DynamicsSystem*>;

namespace {

const char* const BULLET_SYSTEM_NAME = "orvane::engine::BulletDynamicsSystem";

}  // namespace

CollisionManager::CollisionManager() { m_dynamicsSystems.setRank(LockRank::COLLISION_MAP); }

CollisionManager::~CollisionManager() { ManagerTrace::record("CollisionManager::~CollisionManager"); }

void CollisionManager::setRunning(bool running) {
  {
    // Lock: map lock.
    auto locked = SystemMap::getLockedPtr(&m_dynamicsSystems);
    for (auto& entry : m_dynamicsSystems) entry.second->setRunning(running);
  }
  ComponentManager::setRunning(running);
}

void CollisionManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("CollisionManager::initialize");
  ComponentManager::initialize(worldManager);
  m_defaultDynamicsSystem = nullptr;
}

void CollisionManager::shutdown() {
  ManagerTrace::record("CollisionManager::shutdown");
  ComponentManager::shutdown();
  m_defaultDynamicsSystem = nullptr;
  // The systems are released after the map lock: the last reference may go with them, and a
  // system's destructor releases its collidables and step callbacks, whose destructors may take
  // any lock.
  SystemMap dropped;
  {
    // Lock: map lock.
    auto locked = SystemMap::getLockedPtr(&m_dynamicsSystems);
    dropped = m_dynamicsSystems;
    m_dynamicsSystems.clear();
  }
}

void CollisionManager::newFrame(double time, double delta) {
  ManagerTrace::record("CollisionManager::newFrame");
  DynamicsSystem::HeldComponents fed;
  {
    // Lock: map lock.
    auto locked = SystemMap::getLockedPtr(&m_dynamicsSystems);
    for (auto& entry : m_dynamicsSystems) entry.second->newFrame(time, delta, fed);
  }
  DynamicsSystem::releaseHeldComponents(fed);
}

DynamicsSystem* CollisionManager::createNamedSystem(const char* name) {
  if (std::strcmp(name, BULLET_SYSTEM_NAME) != 0) return nullptr;
  return new BulletDynamicsSystem(name, nullptr, nullptr);
}

DynamicsSystem* CollisionManager::getDynamicsSystem(const char* name) {
  // Lock: map lock.
  auto locked = SystemMap::getLockedPtr(&m_dynamicsSystems);
  if (DynamicsSystem* system = m_dynamicsSystems.get(name)) return system;
  if (DynamicsSystem* system = createNamedSystem(name)) {
    // The map keeps the creation reference.
    m_dynamicsSystems.insert(name, system);
    system->removeReference();
    system->updateImmediately();
    return system;
  }
  Log::write(Log::ENTRY_TYPE_WARNING, "Unknown Collision System: %s\n", name);
  return nullptr;
}

DynamicsSystem* CollisionManager::getDefaultDynamicsSystem() {
  if (!m_defaultDynamicsSystem && isRunning()) {
    if (Log* log = Log::get())
      log->logText(Log::ENTRY_TYPE_INFORMATION, std::string("Defaulting to ") + BULLET_SYSTEM_NAME + "\n");
    m_defaultDynamicsSystem = getDynamicsSystem(BULLET_SYSTEM_NAME);
  }
  return m_defaultDynamicsSystem;
}

CollisionComponent* CollisionManager::createComponent(const char* name, DynamicsSystem& system) {
  auto* component = new CollisionComponent(name, system);
  component->setManager(this);
  // The collidable registers itself with the component, which keeps the only reference.
  system.createCollidable(name, nullptr, component, nullptr)->removeReference();
  return component;
}

void CollisionManager::deleteComponent(CollisionComponent* component) {
  if (component) component->removeReference();
}

CollisionShape* CollisionManager::createCollisionShape(DynamicsSystem* system, CollisionShape::Type type) {
  return system ? system->createCollisionShape(type) : nullptr;
}

void CollisionManager::addComponent(Component* component) {
  auto* collision = dynamic_cast<CollisionComponent*>(component);
  Collidable* collidable = collision ? collision->getCollidable() : nullptr;
  if (!collidable) return;
  collision->feedWorldTransform();
  DynamicsSystem* system = collidable->getDynamicsSystem();
  OV_CHECK(system, common::Error::CHECK_TYPE_PRECONDITION, "Need a DynamicsSystem.");
  if (system) system->addCollidable(collidable);
}

void CollisionManager::removeComponent(Component* component) {
  auto* collision = dynamic_cast<CollisionComponent*>(component);
  Collidable* collidable = collision ? collision->getCollidable() : nullptr;
  DynamicsSystem* system = collidable ? collidable->getDynamicsSystem() : nullptr;
  if (!system) return;
  system->removeCollidable(collidable);
  // Lock: the system's feed lock: a feed already under way finishes before the object lets go.
  std::lock_guard<common::Mutex> feedLock(system->getFeedLock());
}

}  // namespace engine
}  // namespace orvane
