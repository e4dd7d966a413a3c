// CollisionEvent - a contact point was added, removed or confirmed; made on the physics thread, delivered on the render
// thread.
#pragma once

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

/// Types TYPE_CONTACT_POINT_ADDED to TYPE_CONTACT_POINT_CONFIRMED; collision callbacks.
/// Keeps its own copy of the contact point (the physics thread's record may be gone by the next
/// frame, when the event is delivered) and a reference on the copy's two components, so that
/// neither is destroyed before the event.
class CollisionEvent : public Event {
 public:
  CollisionEvent(const Event::Type& type, CollisionComponent::ContactPoint& contactPoint);
  ~CollisionEvent() override;

  CollisionComponent::ContactPoint& getContactPoint() { return m_contactPoint; }

 private:
  CollisionComponent::ContactPoint m_contactPoint;
};

}  // namespace engine
}  // namespace orvane
