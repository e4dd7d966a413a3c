// PickDetails - one hit of a pick: the object, how far and where; made on the render thread, read on any.
#pragma once

#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class CollisionComponent;
class DynamicsSystem;

/// Holds a reference on the hit component. The intersection point and normal are meaningful only
/// once set.
class PickDetails : public common::ReferenceObject {
 public:
  PickDetails(DynamicsSystem* dynamicsSystem, float distance, CollisionComponent* component, unsigned int vbId,
              unsigned int faceId);
  PickDetails(const PickDetails&) = delete;
  PickDetails& operator=(const PickDetails&) = delete;
  ~PickDetails() override;

  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }
  CollisionComponent* getCollisionComponent() const { return m_collisionComponent; }
  float getDistance() const { return m_distance; }
  void setDistance(float distance) { m_distance = distance; }
  unsigned int getVbId() const { return m_vbId; }
  unsigned int getFaceId() const { return m_faceId; }
  const common::Vector3& getIntersectionPoint() const { return m_intersectionPoint; }
  void setIntersectionPoint(const common::Vector3& point) { m_intersectionPoint = point; }
  const common::Vector3& getIntersectionNormal() const { return m_intersectionNormal; }
  void setIntersectionNormal(const common::Vector3& normal) { m_intersectionNormal = normal; }

  /// True when a is nearer than b.
  static bool isCloser(PickDetails* a, PickDetails* b) { return a->m_distance < b->m_distance; }

 private:
  DynamicsSystem* m_dynamicsSystem;
  CollisionComponent* m_collisionComponent;
  float m_distance;
  unsigned int m_vbId;
  unsigned int m_faceId;
  common::Vector3 m_intersectionPoint;
  common::Vector3 m_intersectionNormal;
};

}  // namespace engine
}  // namespace orvane
