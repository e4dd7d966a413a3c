// PickDetails - holds the hit component for as long as the hit is kept.
#include "Engine/Collision/PickDetails.h"

#include "Engine/Collision/CollisionComponent.h"

namespace orvane {
namespace engine {

PickDetails::PickDetails(DynamicsSystem* dynamicsSystem, float distance, CollisionComponent* component,
                         unsigned int vbId, unsigned int faceId)
    : m_dynamicsSystem(dynamicsSystem),
      m_collisionComponent(component),
      m_distance(distance),
      m_vbId(vbId),
      m_faceId(faceId) {
  if (m_collisionComponent) m_collisionComponent->addReference();
}

PickDetails::~PickDetails() {
  if (m_collisionComponent) m_collisionComponent->removeReference();
}

}  // namespace engine
}  // namespace orvane
