// PhysicsManager - manager of the physics components and owner of the physics thread; lifecycle on the world
// manager's thread, iterations on the physics thread or the explicit frame's caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Engine/World/ComponentManager.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Timer.h"

namespace orvane {
namespace engine {

class CollisionComponent;
class CollisionManager;
class PhysicsComponent;

/// Running from construction. The physics thread steps every dynamics system once per desired
/// frame time and sleeps out the rest; it waits on a condition while paused.
/// Lock order: the stop lock before the pause lock; the thread holds at most one of the start,
/// pause and stop locks at a time and never sleeps or waits under the map lock.
class PhysicsManager : public ComponentManager {
 public:
  /// The collision manager is not owned.
  explicit PhysicsManager(CollisionManager* collisionManager);
  /// The thread must have been joined by shutdown.
  ~PhysicsManager() override;

  // ComponentManager
  /// Also wakes a paused thread; a step in progress finishes first.
  // Lock: pause lock.
  void setRunning(bool running) override;
  /// Starts the physics thread and returns once it has reported started.
  // Lock: start lock.
  void initialize(WorldManager* worldManager) override;
  /// Stops and joins the thread; the running flag keeps its value.
  // Lock: stop lock, then the pause lock.
  void shutdown() override;
  /// Nothing: attaching a physics component changes nothing in the simulation.
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;

  /// A component bound to component's collidable (which must exist), one reference for the caller.
  PhysicsComponent* createComponent(const char* name, CollisionComponent& component);
  void deleteComponent(PhysicsComponent* component);

  /// One step of every dynamics system, in map order.
  // Lock: the collision manager's map lock.
  void processOneIteration(float seconds);

  double getDesiredFrameTime() const { return m_desiredFrameTime; }
  void setDesiredFrameTime(double seconds) { m_desiredFrameTime = seconds; }
  CollisionManager* getCollisionManager() const { return m_collisionManager; }
  /// Whether the thread has reported started.
  bool isStarted() const { return m_started; }

  /// The milliseconds the thread sleeps after an iteration frameTime after the previous one
  /// (truncated; 0 once the desired frame time is used up).
  static int computeSleepMilliseconds(double desiredFrameTime, double frameTime);
  /// The manager of the collision elements: the default world's physics manager, or an idle one
  /// when there is no world (the elements are then never handed anywhere).
  static ComponentManager& getElementManager();

 protected:
  /// The body of the physics thread.
  void run();

 private:
  CollisionManager* m_collisionManager;
  std::atomic<bool> m_started{false};
  std::shared_ptr<std::thread> m_thread;
  std::atomic<bool> m_stopRequested{false};
  bool m_ended = false;  ///< guarded by the stop lock
  std::condition_variable m_startCondition;
  std::mutex m_startLock;
  std::condition_variable_any m_pauseCondition;
  common::Mutex m_pauseLock;
  std::condition_variable_any m_stopCondition;
  common::Mutex m_stopLock;
  common::Timer m_timer;
  std::atomic<double> m_desiredFrameTime{1.0 / 120.0};
};

}  // namespace engine
}  // namespace orvane
