// BulletPickDetails - hit with its Bullet object.
#include "Engine/Collision/Bullet/BulletPickDetails.h"

namespace orvane {
namespace engine {

BulletPickDetails::BulletPickDetails(btCollisionObject* object, DynamicsSystem* system, float distance,
                                     CollisionComponent* component, unsigned int vbId, unsigned int faceId)
    : PickDetails(system, distance, component, vbId, faceId), m_collisionObject(object) {}

BulletPickDetails::~BulletPickDetails() = default;

}  // namespace engine
}  // namespace orvane
