// ConstraintSystem - the motion constraints of one dynamics system; constraints added on any thread, updated and
// committed on the physics thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/World/ComponentElement.h"

namespace orvane {
namespace engine {

class DynamicsSystem;
class MotionConstraint;
class PhysicsComponent;

/// A child element of its dynamics system: live while the system is; its constraints are its
/// children in turn. Its element manager is the default world manager's physics manager.
class ConstraintSystem : public ComponentElement {
 public:
  explicit ConstraintSystem(DynamicsSystem* system = nullptr);
  ~ConstraintSystem() override;

  /// A new constraint between the bodies of a and b, one reference for the caller, who adds it.
  virtual MotionConstraint* createConstraint(const char* name, PhysicsComponent& a, PhysicsComponent& b) = 0;
  // Lock: constraint list.
  virtual void addConstraint(MotionConstraint* constraint);
  virtual void removeConstraint(MotionConstraint* constraint);
  /// Physics thread, at the start of every step.
  virtual void commit() = 0;

  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }
  void setDynamicsSystem(DynamicsSystem* system) { m_dynamicsSystem = system; }
  unsigned int getNumConstraints() const { return m_constraints.getSize(); }

 protected:
  // ComponentElement
  /// Updates every constraint, whatever the bits.
  void updateImpl(const UpdateFlags& flags) override;

  common::List<MotionConstraint*>& getConstraints() { return m_constraints; }

 private:
  common::List<MotionConstraint*> m_constraints;
  DynamicsSystem* m_dynamicsSystem;
};

}  // namespace engine
}  // namespace orvane
