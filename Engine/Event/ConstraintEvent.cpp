// ConstraintEvent - constraint event that keeps its constraint alive.
#include "Engine/Event/ConstraintEvent.h"

#include "Engine/Collision/MotionConstraint.h"

namespace orvane {
namespace engine {

ConstraintEvent::ConstraintEvent(const Event::Type& type, MotionConstraint& constraint)
    : Event(type, EventCallbacks::TYPE_CONSTRAINT), m_constraint(constraint) {
  m_constraint.addReference();
}

ConstraintEvent::~ConstraintEvent() { m_constraint.removeReference(); }

}  // namespace engine
}  // namespace orvane
