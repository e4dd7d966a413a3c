// CollisionComponent - contact record and the pick listener of a collision component.
#include "Engine/Collision/CollisionComponent.h"

#include "Engine/Event/EventListener.h"

namespace orvane {
namespace engine {

CollisionComponent::ContactPoint::ContactPoint(CollisionComponent* componentA, uint32_t partIdA, uint32_t indexA,
                                               CollisionComponent* componentB, uint32_t partIdB, uint32_t indexB,
                                               const common::Vector3& position, const common::Vector3& normal,
                                               float distance, float combinedFriction, float combinedRestitution)
    : componentA(componentA),
      partIdA(partIdA),
      indexA(indexA),
      componentB(componentB),
      partIdB(partIdB),
      indexB(indexB),
      position(position),
      normal(normal),
      distance(distance),
      combinedFriction(combinedFriction),
      combinedRestitution(combinedRestitution) {}

CollisionComponent::CollisionComponent(const char* name) : Component(name, TYPE_COLLISION) {}

CollisionComponent::~CollisionComponent() { setEventListener(nullptr); }

void CollisionComponent::setEventListener(EventListener* listener) {
  if (listener) listener->addReference();
  EventListener* previous = m_eventListener;
  m_eventListener = listener;
  if (previous) previous->removeReference();
}

}  // namespace engine
}  // namespace orvane
