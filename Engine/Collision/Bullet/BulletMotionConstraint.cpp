// BulletMotionConstraint - the 6-DOF constraint, its frames and limits, and its events.
#include "Engine/Collision/Bullet/BulletMotionConstraint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "Engine/Collision/Bullet/BulletCollidable.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Event/ConstraintEvent.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

namespace {

// Converts component by component without scaling, so a caller passing a length in metres
// multiplies it first, as frameOf does.
btVector3 toBullet(const common::Vector3& v) { return btVector3(v.x, v.y, v.z); }

// Only the position is multiplied by the world scale; a rotation has no length and passes through
// unchanged. A pivot 0.1 m along x at scale 100 becomes a frame origin at 10 units.
btTransform frameOf(const common::Transform& pivot, float scale) {
  const common::Quaternion& q = pivot.getOrientation();
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBullet(pivot.getPosition() * scale));
}

// Without a default world or a dispatcher nothing is created or posted. Otherwise the reference
// that came with the new event is given up after the hand-over, so nothing here keeps the event
// alive.
void post(Event::Type type, MotionConstraint& constraint) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  EventDispatcher* dispatcher = world ? world->getEventDispatcher() : nullptr;
  if (!dispatcher) return;
  auto* event = new ConstraintEvent(type, constraint);
  dispatcher->postEvent(event);
  event->removeReference();
}

}  // namespace

BulletMotionConstraint::BulletMotionConstraint(const char* name, ConstraintSystem& system, PhysicsComponent& a,
                                               PhysicsComponent& b)
    : MotionConstraint(name, system, a, b) {}

// The pointer is still null when no update found two rigid bodies, and deleting null does nothing.
BulletMotionConstraint::~BulletMotionConstraint() { delete m_constraint; }

// Each link of the chain may be absent: no physics component, no Bullet collidable, no Bullet
// object built yet, or an object that is not a rigid body. All of them end in null, which
// updateImpl takes as a reason not to build.
btRigidBody* BulletMotionConstraint::bodyOf(PhysicsComponent* physics) {
  auto* collidable = physics ? dynamic_cast<BulletCollidable*>(physics->getCollidable()) : nullptr;
  btCollisionObject* object = collidable ? collidable->getCollisionObject() : nullptr;
  return object ? btRigidBody::upcast(object) : nullptr;
}

void BulletMotionConstraint::updateImpl(const UpdateFlags& flags) {
  // Lock: constraint lock.
  std::lock_guard<std::mutex> constraintLock(m_constraintLock);
  if (flags.test(CONSTRAINT_UPDATE_FLAG_CREATE) && !m_constraint) {
    btRigidBody* a = bodyOf(getPhysicsComponentA());
    btRigidBody* b = bodyOf(getPhysicsComponentB());
    // A constraint needs two rigid bodies; without them it is never built.
    if (!a || !b) return;
    // Both frames start as identity because the create flag also lets the pivot branch below run
    // in the same update. The final true makes Bullet measure the linear limits in the frame of
    // body A.
    m_constraint = new btGeneric6DofConstraint(*a, *b, btTransform::getIdentity(), btTransform::getIdentity(), true);
    // Bullet lets the applied impulse be read only from a constraint with feedback enabled, and
    // commit reads it.
    m_constraint->enableFeedback(true);
  }
  if (!m_constraint) return;
  const float scale = getConstraintSystem()->getDynamicsSystem()->getWorldScale();
  if (flags.test(CONSTRAINT_UPDATE_FLAG_PIVOTS) || flags.test(CONSTRAINT_UPDATE_FLAG_CREATE))
    m_constraint->setFrames(frameOf(getPivotA(), scale), frameOf(getPivotB(), scale));
  if (flags.test(CONSTRAINT_UPDATE_FLAG_MIN_POSITION)) m_constraint->setLinearLowerLimit(toBullet(getMinPosition()));
  if (flags.test(CONSTRAINT_UPDATE_FLAG_MAX_POSITION)) m_constraint->setLinearUpperLimit(toBullet(getMaxPosition()));
  if (flags.test(CONSTRAINT_UPDATE_FLAG_MIN_ROTATION))
    m_constraint->setAngularLowerLimit(toBullet(getMinRotation().computeEulerAngles()));
  if (flags.test(CONSTRAINT_UPDATE_FLAG_MAX_ROTATION))
    m_constraint->setAngularUpperLimit(toBullet(getMaxRotation().computeEulerAngles()));
}

void BulletMotionConstraint::commit() {
  // Lock: constraint lock.
  std::unique_lock<std::mutex> constraintLock(m_constraintLock);
  if (!m_constraint) return;
  // The impulse is signed by the direction of the load, so its magnitude is what gets compared
  // with the threshold. An impulse equal to the threshold does not break the constraint.
  const float impulse = std::fabs(m_constraint->getAppliedImpulse());
  if (getBreakingImpulseThreshold() < impulse) {
    // The lock is given up before removeReference, because dropping a last reference destroys this
    // object along with the mutex the lock would still have to release.
    constraintLock.unlock();
    post(Event::TYPE_CONSTRAINT_DESTROYED, *this);
    removeReference();
    return;
  }
  if (impulse > 0.0f) post(Event::TYPE_CONSTRAINT_ACTIVATED, *this);
}

}  // namespace engine
}  // namespace orvane
