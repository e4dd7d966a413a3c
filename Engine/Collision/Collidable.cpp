// Collidable - settings, their update flags and the links to the components.
#include "Engine/Collision/Collidable.h"

#include <mutex>

#include "Engine/Collision/CollisionShape.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

using common::Mutex;

// The margin starts at 0.04 divided by the world scale, so a scale of 2 gives 0.02. The shape, the
// component and the physics component may each be null.
Collidable::Collidable(const char* name, CollisionShape* shape, DynamicsSystem& system, CollisionComponent* component,
                       PhysicsComponent* physics)
    : ComponentElement(name, PhysicsManager::getElementManager()),
      m_filter(CollisionComponent::FilterInfo::WORLD()),
      m_collisionComponent(component),
      m_dynamicsSystem(&system),
      m_shape(shape),
      m_physicsComponent(physics),
      m_margin(0.04f / system.getWorldScale()) {
  if (m_shape) m_shape->addReference();
  // Raised without the update lock, which works because no component knows this object yet. With
  // every flag up, the first element update applies all the settings, not just those changed by a
  // setter.
  for (unsigned bit = 0; bit < NUM_FLAGS; ++bit) setUpdateFlag(bit);
  // Linking comes last, since from here on others can reach this object.
  if (component) component->setCollidable(this);
  if (physics) physics->setCollidable(this);
}

Collidable::~Collidable() {
  if (CollisionComponent* component = m_collisionComponent) {
    // The link is cleared before the component is called, so nothing that runs during its removal
    // can come back to this object through getCollisionComponent.
    m_collisionComponent = nullptr;
    component->forgetCollidable();
    if (WorldObject* object = component->getWorldObject()) object->removeComponent(component);
  }
  // Reads and clears the link in one atomic step, because the physics component may be clearing it
  // on another thread.
  if (PhysicsComponent* physics = m_physicsComponent.exchange(nullptr)) {
    physics->forgetCollidable();
    if (WorldObject* object = physics->getWorldObject()) object->removeComponent(physics);
  }
  if (m_shape) m_shape->removeReference();
}

// The value and its flag change under one lock, so an update holding that lock never finds the
// flag raised with the old value still in place.
template <class Store>
void Collidable::change(unsigned bit, Store store) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  store();
  setUpdateFlag(bit);
}

// Does not use change() because a static type alters two values that must appear together. With
// mass 5, switching to static leaves mass 0 and raises both flags; switching back does not restore
// the 5, so setMass has to follow.
void Collidable::setMotionType(CollisionComponent::MotionType type) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  m_motionType = type;
  setUpdateFlag(COLLIDABLE_UPDATE_FLAG_MOTION_TYPE);
  if (type != CollisionComponent::MOTION_TYPE_STATIC) return;
  m_mass = 0.0f;
  setUpdateFlag(COLLIDABLE_UPDATE_FLAG_MASS);
}

void Collidable::setFilterInfo(const CollisionComponent::FilterInfo& filter) {
  change(COLLIDABLE_UPDATE_FLAG_FILTER, [&] { m_filter = filter; });
}

// Takes a reference, so a shape can be replaced but not removed.
void Collidable::setShape(CollisionShape& shape) {
  change(COLLIDABLE_UPDATE_FLAG_SHAPE, [&] {
    shape.addReference();
    if (m_shape) m_shape->removeReference();
    m_shape = &shape;
  });
}

void Collidable::setMargin(float margin) {
  change(COLLIDABLE_UPDATE_FLAG_SHAPE, [&] { m_margin = margin; });
}

void Collidable::setContinuous(bool continuous) {
  change(COLLIDABLE_UPDATE_FLAG_MATERIAL, [&] { m_continuous = continuous; });
}

void Collidable::setMass(float mass) {
  change(COLLIDABLE_UPDATE_FLAG_MASS, [&] { m_mass = mass; });
}

void Collidable::setFriction(float friction) {
  change(COLLIDABLE_UPDATE_FLAG_MATERIAL, [&] { m_friction = friction; });
}

void Collidable::setRestitution(float restitution) {
  change(COLLIDABLE_UPDATE_FLAG_MATERIAL, [&] { m_restitution = restitution; });
}

void Collidable::setDamping(float damping) {
  change(COLLIDABLE_UPDATE_FLAG_MATERIAL, [&] { m_damping = damping; });
}

void Collidable::setResponseEnabled(bool enabled) {
  change(COLLIDABLE_UPDATE_FLAG_RESPONSE, [&] { m_responseEnabled = enabled; });
}

void Collidable::setRendererWorldTransform(const common::Transform& transform) {
  change(COLLIDABLE_UPDATE_FLAG_WORLD_TRANSFORM, [&] { m_rendererWorldTransform = transform; });
}

// Raises no flag: the value is read directly and there is nothing for the back end to apply.
void Collidable::setIsZombie(bool zombie) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  m_zombie = zombie;
}

}  // namespace engine
}  // namespace orvane
