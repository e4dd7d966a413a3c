// PhysicsComponent - forwarding to the collidable.
#include "Engine/Physics/PhysicsComponent.h"

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionComponent.h"

namespace orvane {
namespace engine {

// The collision component is used only to find its collidable, which may be null; no reference to
// the component is kept.
PhysicsComponent::PhysicsComponent(const char* name, CollisionComponent& component)
    : Component(name, TYPE_PHYSICS), m_collidable(component.getCollidable()) {
  if (m_collidable) m_collidable->addReference();
}

PhysicsComponent::~PhysicsComponent() {
  if (!m_collidable) return;
  // The link back is cut before the reference is dropped, since dropping it may destroy the
  // collidable.
  m_collidable->setPhysicsComponent(nullptr);
  m_collidable->removeReference();
}

void PhysicsComponent::setCollidable(Collidable* collidable) {
  // The new reference is taken before the old one is dropped. If the same collidable is passed
  // again, its count goes from 1 to 2 and back to 1 without touching 0. Null just unlinks.
  if (collidable) collidable->addReference();
  Collidable* previous = m_collidable;
  m_collidable = collidable;
  if (previous) previous->removeReference();
}

void PhysicsComponent::setMass(float mass) {
  // Without a collidable the value is lost, not kept for one set later. The other setters do the
  // same.
  if (m_collidable) m_collidable->setMass(mass);
}

void PhysicsComponent::setFriction(float friction) {
  if (m_collidable) m_collidable->setFriction(friction);
}

void PhysicsComponent::setRestitution(float restitution) {
  if (m_collidable) m_collidable->setRestitution(restitution);
}

void PhysicsComponent::setDamping(float damping) {
  if (m_collidable) m_collidable->setDamping(damping);
}

void PhysicsComponent::setResponseEnabled(bool enabled) {
  if (m_collidable) m_collidable->setResponseEnabled(enabled);
}

// A 0 can also mean that there is no collidable; getCollidable() tells the two apart.
float PhysicsComponent::getMass() const { return m_collidable ? m_collidable->getMass() : 0.0f; }

float PhysicsComponent::getFriction() const { return m_collidable ? m_collidable->getFriction() : 0.0f; }

float PhysicsComponent::getRestitution() const { return m_collidable ? m_collidable->getRestitution() : 0.0f; }

float PhysicsComponent::getDamping() const { return m_collidable ? m_collidable->getDamping() : 0.0f; }

bool PhysicsComponent::isResponseEnabled() const { return m_collidable ? m_collidable->isResponseEnabled() : false; }

}  // namespace engine
}  // namespace orvane
