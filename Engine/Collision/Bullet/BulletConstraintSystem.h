// BulletConstraintSystem - the constraint system of the Bullet system; constraints added on any thread, put into the
// world and committed on the physics thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Collision/ConstraintSystem.h"

namespace orvane {
namespace engine {

class BulletDynamicsSystem;
class BulletMotionConstraint;

/// Its element update runs inside the dynamics system's, under the world lock.
class BulletConstraintSystem : public ConstraintSystem {
 public:
  explicit BulletConstraintSystem(BulletDynamicsSystem& system);
  ~BulletConstraintSystem() override;

  // ConstraintSystem
  /// Null, logged, unless both bodies are rigid bodies of this system's world.
  MotionConstraint* createConstraint(const char* name, PhysicsComponent& a, PhysicsComponent& b) override;
  // Lock: changed list, then the constraint list.
  void addConstraint(MotionConstraint* constraint) override;
  void removeConstraint(MotionConstraint* constraint) override;
  void commit() override;

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  common::List<BulletMotionConstraint*> m_changedConstraints;
};

}  // namespace engine
}  // namespace orvane
