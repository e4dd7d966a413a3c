// BulletConstraintSystem - constraints into and out of the Bullet world.
#include "Engine/Collision/Bullet/BulletConstraintSystem.h"

#include <btBulletDynamicsCommon.h>

#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/Bullet/BulletMotionConstraint.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::List;

// Moves joints between the engine's constraint list and the Bullet world. Adding or removing a
// constraint only queues it and updates the base list; the world changes later, when updateImpl
// drains the queue and flips each queued joint in or out. Bullet's user constraint id records
// which side a joint is on: -1 means outside the world.
BulletConstraintSystem::BulletConstraintSystem(BulletDynamicsSystem& system) : ConstraintSystem(&system) {}

BulletConstraintSystem::~BulletConstraintSystem() = default;

MotionConstraint* BulletConstraintSystem::createConstraint(const char* name, PhysicsComponent& a, PhysicsComponent& b) {
  if (!BulletMotionConstraint::bodyOf(&a) || !BulletMotionConstraint::bodyOf(&b)) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Need two rigid bodies for a MotionConstraint.");
    return nullptr;
  }
  return new BulletMotionConstraint(name, *this, a, b);
}

void BulletConstraintSystem::addConstraint(MotionConstraint* constraint) {
  {
    // Lock: changed list.
    auto list = List<BulletMotionConstraint*>::getLockedPtr(&m_changedConstraints);
    // Queued before the base list changes. No Bullet call is made here, so the caller needs no
    // world lock.
    m_changedConstraints.insert(static_cast<BulletMotionConstraint*>(constraint));
  }
  ConstraintSystem::addConstraint(constraint);
}

void BulletConstraintSystem::removeConstraint(MotionConstraint* constraint) {
  {
    // Lock: changed list.
    auto list = List<BulletMotionConstraint*>::getLockedPtr(&m_changedConstraints);
    m_changedConstraints.insert(static_cast<BulletMotionConstraint*>(constraint));
  }
  ConstraintSystem::removeConstraint(constraint);
}

void BulletConstraintSystem::commit() {
  // Lock: constraint list.
  auto list = List<MotionConstraint*>::getLockedPtr(&getConstraints());
  // Constraints that are not live are passed over and keep their last committed state.
  for (MotionConstraint* constraint : getConstraints())
    if (constraint->isLive()) constraint->commit();
}

void BulletConstraintSystem::updateImpl(const UpdateFlags& flags) {
  {
    // Lock: constraint list.
    auto list = List<MotionConstraint*>::getLockedPtr(&getConstraints());
    for (MotionConstraint* constraint : getConstraints()) constraint->updateImmediately();
  }
  auto* system = static_cast<BulletDynamicsSystem*>(getDynamicsSystem());
  btDiscreteDynamicsWorld* world = system->getDynamicsWorld();
  // Lock: changed list.
  auto list = List<BulletMotionConstraint*>::getLockedPtr(&m_changedConstraints);
  for (BulletMotionConstraint* constraint : m_changedConstraints) {
    // A constraint queued by its removal may no longer be in the list updated above, so it is
    // brought up to date here before its joint is read.
    constraint->updateImmediately();
    btGeneric6DofConstraint* bullet = constraint->getBulletConstraint();
    if (!bullet || !world) continue;
    // A new Bullet joint starts with id -1, so its first pass adds it and sets 1; the next queued
    // change finds 1 and takes it out again.
    if (bullet->getUserConstraintId() == -1) {
      bullet->setUserConstraintId(1);
      // False leaves collisions between the two joined bodies enabled.
      world->addConstraint(bullet, false);
      // The size follows the world scale: at scale 10 the joint is drawn with size 0.5.
      bullet->setDbgDrawSize(system->getWorldScale() * 0.05f);
    } else {
      bullet->setUserConstraintId(-1);
      world->removeConstraint(bullet);
    }
  }
  m_changedConstraints.clear();
}

}  // namespace engine
}  // namespace orvane
