// MouseButtonEvent - mouse button press or release.
#include "Engine/Event/MouseButtonEvent.h"

namespace orvane {
namespace engine {

MouseButtonEvent::MouseButtonEvent(Event::Type type, unsigned int buttonId)
    : Event(type, EventCallbacks::TYPE_MOUSE), m_buttonId(buttonId) {}

}  // namespace engine
}  // namespace orvane
