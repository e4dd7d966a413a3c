// BulletPickDetails - a hit that also names the Bullet object hit; made and read on the picking thread.
#pragma once

#include "Engine/Collision/PickDetails.h"

class btCollisionObject;

namespace orvane {
namespace engine {

/// Offered to applications that query the Bullet world themselves; the system's own picks make
/// plain PickDetails.
class BulletPickDetails : public PickDetails {
 public:
  BulletPickDetails(btCollisionObject* object, DynamicsSystem* system, float distance, CollisionComponent* component,
                    unsigned int vbId, unsigned int faceId);
  ~BulletPickDetails() override;

  btCollisionObject* getCollisionObject() const { return m_collisionObject; }

 private:
  btCollisionObject* m_collisionObject;
};

}  // namespace engine
}  // namespace orvane
