// BulletMotionConstraint - a motion constraint as a Bullet 6-DOF constraint; set on any thread, updated and committed
// on the physics thread.
#pragma once

#include <mutex>

#include "Engine/Collision/MotionConstraint.h"

class btGeneric6DofConstraint;
class btRigidBody;

namespace orvane {
namespace engine {

/// Owns its Bullet constraint; by its destruction the constraint system has taken it out of the world.
class BulletMotionConstraint : public MotionConstraint {
 public:
  BulletMotionConstraint(const char* name, ConstraintSystem& system, PhysicsComponent& a, PhysicsComponent& b);
  ~BulletMotionConstraint() override;

  // MotionConstraint
  /// Posts constraint-activated (23) after a step that loaded it.
  // Lock: constraint lock.
  void commit() override;

  /// The rigid body of physics's collidable, or null.
  static btRigidBody* bodyOf(PhysicsComponent* physics);
  btGeneric6DofConstraint* getBulletConstraint() const { return m_constraint; }

 protected:
  // ComponentElement
  // Lock: constraint lock.
  void updateImpl(const UpdateFlags& flags) override;

 private:
  btGeneric6DofConstraint* m_constraint = nullptr;
  std::mutex m_constraintLock;
};

}  // namespace engine
}  // namespace orvane
