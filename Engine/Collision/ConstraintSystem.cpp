// ConstraintSystem - constraint list and its element update.
#include "Engine/Collision/ConstraintSystem.h"

#include "Engine/Collision/MotionConstraint.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

using common::List;

ConstraintSystem::ConstraintSystem(DynamicsSystem* system)
    : ComponentElement("", PhysicsManager::getElementManager()), m_dynamicsSystem(system) {
  // Every bit starts raised, so the first update treats all settings as changed.
  for (unsigned bit = 0; bit < NUM_FLAGS; ++bit) setUpdateFlag(bit);
}

ConstraintSystem::~ConstraintSystem() = default;

void ConstraintSystem::addConstraint(MotionConstraint* constraint) {
  // Lock: constraint list.
  auto list = List<MotionConstraint*>::getLockedPtr(&m_constraints);
  // List entry and child link change under one lock, so no other holder of it sees one without the
  // other.
  m_constraints.insert(constraint);
  addChildElement(*constraint);
}

void ConstraintSystem::removeConstraint(MotionConstraint* constraint) {
  // Lock: constraint list.
  auto list = List<MotionConstraint*>::getLockedPtr(&m_constraints);
  // Unlinks the child while the list entry still stands, the reverse of the order in
  // addConstraint.
  removeChildElement(*constraint);
  m_constraints.remove(constraint);
}

void ConstraintSystem::updateImpl(const UpdateFlags& flags) {
  // Lock: constraint list.
  auto list = List<MotionConstraint*>::getLockedPtr(&m_constraints);
  // The lock is held through the whole loop, so another thread's add or remove waits until each
  // constraint has been updated.
  for (MotionConstraint* constraint : m_constraints) constraint->update();
}

}  // namespace engine
}  // namespace orvane
