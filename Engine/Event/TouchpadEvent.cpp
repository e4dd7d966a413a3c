// TouchpadEvent - touchpad gesture.
#include "Engine/Event/TouchpadEvent.h"

namespace orvane {
namespace engine {

TouchpadEvent::TouchpadEvent(const Event::Type& type, const int& data)
    : Event(type, EventCallbacks::TYPE_TOUCHPAD), m_data(data) {}

}  // namespace engine
}  // namespace orvane
