// Collidable - the back-end-neutral collision object of one dynamics system; setters on any thread, the transform feed
// on the render thread, updates and commits on the physics thread.
#pragma once

#include <atomic>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class CollisionShape;
class DynamicsSystem;
class PhysicsComponent;

/// Every setter stores its value and raises its update flag under the element's update lock; the
/// back end applies the flags in its element update, under the same lock. Getters do not lock.
/// Its element manager is the default world manager's physics manager, which queues nothing: the
/// dynamics system updates its collidables itself.
class Collidable : public ComponentElement {
 public:
  enum CollidableUpdateFlag {
    COLLIDABLE_UPDATE_FLAG_NONE = -1,
    COLLIDABLE_UPDATE_FLAG_CREATE = 0,           ///< construction only: create the back-end object
    COLLIDABLE_UPDATE_FLAG_MASS = 1,             ///< setMass; setMotionType with type 0
    COLLIDABLE_UPDATE_FLAG_SHAPE = 2,            ///< setShape, setMargin: rebuild the back-end shape
    COLLIDABLE_UPDATE_FLAG_FILTER = 3,           ///< setFilterInfo
    COLLIDABLE_UPDATE_FLAG_MOTION_TYPE = 4,      ///< setMotionType
    COLLIDABLE_UPDATE_FLAG_WORLD_TRANSFORM = 5,  ///< setRendererWorldTransform
    COLLIDABLE_UPDATE_FLAG_RESPONSE = 6,         ///< setResponseEnabled
    COLLIDABLE_UPDATE_FLAG_MATERIAL = 7,         ///< setFriction, setRestitution, setDamping, setContinuous
    NUM_COLLIDABLE_UPDATE_FLAGS
  };

  /// Takes a reference on a given shape; registers itself with the component (which takes the
  /// reference that keeps it) and the physics component. All 64 update flags are raised.
  Collidable(const char* name, CollisionShape* shape, DynamicsSystem& system, CollisionComponent* component,
             PhysicsComponent* physics);
  /// Takes a component still linked off its world object, and likewise the physics component.
  ~Collidable() override;

  virtual void setMotionType(CollisionComponent::MotionType type);
  virtual void setFilterInfo(const CollisionComponent::FilterInfo& filter);
  /// Takes the new reference before dropping the old one, so setting the held shape keeps it.
  virtual void setShape(CollisionShape& shape);
  virtual void setMargin(float margin);
  virtual void setContinuous(bool continuous);
  virtual void setMass(float mass);
  virtual void setFriction(float friction);
  virtual void setRestitution(float restitution);
  virtual void setDamping(float damping);
  virtual void setResponseEnabled(bool enabled);
  /// Physics thread, after each step: the back end writes the simulated pose back.
  virtual void commit() = 0;
  /// Render thread, once per frame.
  virtual void setRendererWorldTransform(const common::Transform& transform);

  const CollisionComponent::FilterInfo& getFilterInfo() const { return m_filter; }
  CollisionComponent* getCollisionComponent() const { return m_collisionComponent; }
  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }
  CollisionShape* getShape() const { return m_shape; }
  PhysicsComponent* getPhysicsComponent() const { return m_physicsComponent.load(); }
  CollisionComponent::MotionType getMotionType() const { return m_motionType.load(); }
  /// Metres.
  float getMargin() const { return m_margin; }
  float getMass() const { return m_mass; }
  float getFriction() const { return m_friction; }
  float getRestitution() const { return m_restitution; }
  float getDamping() const { return m_damping; }
  bool isContinuous() const { return m_continuous; }
  bool isResponseEnabled() const { return m_responseEnabled; }
  /// The last transform the render thread pushed.
  const common::Transform& getRendererWorldTransform() const { return m_rendererWorldTransform; }
  /// True while no dynamics system holds it in its collidable list; its contacts raise no events.
  bool isZombie() const { return m_zombie; }

 protected:
  friend class CollisionComponent;
  friend class DynamicsSystem;
  friend class PhysicsComponent;
  friend class PhysicsManager;

  virtual void setDynamicsSystem(DynamicsSystem* system) { m_dynamicsSystem = system; }
  virtual void setCollisionComponent(CollisionComponent* component) { m_collisionComponent = component; }
  virtual void setPhysicsComponent(PhysicsComponent* physics) { m_physicsComponent.store(physics); }
  // Lock: update lock.
  void setIsZombie(bool zombie);

 private:
  /// Under the update lock: runs store, raises bit.
  template <class Store>
  void change(unsigned bit, Store store);

  CollisionComponent::FilterInfo m_filter;
  CollisionComponent* m_collisionComponent;
  DynamicsSystem* m_dynamicsSystem;
  CollisionShape* m_shape;
  // Cleared by the body's destructor on any thread while the physics thread's commit reads it.
  std::atomic<PhysicsComponent*> m_physicsComponent;
  // Written under the update lock, read by the physics thread's commit without it.
  std::atomic<CollisionComponent::MotionType> m_motionType{CollisionComponent::MOTION_TYPE_KINEMATIC};
  float m_margin;
  float m_mass = 0.001f;
  float m_friction = 0.5f;
  float m_restitution = 0.0f;
  float m_damping = 0.25f;
  bool m_continuous = true;
  bool m_responseEnabled = true;
  common::Transform m_rendererWorldTransform;
  // Written under the update lock, read by contact callbacks on the physics thread without it.
  std::atomic<bool> m_zombie{true};
};

}  // namespace engine
}  // namespace orvane
