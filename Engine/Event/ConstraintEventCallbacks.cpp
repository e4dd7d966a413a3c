// ConstraintEventCallbacks - routes constraint events to their typed operations.
#include "Engine/Event/ConstraintEventCallbacks.h"

#include "Engine/Event/ConstraintEvent.h"

namespace orvane {
namespace engine {

ConstraintEventCallbacks::ConstraintEventCallbacks() : EventCallbacks(TYPE_CONSTRAINT) {}

void ConstraintEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    case Event::TYPE_CONSTRAINT_ACTIVATED:
      constraintActivated(listener, static_cast<ConstraintEvent*>(event));
      break;
    case Event::TYPE_CONSTRAINT_DESTROYED:
      constraintDestroyed(listener, static_cast<ConstraintEvent*>(event));
      break;
    default:
      break;
  }
}

void ConstraintEventCallbacks::constraintActivated(EventListener*, ConstraintEvent*) {}
void ConstraintEventCallbacks::constraintDestroyed(EventListener*, ConstraintEvent*) {}

}  // namespace engine
}  // namespace orvane
