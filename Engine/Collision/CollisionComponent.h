// CollisionComponent - makes a world object take part in collision and picking; its listener is notified on the render
// thread.
#pragma once

#include <cstdint>

#include "Engine/World/Component.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class DynamicsSystem;
class EventListener;

/// So far only what the event system reads: the contact record that collision events carry and
/// the listener that stands for the object when stylus pick events are delivered. The collidable,
/// the dynamics system's part and the forwarding setters come with the collision subsystem.
class CollisionComponent : public Component {
 public:
  /// One contact between two objects. The units of position and distance depend on the producer.
  struct ContactPoint {
    ContactPoint(CollisionComponent* componentA, uint32_t partIdA, uint32_t indexA, CollisionComponent* componentB,
                 uint32_t partIdB, uint32_t indexB, const common::Vector3& position, const common::Vector3& normal,
                 float distance, float combinedFriction, float combinedRestitution);
    ContactPoint(const ContactPoint&) = default;
    ContactPoint& operator=(const ContactPoint&) = default;

    /// True when a is nearer than b.
    static bool isCloser(ContactPoint* a, ContactPoint* b) { return a->distance < b->distance; }

    CollisionComponent* componentA;  ///< may be null
    uint32_t partIdA;                ///< part index on the first object's shape
    uint32_t indexA;                 ///< triangle or child-shape index on the first object's shape
    CollisionComponent* componentB;
    uint32_t partIdB;
    uint32_t indexB;
    common::Vector3 position;
    common::Vector3 normal;  ///< on the second object
    float distance;          ///< negative while penetrating
    float combinedFriction;
    float combinedRestitution;
  };

  /// A component of type TYPE_COLLISION without a dynamics system or a listener yet.
  explicit CollisionComponent(const char* name);
  /// Drops the listener.
  ~CollisionComponent() override;

  /// Takes a reference on the new listener (when not null) and drops the one on the old one.
  void setEventListener(EventListener* listener);
  EventListener* getEventListener() const { return m_eventListener; }
  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }

 private:
  DynamicsSystem* m_dynamicsSystem = nullptr;
  EventListener* m_eventListener = nullptr;
};

}  // namespace engine
}  // namespace orvane
