// MouseMoveEvent - pointer motion and wheel.
#include "Engine/Event/MouseMoveEvent.h"

namespace orvane {
namespace engine {

MouseMoveEvent::MouseMoveEvent(const common::Vector3& position)
    : Event(TYPE_MOUSE_MOVED, EventCallbacks::TYPE_MOUSE), m_position(position) {}

}  // namespace engine
}  // namespace orvane
