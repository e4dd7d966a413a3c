// BulletTestWorld - an explicit-mode world with the Bullet system, its physics thread paused so that the test steps
// it, objects with collision shapes, and a recorder of collision and constraint events; test thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Collision/Bullet/BulletCollidable.h"
#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/CollisionEvent.h"
#include "Engine/Event/CollisionEventCallbacks.h"
#include "Engine/Event/ConstraintEvent.h"
#include "Engine/Event/ConstraintEventCallbacks.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace testing {

/// The types of the collision and constraint events delivered, in order.
class EventRecorder : public engine::CollisionEventCallbacks {
 public:
  // Holds its owner by plain reference and stores nothing itself, so contact and constraint events
  // end up in one list in the order they were delivered. The owner has to outlive it.
  class Constraints : public engine::ConstraintEventCallbacks {
   public:
    explicit Constraints(EventRecorder& owner) : m_owner(owner) {}
    // ConstraintEventCallbacks
    void constraintActivated(engine::EventListener*, engine::ConstraintEvent* event) override {
      m_owner.record(event->getType());
    }
    void constraintDestroyed(engine::EventListener*, engine::ConstraintEvent* event) override {
      m_owner.record(event->getType());
    }

   private:
    EventRecorder& m_owner;
  };

  // CollisionEventCallbacks
  void contactPointAdded(engine::EventListener*, engine::CollisionEvent* event) override { record(event->getType()); }
  void contactPointRemoved(engine::EventListener*, engine::CollisionEvent* event) override { record(event->getType()); }
  void contactPointConfirmed(engine::EventListener*, engine::CollisionEvent* event) override {
    record(event->getType());
  }

  // Appends under the lock, so a callback and take() may run on different threads without tearing
  // the vector.
  void record(int type) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_types.push_back(type);
  }
  // Hands over everything recorded so far and leaves the list empty. If types 3 and 5 were
  // delivered, the first call returns {3, 5} and a second call with no event in between returns
  // {}. Call it once before the action under test to drop events from the setup.
  std::vector<int> take() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<int> types;
    types.swap(m_types);
    return types;
  }

 private:
  std::mutex m_lock;
  std::vector<int> m_types;
};

class BulletTestWorld {
 public:
  // The time passed to one physics iteration; step(120) adds up to 120 * 1/120 = 1.0.
  static constexpr float STEP = 1.0f / 120.0f;

  BulletTestWorld()
      : world(std::make_unique<engine::WorldManager>("BulletTest", engine::Renderer::RENDER_IMPL_NULL, false,
                                                     engine::AudioManager::IMPLEMENTATION_NONE)) {
    world->getPhysicsManager()->setRunning(false);
    // The cast is unchecked, so the type name in the string and the type in the cast have to be
    // changed together.
    system = static_cast<engine::BulletDynamicsSystem*>(
        world->getCollisionManager()->getDynamicsSystem("orvane::engine::BulletDynamicsSystem"));
    listener.reset(new engine::EventListener);
    // The recorder has to exist before the next line, which binds a reference to it.
    recorder.reset(new EventRecorder);
    constraints.reset(new EventRecorder::Constraints(*recorder));
    listener->addEventCallbacks(recorder.get());
    listener->addEventCallbacks(constraints.get());
    world->getEventDispatcher()->addSubscriber(listener.get(), engine::EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  }
  // Takes the objects out while the world, the listener and the Refs in the list are all still
  // there; the members are destroyed only after this body.
  ~BulletTestWorld() {
    for (auto& object : objects) world->removeWorldObject(object.get());
  }

  /// A root object at position with a collision component of shape (null: none) and, for a
  /// body, a physics component; not yet in the world.
  engine::WorldObject* make(const char* name, engine::CollisionShape* shape, const common::Vector3& position,
                            engine::CollisionComponent::MotionType type, bool body,
                            const common::Vector3& scale = common::Vector3::UNIT_SCALE) {
    Ref<engine::WorldObject> object(new engine::WorldObject(name));
    object->setTransform(common::Transform(position, scale));
    // The collision component comes first because the physics component is created from it.
    // Creating it on this system is also what makes the cast in collidableOf valid.
    Ref<engine::CollisionComponent> collision(world->getCollisionManager()->createComponent(name, *system));
    // With a null shape the component keeps whatever shape it was created with; no setter is
    // called.
    if (shape) collision->setShape(*shape);
    // A static type also sets the mass of the collidable to 0, so a test that wants another mass
    // must set it after this call.
    collision->setMotionType(type);
    if (body) {
      Ref<engine::PhysicsComponent> physics(world->getPhysicsManager()->createComponent(name, *collision));
      object->addComponent(physics.get());
    }
    object->addComponent(collision.get());
    objects.push_back(std::move(object));
    // The local Ref was moved from, so the pointer is taken from the list. It is borrowed: the
    // list keeps the object alive, and growth of the vector moves the Refs, not the objects they
    // point to.
    return objects.back().get();
  }
  /// make, then into the world.
  engine::WorldObject* add(const char* name, engine::CollisionShape* shape, const common::Vector3& position,
                           engine::CollisionComponent::MotionType type, bool body,
                           const common::Vector3& scale = common::Vector3::UNIT_SCALE) {
    engine::WorldObject* object = make(name, shape, position, type, body, scale);
    world->addWorldObject(object);
    return object;
  }
  static engine::CollisionComponent* collisionOf(engine::WorldObject* object) {
    return static_cast<engine::CollisionComponent*>(object->getComponent(engine::Component::TYPE_COLLISION));
  }
  // Dereferences the collision component, so the object must have one, as objects from make do.
  static engine::BulletCollidable* collidableOf(engine::WorldObject* object) {
    return static_cast<engine::BulletCollidable*>(collisionOf(object)->getCollidable());
  }
  // Runs whole iterations of STEP one after another and runs no frame in between; step(0) does
  // nothing. A test that needs a frame after the steps calls frame() itself.
  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world->getPhysicsManager()->processOneIteration(STEP);
  }
  /// One explicit frame: events delivered, transforms fed.
  void frame() { world->executeFrame(); }

  // Declared first and so destroyed last: the objects go first, then the constraints callbacks,
  // the recorder and the listener, each while the world still exists. Constraints refers to the
  // recorder, so keep it declared after it.
  std::unique_ptr<engine::WorldManager> world;
  // Borrowed from the world's collision manager, not owned here.
  engine::BulletDynamicsSystem* system = nullptr;
  Ref<engine::EventListener> listener;
  Ref<EventRecorder> recorder;
  Ref<EventRecorder::Constraints> constraints;
  std::vector<Ref<engine::WorldObject>> objects;
};

}  // namespace testing
}  // namespace orvane
