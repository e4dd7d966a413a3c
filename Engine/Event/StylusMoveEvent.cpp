// StylusMoveEvent - stylus pose.
#include "Engine/Event/StylusMoveEvent.h"

namespace orvane {
namespace engine {

StylusMoveEvent::StylusMoveEvent(const common::Vector3& position, const common::Quaternion& orientation)
    : Event(TYPE_STYLUS_MOVED, EventCallbacks::TYPE_STYLUS), m_position(position), m_orientation(orientation) {}

}  // namespace engine
}  // namespace orvane
