// BulletCollidable - the collidable of the Bullet system: its Bullet shape and object; updated and committed on the
// physics thread, a native mesh's hull delivered from the render thread.
#pragma once

#include "Engine/Collision/Collidable.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/World/ComponentListener.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Transform.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btVector3;

namespace orvane {
namespace engine {

class RenderComponent;
class WorldObject;

/// Owns its Bullet object and shape; by its destruction the system has taken the object out of
/// the world. A collidable without a Bullet shape (no shape and no render geometry, a cylinder, a
/// hull still being built) stays out of the world; its pending changes wait for the shape.
class BulletCollidable : public Collidable {
 public:
  /// Starts the hull of a native render mesh when the collision component joins its object.
  class BtOgreComponentListener : public ComponentListener {
   public:
    // ComponentListener
    /// Notes the object for the write-back and queues the hull job on the render thread without
    /// waiting for it.
    void componentAdded(Component* component) override;
    /// The object is leaving: no write-back reaches it any more.
    void componentRemoved(Component* component) override;
  };

  /// Render thread: builds the convex hull of the object's first OGRE entity and hands it over.
  class BtOgreUpdater : public RenderUpdater {
   public:
    BtOgreUpdater(RenderComponent& renderComponent, BulletCollidable& collidable, float worldScale);
    ~BtOgreUpdater() override;
    // RenderUpdater
    /// Deletes itself when done: nobody waits for it.
    void update() override;
    btCollisionShape* getResult() const { return m_result; }

   private:
    RenderComponent* m_renderComponent;
    BulletCollidable* m_collidable;  ///< held by one reference until the job ran
    float m_worldScale;
    btCollisionShape* m_result = nullptr;
  };

  BulletCollidable(const char* name, CollisionShape* shape, DynamicsSystem& system, CollisionComponent* component,
                   PhysicsComponent* physics);
  ~BulletCollidable() override;

  // Collidable
  /// Physics thread, after each step: a dynamic body's pose goes back to its world object.
  void commit() override;

  btCollisionObject* getCollisionObject() const { return m_collisionObject; }
  btCollisionShape* getBulletShape() const { return m_bulletShape; }
  void setBulletShape(btCollisionShape* shape) { m_bulletShape = shape; }
  /// Whether a hull is being built on the render thread.
  bool isAwaitingHull() const { return m_awaitingHull; }

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;
  // Collidable
  /// Clearing the component scrubs it from the system's contact records.
  void setCollisionComponent(CollisionComponent* component) override;

 private:
  void updateShape(const UpdateFlags& flags);
  void createObject();
  void updateMaterial();
  /// The flags of the motion type and response; a body that changes motion type in the world enters
  /// it again.
  void updateCollisionFlags();
  /// Out of the world and back in, as its motion type now is; under the world lock that every
  /// update runs in.
  void reenterWorld();
  /// The pushed world transform and scale; placing (creation, new shape) rather than following.
  void updateTransform(bool placing);
  void updateFilter();
  /// The body's pose into object's transform, relative to its parent; skipped for this step when
  /// the transform lock is busy, so that nothing waits while the write-back lock is held.
  void writeBack(WorldObject& object, const common::Transform& pose);
  /// The object the pose goes to, noted while the collision component is on it. Its removal waits
  /// for a write-back in progress, so the object outlives every write-back.
  // Lock: write-back lock.
  void setWriteBackObject(WorldObject* object);
  void updateMass();
  /// The body's inertia from its shape at the scale it has now.
  void updateInertia(btRigidBody& body);
  btVector3 localInertia() const;
  /// The Bullet shape of the collidable's shape type, or null.
  btCollisionShape* buildShape(RenderComponent* renderComponent);
  /// The render component noted when the collision component joined its object, or null.
  // Lock: shape lock.
  RenderComponent* findRenderComponent();
  /// Keeps a reference on it. Noted by the listener: looking it up inside an update would take the
  /// object's component-table lock, which comes before the component and collidable locks.
  // Lock: shape lock.
  void setRenderComponent(RenderComponent* component);
  /// Render thread: stores the hull unless one is there already.
  void deliverHull(btCollisionShape* hull);

  btCollisionObject* m_collisionObject = nullptr;
  btCollisionShape* m_bulletShape = nullptr;
  common::Mutex m_shapeLock;
  btCollisionShape* m_deliveredHull = nullptr;   ///< guarded by the shape lock
  RenderComponent* m_renderComponent = nullptr;  ///< guarded by the shape lock
  bool m_awaitingHull = false;
  common::Mutex m_writeBackLock;
  WorldObject* m_writeBackObject = nullptr;  ///< guarded by the write-back lock
  UpdateFlags m_deferredFlags;               ///< changes waiting for a Bullet shape
  float m_baseLinearSleepingThreshold = -1.0f;
  int m_appliedMotionType = -1;  ///< the motion type of the object's flags; none yet
};

}  // namespace engine
}  // namespace orvane
