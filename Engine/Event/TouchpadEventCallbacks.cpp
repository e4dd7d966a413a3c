// TouchpadEventCallbacks - routes touchpad gestures to their typed operations.
#include "Engine/Event/TouchpadEventCallbacks.h"

#include "Engine/Event/TouchpadEvent.h"

namespace orvane {
namespace engine {

// Turns a generic event of the touchpad category into a call on one of eight virtual gesture
// operations, picked by the event's type value. The constructor passes the category to the base
// class, and a subclass overrides the gestures it cares about.
TouchpadEventCallbacks::TouchpadEventCallbacks() : EventCallbacks(TYPE_TOUCHPAD) {}

void TouchpadEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    // The eight gestures share the class TouchpadEvent, so the cast is the same in each case and
    // only the operation differs. The static_cast makes no check at run time.
    case Event::TYPE_TOUCHPAD_ROTATE_CLOCKWISE:
      rotateClockwise(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_ROTATE_COUNTER_CLOCKWISE:
      rotateCounterClockwise(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_SCROLL_HORIZONTAL:
      scrollHorizontal(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_SCROLL_VERTICAL:
      scrollVertical(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_SWIPE_LEFT:
      swipeLeft(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_SWIPE_RIGHT:
      swipeRight(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_ZOOM_IN:
      zoomIn(listener, static_cast<TouchpadEvent*>(event));
      break;
    case Event::TYPE_TOUCHPAD_ZOOM_OUT:
      zoomOut(listener, static_cast<TouchpadEvent*>(event));
      break;
    // A type without a case is ignored, so a new gesture needs both a case here and an operation.
    default:
      break;
  }
}

// The empty defaults leave the event untouched, so a gesture without an override is not marked
// consumed here.
void TouchpadEventCallbacks::rotateClockwise(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::rotateCounterClockwise(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::scrollHorizontal(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::scrollVertical(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::swipeLeft(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::swipeRight(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::zoomIn(EventListener*, TouchpadEvent*) {}
void TouchpadEventCallbacks::zoomOut(EventListener*, TouchpadEvent*) {}

}  // namespace engine
}  // namespace orvane
