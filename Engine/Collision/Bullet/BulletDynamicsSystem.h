// BulletDynamicsSystem - the dynamics system on a Bullet discrete dynamics world; collidables added on any thread,
// steps and contact callbacks on the physics thread, queries and debug drawing on the render thread.
#pragma once

#include <unordered_set>
#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "OVCommon/Mutex.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace orvane {
namespace engine {

class BulletCollidable;
class StepCallbacks;

/// Lengths cross into Bullet multiplied by the world scale (centimetres by default) and come back
/// divided by it. The world lock guards every use of the Bullet world. Contact records live in
/// the manifold points' user data and in this system's record set; a record never names a
/// component whose destruction has begun (the component's destructor scrubs it under this
/// system's own lock, which steps and queries hold).
class BulletDynamicsSystem : public DynamicsSystem {
 public:
  class RayCallback;
  class ShapeQueryCallback;
  struct ContactRecord;

  BulletDynamicsSystem(const char* name, CollisionManager* collisionManager, PhysicsManager* physicsManager);
  /// Clears the global contact callbacks, frees the records still held, deletes the world.
  ~BulletDynamicsSystem() override;

  // DynamicsSystem
  Collidable* createCollidable(const char* name, CollisionShape* shape, CollisionComponent* component,
                               PhysicsComponent* physics) override;
  // Lock: update lock, then the collidable list.
  void addCollidable(Collidable* collidable) override;
  void removeCollidable(Collidable* collidable) override;
  // Lock: own lock, then the world lock.
  PickInfo* pickAllWorldRay(const common::Vector3& origin, const common::Vector3& direction, float maxDistance,
                            const CollisionComponent::FilterInfo& filter, bool geometryPick, bool sort) override;
  // Lock: own lock, then the world lock, then the collidable's update lock.
  PickInfo* pickAllWorld(Collidable& collidable, const common::Transform& pose, bool geometryPick, bool sort) override;
  using DynamicsSystem::pickAllWorld;
  // Lock: running lock, then the world lock.
  void debugDraw() override;

  /// The Bullet world; null before the first update.
  btDiscreteDynamicsWorld* getDynamicsWorld() const { return m_world; }
  /// A PickInfo of the points that name a second component, or null when count is 0.
  PickInfo* getPickInfo(CollisionComponent::ContactPoint** points, unsigned int count, bool geometryPick);
  /// The world lock, for back-end objects that touch the world (constraint systems).
  common::Mutex& getWorldLock() { return m_worldLock; }

  /// Scrubs component from every contact record: it is being destroyed. The caller holds this
  /// system's own lock.
  void forgetComponent(CollisionComponent* component);

 protected:
  // DynamicsSystem
  void simulationStep(float seconds, HeldComponents& held) override;
  ConstraintSystem* createConstraintSystem() override;
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  friend class BulletContactCallbacks;

  void createWorld();
  /// Commits the constraints, updates, then steps the world with the callbacks' pre-step; false
  /// when the system does not run (the bounds are refreshed only).
  // Lock: own lock, then the world lock.
  bool stepWorld(float seconds, const common::List<StepCallbacks*>& callbacks);
  /// Puts the changed collidables into the world or takes them out; those still without a Bullet
  /// shape wait for a later update.
  void applyChangedCollidables();
  /// Drops the references the updates kept on the collidables they applied, outside the system's
  /// locks (the step calls it after its own lock): a collidable's last reference may carry its
  /// render component's, whose destruction takes locks that come before the system's.
  // Lock: update lock (to take the list), then none.
  void releaseAppliedCollidables();
  /// True when the object went in.
  bool enterWorld(BulletCollidable& collidable);
  void freeRecords();

  common::List<BulletCollidable*> m_changedCollidables;
  common::List<BulletCollidable*> m_waitingCollidables;
  /// Applied by an update, released after it (guarded by the update lock).
  common::List<BulletCollidable*> m_appliedCollidables;
  btBroadphaseInterface* m_broadphase = nullptr;
  btCollisionConfiguration* m_configuration = nullptr;
  btCollisionDispatcher* m_dispatcher = nullptr;
  btSequentialImpulseConstraintSolver* m_solver = nullptr;
  btDiscreteDynamicsWorld* m_world = nullptr;
  common::Mutex m_worldLock;
  std::unordered_set<ContactRecord*> m_records;  ///< guarded by the own lock
};

}  // namespace engine
}  // namespace orvane
