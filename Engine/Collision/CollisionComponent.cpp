// CollisionComponent - forwarding to the collidable, the transform feed and safe unlinking.
#include "Engine/Collision/CollisionComponent.h"

#include <mutex>

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Event/EventListener.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Error.h"

namespace orvane {
namespace engine {

using common::Error;

namespace {

/// The debug configuration reports a forwarding call on a component without a collidable.
void checkCollidable(const Collidable* collidable, const char* message) {
  // Only reports, so each caller still tests the pointer itself. The casts below keep the
  // parameters used where the check expands to nothing.
  OV_CHECK(collidable, Error::CHECK_TYPE_PRECONDITION, message);
  (void)collidable;
  (void)message;
}

}  // namespace

// The static is built on the first call and lives until the program ends, so the returned
// reference can be kept. The same holds for the three below.
const CollisionComponent::FilterInfo& CollisionComponent::FilterInfo::NONE() {
  static const FilterInfo filter(0, 0);
  return filter;
}

const CollisionComponent::FilterInfo& CollisionComponent::FilterInfo::WORLD() {
  static const FilterInfo filter(1, 0xFFFF);
  return filter;
}

// The second value lacks the bit of the first: 1 & 0xFFFE is 0, whereas 1 & 0xFFFF in WORLD is 1.
const CollisionComponent::FilterInfo& CollisionComponent::FilterInfo::SELECTABLE() {
  static const FilterInfo filter(1, 0xFFFE);
  return filter;
}

// Again its own bit is left out, as 2 & 0xFFFD is 0, but the bits of the other presets remain: 1 &
// 0xFFFD is 1 and 2 & 0xFFFE is 2.
const CollisionComponent::FilterInfo& CollisionComponent::FilterInfo::SELECTOR() {
  static const FilterInfo filter(2, 0xFFFD);
  return filter;
}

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

CollisionComponent::CollisionComponent(const char* name, DynamicsSystem& system)
    : Component(name, TYPE_COLLISION), m_dynamicsSystem(&system) {
  m_dynamicsSystem->addReference();
  // Lock: update lock, as for any flag.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  // Marks the transform as changed from the start, although nothing has moved yet.
  setUpdateFlag(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
}

CollisionComponent::CollisionComponent(const char* name) : Component(name, TYPE_COLLISION) {}

// The order matters. Unlinking comes first, so that if setCollidable(nullptr) drops the last
// reference, the destructor of the collidable finds no component and does not call back into this
// half-destroyed one. The system is released last because the collidable holds a plain pointer to
// it.
CollisionComponent::~CollisionComponent() {
  if (m_collidable) unlinkCollidable();
  setEventListener(nullptr);
  setCollidable(nullptr);
  if (m_dynamicsSystem) m_dynamicsSystem->removeReference();
}

// Clears the back link and takes the collidable out of its system, but keeps this component's
// reference, which holds the collidable alive during the call. Requires a collidable.
void CollisionComponent::unlinkCollidable() {
  DynamicsSystem* system = m_collidable->getDynamicsSystem();
  // Without a system there is no lock to take and no list to leave.
  if (!system) {
    m_collidable->setCollisionComponent(nullptr);
    return;
  }
  // Lock: the system's own lock; a step or a query in progress finishes before the unlinking.
  std::lock_guard<DynamicsSystem> own(*system);
  m_collidable->setCollisionComponent(nullptr);
  system->removeCollidable(m_collidable);
}

// The new reference is taken before the old one is dropped. Setting the system already held
// therefore goes from 1 to 2 and back to 1, instead of reaching 0 and destroying it.
void CollisionComponent::setDynamicsSystem(DynamicsSystem* system) {
  if (system) system->addReference();
  DynamicsSystem* previous = m_dynamicsSystem;
  m_dynamicsSystem = system;
  if (previous) previous->removeReference();
}

// Relaxed order is enough, since the caller must already hold a reference and adding one publishes
// no data.
void CollisionComponent::addReference() const { m_references.fetch_add(1, std::memory_order_relaxed); }

void CollisionComponent::removeReference() const {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // The acquire and release order makes the writes of other former holders visible before the
  // delete.
  if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int CollisionComponent::getReferenceCount() const { return m_references.load(std::memory_order_acquire); }

// Takes a reference only while the count is above 0, so an object whose deletion has begun is not
// revived. A failed exchange reloads count: if 2 was read and another thread drops it to 1, the
// next attempt tries 1 to 2.
bool CollisionComponent::addReferenceIfCounted() const {
  int count = m_references.load(std::memory_order_acquire);
  while (count > 0)
    if (m_references.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
  return false;
}

// The collidable keeps a count, not a flag, and repeated values are not filtered here, so each
// true needs one matching false.
void CollisionComponent::setLive(bool live) {
  if (m_collidable) {
    if (live)
      m_collidable->incrementLiveCount();
    else
      m_collidable->decrementLiveCount();
  }
  Component::setLive(live);
}

// Walks up the parents and multiplies each on the left, so an object A under B under C gives C *
// (B * A). It reads the current transforms, not the cached one, and returns identity without an
// object.
common::Transform CollisionComponent::composeWorldTransform() const {
  WorldObject* object = getWorldObject();
  if (!object) return common::Transform::IDENTITY;
  common::Transform transform = object->getTransform();
  for (const WorldObject* parent = object->getParent(); parent; parent = parent->getParent())
    transform = parent->getTransform() * transform;
  return transform;
}

// An uncached feed composes the transform and sets m_joining. The next cached feed clears it and
// is skipped if the cache is still stale, which would otherwise overwrite the fresh pose with an
// old one. Only that one feed can be skipped: a later cached feed finds m_joining false and goes
// through even if the object has changed again.
void CollisionComponent::feedWorldTransform(bool cached) {
  if (cached && m_joining.exchange(false) && isCachedWorldTransformStale()) return;
  if (!cached) m_joining = true;
  // Computed before the lock is taken, so the walk up the parents does not hold up other users of
  // the update lock.
  const common::Transform transform = cached ? getCachedWorldTransform() : composeWorldTransform();
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  m_fedWorldTransform = transform;
  updateImmediately();
}

bool CollisionComponent::isCachedWorldTransformStale() const {
  // The render thread's feed runs under the system's feed lock, which a leaving component takes
  // before it lets go of its object: the object outlives this look.
  WorldObject* object = getWorldObject();
  // Without an object nothing counts as stale, so the feed goes on with the cached transform.
  return object && object->isTransformChanged();
}

// Ignores the flags and passes on the last fed transform. The setter takes the collidable's update
// lock, so code holding that lock must not wait for this component's.
void CollisionComponent::updateImpl(const UpdateFlags& flags) {
  if (m_collidable) m_collidable->setRendererWorldTransform(m_fedWorldTransform);
}

// Unlike the setters below, it does not report a missing collidable. The value is then dropped,
// not kept for a later one.
void CollisionComponent::setMotionType(MotionType type) {
  if (m_collidable) m_collidable->setMotionType(type);
}

void CollisionComponent::setFilterInfo(const FilterInfo& filter) {
  checkCollidable(m_collidable, "Trying to set FilterInfo for a CollisionComponent without a Collidable.");
  if (m_collidable) m_collidable->setFilterInfo(filter);
}

void CollisionComponent::setShape(CollisionShape& shape) {
  checkCollidable(m_collidable, "Trying to set shape for a CollisionComponent without a Collidable.");
  if (m_collidable) m_collidable->setShape(shape);
}

void CollisionComponent::setMargin(float margin) {
  checkCollidable(m_collidable, "Trying to set margin for a CollisionComponent without a Collidable.");
  if (m_collidable) m_collidable->setMargin(margin);
}

void CollisionComponent::setContinuous(bool continuous) {
  checkCollidable(m_collidable,
                  "Trying to set continuous collision detection for a CollisionComponent without a Collidable.");
  if (m_collidable) m_collidable->setContinuous(continuous);
}

CollisionComponent::MotionType CollisionComponent::getMotionType() const {
  checkCollidable(m_collidable, "Trying to get MotionType for a CollisionComponent without a Collidable.");
  // The fallback is the same type a new collidable starts with.
  return m_collidable ? m_collidable->getMotionType() : MOTION_TYPE_KINEMATIC;
}

// The reference points into the collidable, or to the static NONE, and is read without a lock;
// copy it if the collidable may go away.
const CollisionComponent::FilterInfo& CollisionComponent::getFilterInfo() const {
  checkCollidable(m_collidable, "Trying to get FilterInfo for a CollisionComponent without a Collidable.");
  return m_collidable ? m_collidable->getFilterInfo() : FilterInfo::NONE();
}

CollisionShape* CollisionComponent::getShape() const {
  checkCollidable(m_collidable, "Trying to get shape for a CollisionComponent without a Collidable.");
  return m_collidable ? m_collidable->getShape() : nullptr;
}

// A missing collidable is not reported here and gives 0.
float CollisionComponent::getMargin() const { return m_collidable ? m_collidable->getMargin() : 0.0f; }

bool CollisionComponent::isContinuous() const {
  checkCollidable(m_collidable,
                  "Trying to check for continuous collision detection on a CollisionComponent without a Collidable.");
  return m_collidable ? m_collidable->isContinuous() : false;
}

// Exchanges only the counted pointer; the old collidable keeps its link back and its place in the
// system, so call unlinkCollidable first. If the last reference to a collidable still linked here
// is dropped, its destructor takes this component off its world object.
void CollisionComponent::setCollidable(Collidable* collidable) {
  if (collidable) collidable->addReference();
  Collidable* previous = m_collidable;
  m_collidable = collidable;
  if (previous) previous->removeReference();
}

// Accepts null to clear. The new listener is in place before the old one is released, so code run
// by that release does not find the old pointer here.
void CollisionComponent::setEventListener(EventListener* listener) {
  if (listener) listener->addReference();
  EventListener* previous = m_eventListener;
  m_eventListener = listener;
  if (previous) previous->removeReference();
}

}  // namespace engine
}  // namespace orvane
