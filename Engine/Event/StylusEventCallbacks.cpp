// StylusEventCallbacks - routes stylus events to their typed operations.
#include "Engine/Event/StylusEventCallbacks.h"

#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"

namespace orvane {
namespace engine {

// Turns a generic event of the stylus category into a call on one of six virtual operations,
// picked by the event's type value and given the event cast to its concrete class. The constructor
// passes the category to the base class. A subclass overrides the operations it wants; the others
// fall through to the empty bodies at the end.
StylusEventCallbacks::StylusEventCallbacks() : EventCallbacks(TYPE_STYLUS) {}

void StylusEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    case Event::TYPE_STYLUS_BUTTON_PRESSED:
      buttonPress(listener, static_cast<StylusButtonEvent*>(event));
      break;
    case Event::TYPE_STYLUS_BUTTON_RELEASED:
      buttonRelease(listener, static_cast<StylusButtonEvent*>(event));
      break;
    case Event::TYPE_STYLUS_MOVED:
      move(listener, static_cast<StylusMoveEvent*>(event));
      break;
    // Enter, exit and intersect share StylusPickEvent, so the type value alone separates them.
    case Event::TYPE_STYLUS_ENTERED:
      enter(listener, static_cast<StylusPickEvent*>(event));
      break;
    case Event::TYPE_STYLUS_EXITED:
      exit(listener, static_cast<StylusPickEvent*>(event));
      break;
    case Event::TYPE_STYLUS_INTERSECTS:
      intersect(listener, static_cast<StylusPickEvent*>(event));
      break;
    // A type without a case is dropped silently, so a new stylus event needs a case here.
    default:
      break;
  }
}

void StylusEventCallbacks::move(EventListener*, StylusMoveEvent*) {}
void StylusEventCallbacks::buttonPress(EventListener*, StylusButtonEvent*) {}
void StylusEventCallbacks::buttonRelease(EventListener*, StylusButtonEvent*) {}
void StylusEventCallbacks::enter(EventListener*, StylusPickEvent*) {}
void StylusEventCallbacks::exit(EventListener*, StylusPickEvent*) {}
void StylusEventCallbacks::intersect(EventListener*, StylusPickEvent*) {}

}  // namespace engine
}  // namespace orvane
