// CollisionEvent - contact event with its own copy of the contact point.
#include "Engine/Event/CollisionEvent.h"

namespace orvane {
namespace engine {

CollisionEvent::CollisionEvent(const Event::Type& type, CollisionComponent::ContactPoint& contactPoint)
    : Event(type, EventCallbacks::TYPE_COLLISION), m_contactPoint(contactPoint) {
  if (m_contactPoint.componentA) m_contactPoint.componentA->addReference();
  if (m_contactPoint.componentB) m_contactPoint.componentB->addReference();
}

CollisionEvent::~CollisionEvent() {
  if (m_contactPoint.componentA) m_contactPoint.componentA->removeReference();
  if (m_contactPoint.componentB) m_contactPoint.componentB->removeReference();
}

}  // namespace engine
}  // namespace orvane
