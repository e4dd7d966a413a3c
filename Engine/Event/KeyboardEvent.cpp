// KeyboardEvent - key press or release.
#include "Engine/Event/KeyboardEvent.h"

namespace orvane {
namespace engine {

KeyboardEvent::KeyboardEvent(const Event::Type& type, unsigned int keyCode)
    : Event(type, EventCallbacks::TYPE_KEYBOARD), m_keyCode(keyCode) {}

}  // namespace engine
}  // namespace orvane
