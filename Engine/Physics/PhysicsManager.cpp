// PhysicsManager - physics components, the physics thread and its iterations.
#include "Engine/Physics/PhysicsManager.h"

#include <chrono>

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Error.h"

namespace orvane {
namespace engine {

// Drives the simulation from a dedicated thread. initialize starts that thread and blocks until
// run has reported in; each pass of run then measures the time since the previous one, hands it to
// processOneIteration and sleeps for what computeSleepMilliseconds leaves. setRunning and shutdown
// steer the thread through the running flag, m_stopRequested and the pause condition. Physics
// components are created here and tied to their collidable, but no list of them is kept.
PhysicsManager::PhysicsManager(CollisionManager* collisionManager) : m_collisionManager(collisionManager) {
  m_stopLock.setRank(LockRank::PHYSICS_STOP);
  m_pauseLock.setRank(LockRank::PHYSICS_PAUSE);
  ComponentManager::setRunning(true);
}

PhysicsManager::~PhysicsManager() { ManagerTrace::record("PhysicsManager::~PhysicsManager"); }

void PhysicsManager::setRunning(bool running) {
  // Lock: pause lock.
  std::lock_guard<common::Mutex> pause(m_pauseLock);
  // Changed under the pause lock: otherwise the thread could find the flag false, miss the
  // notification and then wait with nobody left to wake it.
  ComponentManager::setRunning(running);
  m_pauseCondition.notify_all();
}

void PhysicsManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("PhysicsManager::initialize");
  // Records the world; the running flag is already set.
  ComponentManager::initialize(worldManager);
  // Cleared before the thread exists, so the wait below can only be ended by the new thread's own
  // report.
  m_started = false;
  // Started before the thread, which reads it from its first step on.
  m_timer.start();
  m_thread = std::make_shared<std::thread>([this] { run(); });
  // Lock: start lock.
  std::unique_lock<std::mutex> start(m_startLock);
  // The predicate also covers a thread that reported before this wait began, when no further
  // notification would come.
  m_startCondition.wait(start, [this] { return m_started.load(); });
}

void PhysicsManager::shutdown() {
  ManagerTrace::record("PhysicsManager::shutdown");
  // Without a started thread nobody would set m_ended, and the wait below would not end.
  if (!m_started) {
    m_timer.stop();
    return;
  }
  {
    // Lock: stop lock, then the pause lock.
    std::unique_lock<common::Mutex> stop(m_stopLock);
    m_stopRequested = true;
    {
      // The stop flag is already set here, so under this lock a paused thread either sees it in
      // its predicate or is already waiting and gets the notification.
      std::lock_guard<common::Mutex> pause(m_pauseLock);
      m_pauseCondition.notify_all();
    }
    // Waiting gives up the stop lock, which run needs to set m_ended. Called on the physics thread
    // itself, this would wait forever.
    m_stopCondition.wait(stop, [this] { return m_ended; });
  }
  if (m_thread && m_thread->joinable()) m_thread->join();
  m_started = false;
  // Stopped once the thread, which reads it, is gone.
  m_timer.stop();
}

void PhysicsManager::addComponent(Component* component) {}

void PhysicsManager::removeComponent(Component* component) {}

PhysicsComponent* PhysicsManager::createComponent(const char* name, CollisionComponent& component) {
  OV_CHECK(component.getCollidable(), common::Error::CHECK_TYPE_PRECONDITION, "Need a Collidable.");
  auto* physics = new PhysicsComponent(name, component);
  physics->setManager(this);
  if (Collidable* collidable = component.getCollidable()) collidable->setPhysicsComponent(physics);
  return physics;
}

void PhysicsManager::deleteComponent(PhysicsComponent* component) {
  // Gives back the reference that createComponent left with the caller.
  if (component) component->removeReference();
}

void PhysicsManager::processOneIteration(float seconds) {
  ManagerTrace::record("PhysicsManager::processOneIteration");
  if (!m_collisionManager) return;
  auto& systems = m_collisionManager->getDynamicsSystems();
  DynamicsSystem::HeldComponents written;
  {
    // Lock: the collision manager's map lock, for the whole iteration.
    auto locked = common::Map<std::string, DynamicsSystem*>::getLockedPtr(&systems);
    for (auto& entry : systems) entry.second->simulationStep(seconds, written);
  }
  // Runs after the map lock's scope has closed, so nothing that a release sets off happens under
  // that lock.
  DynamicsSystem::releaseHeldComponents(written);
}

int PhysicsManager::computeSleepMilliseconds(double desiredFrameTime, double frameTime) {
  if (frameTime >= desiredFrameTime) return 0;
  // With 1/120 s desired and 0.003 s used, 5.33 ms remain and 5 is returned; with 0.0079 s used,
  // 0.43 ms becomes 0.
  return static_cast<int>((desiredFrameTime - frameTime) * 1000.0);
}

ComponentManager& PhysicsManager::getElementManager() {
  if (WorldManager* world = WorldManager::getDefaultWorldManager())
    if (world->getPhysicsManager()) return *world->getPhysicsManager();
  // Built the first time the fallback is needed and shared by later callers.
  static ComponentManager idle;
  return idle;
}

void PhysicsManager::run() {
  {
    // Lock: start lock.
    std::lock_guard<std::mutex> start(m_startLock);
    m_started = true;
    m_startCondition.notify_all();
  }
  // Read right before the loop, so the first step does not include the time the thread took to
  // start.
  double last = m_timer.getElapsedSeconds();
  while (!m_stopRequested) {
    if (!isRunning()) {
      // Lock: pause lock.
      std::unique_lock<common::Mutex> pause(m_pauseLock);
      m_pauseCondition.wait(pause, [this] { return isRunning() || m_stopRequested; });
      // Goes back to the loop test, so a stop requested during a pause ends the thread without
      // another step.
      continue;
    }
    const double previous = last;
    last = m_timer.getElapsedSeconds();
    const double frameTime = last - previous;
    processOneIteration(static_cast<float>(frameTime));
    const int sleep = computeSleepMilliseconds(m_desiredFrameTime, frameTime);
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
  }
  // Lock: stop lock.
  std::lock_guard<common::Mutex> stop(m_stopLock);
  // m_ended is a plain bool; the stop lock makes the change visible to the waiting shutdown.
  m_ended = true;
  m_stopCondition.notify_all();
}

}  // namespace engine
}  // namespace orvane
