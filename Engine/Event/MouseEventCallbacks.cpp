// MouseEventCallbacks - routes mouse events to their typed operations.
#include "Engine/Event/MouseEventCallbacks.h"

#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"

namespace orvane {
namespace engine {

MouseEventCallbacks::MouseEventCallbacks() : EventCallbacks(TYPE_MOUSE) {}

void MouseEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    case Event::TYPE_MOUSE_BUTTON_PRESSED:
      buttonPress(listener, static_cast<MouseButtonEvent*>(event));
      break;
    case Event::TYPE_MOUSE_BUTTON_RELEASED:
      buttonRelease(listener, static_cast<MouseButtonEvent*>(event));
      break;
    case Event::TYPE_MOUSE_MOVED:
      move(listener, static_cast<MouseMoveEvent*>(event));
      break;
    default:
      break;
  }
}

void MouseEventCallbacks::move(EventListener*, MouseMoveEvent*) {}
void MouseEventCallbacks::buttonPress(EventListener*, MouseButtonEvent*) {}
void MouseEventCallbacks::buttonRelease(EventListener*, MouseButtonEvent*) {}

}  // namespace engine
}  // namespace orvane
