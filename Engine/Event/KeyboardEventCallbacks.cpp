// KeyboardEventCallbacks - routes keyboard events to their typed operations.
#include "Engine/Event/KeyboardEventCallbacks.h"

#include "Engine/Event/KeyboardEvent.h"

namespace orvane {
namespace engine {

KeyboardEventCallbacks::KeyboardEventCallbacks() : EventCallbacks(TYPE_KEYBOARD) {}

void KeyboardEventCallbacks::handleEvent(EventListener* listener, Event* event) {
  // The type value alone decides the class: a mismatch is the poster's error.
  switch (event->getType()) {
    case Event::TYPE_KEY_PRESSED:
      keyPress(listener, static_cast<KeyboardEvent*>(event));
      break;
    case Event::TYPE_KEY_RELEASED:
      keyRelease(listener, static_cast<KeyboardEvent*>(event));
      break;
    case Event::TYPE_CHARACTER:
      character(listener, static_cast<KeyboardEvent*>(event));
      break;
    default:
      break;
  }
}

void KeyboardEventCallbacks::keyPress(EventListener*, KeyboardEvent*) {}
void KeyboardEventCallbacks::keyRelease(EventListener*, KeyboardEvent*) {}
void KeyboardEventCallbacks::character(EventListener*, KeyboardEvent*) {}

}  // namespace engine
}  // namespace orvane
