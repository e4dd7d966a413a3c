// StylusButtonEvent - stylus button press or release.
#include "Engine/Event/StylusButtonEvent.h"

namespace orvane {
namespace engine {

StylusButtonEvent::StylusButtonEvent(const Event::Type& type, unsigned int buttonId)
    : Event(type, EventCallbacks::TYPE_STYLUS), m_buttonId(buttonId) {}

}  // namespace engine
}  // namespace orvane
