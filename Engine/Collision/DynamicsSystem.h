// DynamicsSystem - one simulation world: its collidables, constraint systems and step callbacks, and the picks;
// collidables added on any thread, frames on the render thread, steps on the physics thread, picks on the render
// thread.
#pragma once

#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionShape.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class Collidable;
class CollisionManager;
class ConstraintSystem;
class PhysicsComponent;
class PhysicsManager;
class PickDetails;
class PickInfo;
class StepCallbacks;
class WorldObject;

/// Abstract: a back end implements the collidables, the shape query and the step. Lengths enter
/// the back end's world multiplied by the world scale and come back divided by it.
/// Lock order: the collision manager's map lock, then the feed lock, then this system's own lock
/// (held by steps, the feed's collection and queries, and by a collision component's destructor
/// while it unlinks), then the element update lock, then the back end's world lock, then one of the
/// list locks, then a collidable's update lock. The update lock and the list locks are recursive:
/// removeCollidable runs inside the element update.
class DynamicsSystem : public ComponentElement {
 public:
  enum SystemUpdateFlag {
    SYSTEM_UPDATE_FLAG_NONE = -1,
    SYSTEM_UPDATE_FLAG_CREATE = 0,          ///< construction only: the back end builds its world
    SYSTEM_UPDATE_FLAG_GRAVITY = 1,         ///< setGravity
    SYSTEM_UPDATE_FLAG_COLLIDABLES = 2,     ///< addCollidable, removeCollidable
    SYSTEM_UPDATE_FLAG_STEP_CALLBACKS = 3,  ///< addStepCallbacks, removeStepCallbacks
    NUM_SYSTEM_UPDATE_FLAGS
  };

  /// Null managers mean the default world manager's.
  DynamicsSystem(const char* name, CollisionManager* collisionManager, PhysicsManager* physicsManager);
  /// Clears running, then the collidable list.
  ~DynamicsSystem() override;

  /// A new collidable of the back end, one reference for the caller.
  virtual Collidable* createCollidable(const char* name, CollisionShape* shape, CollisionComponent* component,
                                       PhysicsComponent* physics) = 0;
  /// Null in the base.
  virtual CollisionShape* createCollisionShape(CollisionShape::Type type);
  // Lock: update lock, then the collidable list.
  virtual void addCollidable(Collidable* collidable);
  /// The caller keeps a reference on collidable for the duration of the call.
  // Lock: update lock, then the collidable list.
  virtual void removeCollidable(Collidable* collidable);
  // Lock: collidable list.
  virtual bool contains(const Collidable* collidable);
  // Lock: constraint-system list.
  virtual void addConstraintSystem(ConstraintSystem& system);
  virtual void removeConstraintSystem(ConstraintSystem& system);
  // Lock: update lock, then the step-callbacks list.
  virtual void addStepCallbacks(StepCallbacks& callbacks);
  virtual void removeStepCallbacks(StepCallbacks& callbacks);

  /// Every hit along the ray, or null. Null in the base.
  virtual PickInfo* pickAllWorldRay(const common::Vector3& origin, const common::Vector3& direction, float maxDistance,
                                    const CollisionComponent::FilterInfo& filter, bool geometryPick, bool sort);
  /// What the collidable's shape touches at pose, or null; one reference for the caller.
  virtual PickInfo* pickAllWorld(Collidable& collidable, const common::Transform& pose, bool geometryPick,
                                 bool sort) = 0;
  /// Every hit of the collision shapes of root's hierarchy, nearest to point first (ties keep
  /// hierarchy order); a PickInfo(true) with one reference for the caller, never null.
  virtual PickInfo* pickAllWorld(WorldObject& root, bool geometryPick, bool sort, const common::Vector3& point);
  /// What shape touches at pose. A ray always gives a sorted geometry pick.
  virtual PickInfo* pickAllWorld(CollisionShape& shape, const common::Transform& pose,
                                 const CollisionComponent::FilterInfo& filter, bool geometryPick, bool sort);

  /// Nothing in the base; the debug configuration reports the call.
  virtual void debugDraw();
  // Lock: update lock.
  virtual void setGravity(const common::Vector3& gravity);
  /// Set before objects are added: it is read whenever a length crosses into the back end.
  virtual void setWorldScale(float scale) { m_worldScale = scale; }
  virtual void setStepSize(float seconds) { m_stepSize = seconds; }

  common::Vector3 getGravity() const { return m_gravity; }
  float getWorldScale() const { return m_worldScale; }
  float getStepSize() const { return m_stepSize; }
  // Lock: running lock.
  void setRunning(bool running);
  bool isRunning() const;

  /// Components a pass (a frame's feed, a step's write-back) holds one reference on each. The
  /// pass's caller releases them after the map lock: the last reference may go, and a component's
  /// destructor takes scene-graph locks, which come before the system's locks, and its event
  /// listener's, which come before the map lock.
  using HeldComponents = std::vector<CollisionComponent*>;
  static void releaseHeldComponents(HeldComponents& components);

  /// Render thread, once per frame: feeds each collidable its component's world transform. The
  /// components fed are appended to held.
  void newFrame(double time, double elapsed, HeldComponents& held);

  /// The first constraint system, created on first use.
  // Lock: constraint-system list.
  ConstraintSystem* getDefaultConstraintSystem();
  /// Null when index is not below the count.
  ConstraintSystem* getConstraintSystem(unsigned int index);
  unsigned int getNumConstraintSystems() const { return m_constraintSystems.getSize(); }

  CollisionManager* getCollisionManager() const { return m_collisionManager; }
  PhysicsManager* getPhysicsManager() const { return m_physicsManager; }
  /// Held by the render thread's transform feed; a component leaving its object waits on it, so
  /// no feed reads a component's object while it is being detached.
  common::Mutex& getFeedLock() { return m_feedLock; }

 protected:
  friend class PhysicsManager;

  /// Physics thread: one step of seconds. The components written back are appended to held.
  virtual void simulationStep(float seconds, HeldComponents& held) = 0;
  virtual ConstraintSystem* createConstraintSystem() = 0;

  // ComponentElement
  /// Initialises new step callbacks, drops collidables whose component is gone, updates the live
  /// collidables, then the live constraint systems.
  void updateImpl(const UpdateFlags& flags) override;

  /// Hits of one object's collision components (the traversal of pickAllWorld supplies the
  /// recursion over the hierarchy). Each hit in hits holds one reference.
  void getPickInfoRecursive(WorldObject& object, const common::Vector3& point, std::vector<PickDetails*>& hits,
                            bool geometryPick, bool sort);
  /// The component's hits at transform, measured from point, then those of its collision
  /// sub-components.
  void getCollisionComponentsRecursive(CollisionComponent& component, const common::Transform& transform,
                                       const common::Vector3& point, std::vector<PickDetails*>& hits, bool geometryPick,
                                       bool sort);

  /// Appends the components of the listed collidables that are still counted, one reference each.
  // Lock: own lock, then the collidable list.
  void collectComponents(HeldComponents& components);

  /// For back ends: the zombie flag of a collidable entering or leaving the list.
  static void setCollidableZombie(Collidable& collidable, bool zombie);

  common::List<StepCallbacks*>& getStepCallbacks() { return m_stepCallbacks; }
  common::List<ConstraintSystem*>& getConstraintSystems() { return m_constraintSystems; }
  common::List<Collidable*>& getCollidables() { return m_collidables; }

 private:
  common::List<StepCallbacks*> m_stepCallbacks;
  CollisionManager* m_collisionManager;
  PhysicsManager* m_physicsManager;
  common::List<ConstraintSystem*> m_constraintSystems;
  common::List<Collidable*> m_collidables;
  common::Vector3 m_gravity{0.0f, -10.0f, 0.0f};
  float m_worldScale = 100.0f;
  float m_stepSize = 1.0f / 120.0f;
  bool m_running = true;
  mutable common::Mutex m_runningLock;
  common::Mutex m_feedLock;
};

}  // namespace engine
}  // namespace orvane
