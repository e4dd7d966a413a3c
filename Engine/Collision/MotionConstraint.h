// MotionConstraint - joins the bodies of two physics components within position and rotation limits around two pivot
// frames; set on any thread, made and committed on the physics thread, read by events on the render thread.
#pragma once

#include "Engine/World/ComponentElement.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class ConstraintSystem;
class PhysicsComponent;

/// Setters store under the element's update lock and raise their bit; a back end applies them.
/// Limits all zero hold the two bodies rigidly at the pivot frames. Its element manager is the
/// default world manager's physics manager; the name argument is not used (the element's name
/// stays empty).
class MotionConstraint : public ComponentElement {
 public:
  enum ConstraintUpdateFlag {
    CONSTRAINT_UPDATE_FLAG_NONE = -1,
    CONSTRAINT_UPDATE_FLAG_CREATE = 0,  ///< construction only
    CONSTRAINT_UPDATE_FLAG_MIN_POSITION = 1,
    CONSTRAINT_UPDATE_FLAG_MAX_POSITION = 2,
    CONSTRAINT_UPDATE_FLAG_MIN_ROTATION = 3,
    CONSTRAINT_UPDATE_FLAG_MAX_ROTATION = 4,
    CONSTRAINT_UPDATE_FLAG_PIVOTS = 5,
    NUM_CONSTRAINT_UPDATE_FLAGS
  };

  MotionConstraint(const char* name, ConstraintSystem& system, PhysicsComponent& a, PhysicsComponent& b);
  ~MotionConstraint() override;

  /// Physics thread: posts the events of the last step.
  virtual void commit() = 0;

  // Lock: update lock.
  void setMinPosition(const common::Vector3& position);
  void setMaxPosition(const common::Vector3& position);
  void setMinRotation(const common::Quaternion& rotation);
  void setMaxRotation(const common::Quaternion& rotation);
  /// The constraint's frame in body A's space.
  void setPivotA(const common::Transform& pivot);
  /// The constraint's frame in body B's space.
  void setPivotB(const common::Transform& pivot);

  const common::Vector3& getMinPosition() const { return m_minPosition; }
  const common::Vector3& getMaxPosition() const { return m_maxPosition; }
  const common::Quaternion& getMinRotation() const { return m_minRotation; }
  const common::Quaternion& getMaxRotation() const { return m_maxRotation; }
  const common::Transform& getPivotA() const { return m_pivotA; }
  const common::Transform& getPivotB() const { return m_pivotB; }
  PhysicsComponent* getPhysicsComponentA() const { return m_physicsComponentA; }
  PhysicsComponent* getPhysicsComponentB() const { return m_physicsComponentB; }
  ConstraintSystem* getConstraintSystem() const { return m_constraintSystem; }
  void setConstraintSystem(ConstraintSystem* system) { m_constraintSystem = system; }
  float getBreakingImpulseThreshold() const { return m_breakingImpulseThreshold; }

 private:
  /// Under the update lock: runs store, raises bit.
  template <class Store>
  void change(unsigned bit, Store store);

  PhysicsComponent* m_physicsComponentA;
  PhysicsComponent* m_physicsComponentB;
  float m_breakingImpulseThreshold;
  common::Vector3 m_minPosition = common::Vector3::ZERO;
  common::Vector3 m_maxPosition = common::Vector3::ZERO;
  common::Quaternion m_minRotation = common::Quaternion::IDENTITY;
  common::Quaternion m_maxRotation = common::Quaternion::IDENTITY;
  ConstraintSystem* m_constraintSystem;
  common::Transform m_pivotA;
  common::Transform m_pivotB;
};

}  // namespace engine
}  // namespace orvane
