// CollisionEventCallbacks - routes contact events to their typed operations.
#include "Engine/Event/CollisionEventCallbacks.h"

#include "Engine/Event/CollisionEvent.h"

namespace orvane {
namespace engine {

CollisionEventCallbacks::CollisionEventCallbacks() : EventCallbacks(TYPE_COLLISION) {}

void CollisionEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    case Event::TYPE_CONTACT_POINT_ADDED:
      contactPointAdded(listener, static_cast<CollisionEvent*>(event));
      break;
    case Event::TYPE_CONTACT_POINT_REMOVED:
      contactPointRemoved(listener, static_cast<CollisionEvent*>(event));
      break;
    case Event::TYPE_CONTACT_POINT_CONFIRMED:
      contactPointConfirmed(listener, static_cast<CollisionEvent*>(event));
      break;
    default:
      break;
  }
}

void CollisionEventCallbacks::contactPointAdded(EventListener*, CollisionEvent*) {}
void CollisionEventCallbacks::contactPointRemoved(EventListener*, CollisionEvent*) {}
void CollisionEventCallbacks::contactPointConfirmed(EventListener*, CollisionEvent*) {}

}  // namespace engine
}  // namespace orvane
