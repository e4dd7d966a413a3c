// CollisionComponent - makes a world object take part in collision, picking and physics; setters on any thread, the
// transform feed on the render thread, contacts read on the physics thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "Engine/World/Component.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class Collidable;
class CollisionShape;
class DynamicsSystem;
class EventListener;

/// Fronts exactly one collidable of one dynamics system and forwards its settings to it. Without a
/// collidable the forwarding setters do nothing and the getters answer defaults.
class CollisionComponent : public Component {
 public:
  enum MotionType {
    MOTION_TYPE_NONE = -1,
    MOTION_TYPE_STATIC = 0,     ///< choosing it sets the mass to 0
    MOTION_TYPE_DYNAMIC = 1,    ///< simulated; its pose is written back after every step
    MOTION_TYPE_KINEMATIC = 2,  ///< the default: follows its world object, never simulated
    NUM_MOTION_TYPES
  };

  /// Which collidables interact: two filters collide when each one's mask shares a bit with the
  /// other's group.
  struct FilterInfo {
    FilterInfo(unsigned short group, unsigned short mask) : group(group), mask(mask) {}
    FilterInfo& operator=(const FilterInfo&) = default;
    bool operator==(const FilterInfo& other) const { return group == other.group && mask == other.mask; }

    /// Symmetric.
    bool collidesWith(const FilterInfo& other) const { return (mask & other.group) && (other.mask & group); }
    bool isCollidable() const { return group && mask; }

    /// Presets, filled on first use (thread-safe) and only read afterwards.
    static const FilterInfo& NONE();
    static const FilterInfo& WORLD();
    static const FilterInfo& SELECTABLE();
    static const FilterInfo& SELECTOR();

    unsigned short group;  ///< the groups the owner belongs to, one bit each
    unsigned short mask;   ///< the groups the owner interacts with
  };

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

  /// Raises update flag 30 so that the first update pushes the world transform. Keeps a reference
  /// on the system, so that a component outliving its world can still leave the system safely.
  CollisionComponent(const char* name, DynamicsSystem& system);
  /// A component of no system, without a collidable: it only stands for an object in events and
  /// picks made outside a dynamics system.
  explicit CollisionComponent(const char* name);
  /// Takes the system out of its collidable under the system's own lock (which steps and queries
  /// hold), then drops the listener, the collidable and the system.
  ~CollisionComponent() override;

  // ReferenceObject
  // The count is kept here so that the physics thread can take a reference only while the
  // component is still counted (addReferenceIfCounted): a contact must never revive a component
  // whose last reference is gone.
  void addReference() const override;
  void removeReference() const override;
  int getReferenceCount() const override;

  /// Takes a reference unless the count is already 0; true when taken.
  bool addReferenceIfCounted() const;

  // Component
  /// The collidable counts this component as a live owner while it is live.
  void setLive(bool live) override;

  virtual void setMotionType(MotionType type);
  virtual void setFilterInfo(const FilterInfo& filter);
  virtual void setShape(CollisionShape& shape);
  virtual void setMargin(float margin);
  virtual void setContinuous(bool continuous);

  MotionType getMotionType() const;
  const FilterInfo& getFilterInfo() const;
  CollisionShape* getShape() const;
  float getMargin() const;
  bool isContinuous() const;

  /// Runs the component update with the world transform read first. The render thread, which has
  /// just brought the world data up to date in its frame, feeds the cached transform. A component
  /// joining the world feeds its object's transform composed with its parents': the world update
  /// itself (getWorldTransform) would take transform locks under the caller's component-table lock
  /// and raise flag 30 under this component's update lock. An object that joined after the render
  /// thread's world update has no cached transform yet: the first cached feed after joining is left
  /// out while the object's transform is still to be brought up to date.
  // Lock: update lock.
  void feedWorldTransform(bool cached = false);

  Collidable* getCollidable() const { return m_collidable; }
  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }
  /// Takes a reference on the new listener (when not null) and drops the one on the old one.
  void setEventListener(EventListener* listener);
  EventListener* getEventListener() const { return m_eventListener; }

 protected:
  // Component
  /// Whatever the bits: hands the world transform of feedWorldTransform to the collidable.
  void updateImpl(const UpdateFlags& flags) override;

  /// Keeps a reference on the new system and drops the one on the old one.
  void setDynamicsSystem(DynamicsSystem* system);
  /// Takes a reference on the new collidable (when not null) and drops the one on the old one.
  void setCollidable(Collidable* collidable);

 private:
  friend class Collidable;

  /// The object's transform carried by its parents' transforms (identity when detached).
  common::Transform composeWorldTransform() const;
  /// Whether the object's cached world transform is older than its transform (or was never made).
  bool isCachedWorldTransformStale() const;
  /// For the collidable's destructor: forgets it without touching its count.
  void forgetCollidable() { m_collidable = nullptr; }
  /// Clears the collidable's pointer to this component and takes it out of its system.
  // Lock: the system's own lock.
  void unlinkCollidable();

  DynamicsSystem* m_dynamicsSystem = nullptr;
  Collidable* m_collidable = nullptr;
  EventListener* m_eventListener = nullptr;
  common::Transform m_fedWorldTransform;  ///< guarded by the update lock
  std::atomic<bool> m_joining{false};     ///< fed on joining, not yet by the render thread
  mutable std::atomic<int> m_references{1};
};

}  // namespace engine
}  // namespace orvane
