// ConstraintEvent - a constraint was activated or destroyed; made on the physics thread, delivered on the render
// thread.
#pragma once

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

class MotionConstraint;

/// Types TYPE_CONSTRAINT_ACTIVATED and TYPE_CONSTRAINT_DESTROYED; constraint callbacks.
/// Holds a reference on its constraint, which stays alive until the event has been delivered.
class ConstraintEvent : public Event {
 public:
  ConstraintEvent(const Event::Type& type, MotionConstraint& constraint);
  ~ConstraintEvent() override;

  MotionConstraint& getConstraint() { return m_constraint; }

 private:
  MotionConstraint& m_constraint;
};

}  // namespace engine
}  // namespace orvane
