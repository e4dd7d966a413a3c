// CollisionEvent - contact event with its own copy of the contact point.
#include "Engine/Event/CollisionEvent.h"

namespace orvane {
namespace engine {

CollisionEvent::CollisionEvent(const Event::Type& type, CollisionComponent::ContactPoint& contactPoint)
    : Event(type, EventCallbacks::TYPE_COLLISION), m_contactPoint(contactPoint) {}

}  // namespace engine
}  // namespace orvane
