// DynamicsSystem - collidable, constraint-system and step-callback lists, the element update and picking.
#include "Engine/Collision/DynamicsSystem.h"

#include <algorithm>
#include <mutex>

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Collision/StepCallbacks.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Error.h"

namespace orvane {
namespace engine {

using common::Error;
using common::List;
using common::Mutex;
using common::Transform;
using common::Vector3;

namespace {

CollisionManager* defaultCollisionManager() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  return world ? world->getCollisionManager() : nullptr;
}

PhysicsManager* defaultPhysicsManager() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  return world ? world->getPhysicsManager() : nullptr;
}

/// The given manager, the default world's, or an idle one without a world.
ComponentManager& elementManager(CollisionManager* given) {
  // The base class needs a reference, so a null result cannot be passed on: with no manager given
  // and no default world, the physics side's element manager stands in.
  if (CollisionManager* manager = given ? given : defaultCollisionManager()) return *manager;
  return PhysicsManager::getElementManager();
}

}  // namespace

// The element's manager and the two stored pointers are resolved separately. With null arguments
// and no default world the element still has a manager, while getCollisionManager and
// getPhysicsManager return null.
DynamicsSystem::DynamicsSystem(const char* name, CollisionManager* collisionManager, PhysicsManager* physicsManager)
    : ComponentElement(name, elementManager(collisionManager)),
      m_collisionManager(collisionManager ? collisionManager : defaultCollisionManager()),
      m_physicsManager(physicsManager ? physicsManager : defaultPhysicsManager()) {
  // The ranks belong to the lock order described at the class, so a new lock here needs its place
  // in that order too. The three lists share one rank; updateImpl lets go of one list's lock
  // before it takes the next.
  setRank(LockRank::DYNAMICS_SYSTEM);
  getUpdateLock().setRank(LockRank::DYNAMICS_UPDATE);
  m_feedLock.setRank(LockRank::DYNAMICS_FEED);
  m_runningLock.setRank(LockRank::DYNAMICS_RUNNING);
  m_stepCallbacks.setRank(LockRank::DYNAMICS_LISTS);
  m_constraintSystems.setRank(LockRank::DYNAMICS_LISTS);
  m_collidables.setRank(LockRank::DYNAMICS_LISTS);
  // Raises the create bit too, which no other method here raises. The step-callbacks bit is among
  // them, so callbacks added before the first update are initialised by it.
  for (unsigned bit = 0; bit < NUM_FLAGS; ++bit) setUpdateFlag(bit);
}

DynamicsSystem::~DynamicsSystem() {
  // Comes first, so a newFrame that starts from here on returns before it collects anything.
  setRunning(false);
  // Released after the list's lock: a collidable's destructor takes its object's locks.
  List<Collidable*> dropped;
  {
    // Lock: collidable list.
    auto collidables = List<Collidable*>::getLockedPtr(&m_collidables);
    // The copy keeps the collidables referenced past clear(). It is declared outside the inner
    // block, so its references go only when the destructor's body ends.
    dropped = m_collidables;
    m_collidables.clear();
  }
}

CollisionShape* DynamicsSystem::createCollisionShape(CollisionShape::Type type) {
  OV_CHECK(false, Error::CHECK_TYPE_PRECONDITION, "Unimplemented.");
  return nullptr;
}

void DynamicsSystem::addCollidable(Collidable* collidable) {
  // Lock: update lock, then the collidable list.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  {
    auto list = List<Collidable*>::getLockedPtr(&m_collidables);
    m_collidables.insert(collidable);
    // The first collidable makes the system live: going from 0 to 1 switches it on, going from 1
    // to 2 changes nothing. Done under the list lock, so the count and the live state agree.
    if (!isLive() && m_collidables.getSize() > 0) setLive(true);
  }
  // The list lock is gone but the update lock is still held, so another add or remove cannot slip
  // between the list change, the zombie flag and the update bit.
  setCollidableZombie(*collidable, false);
  setUpdateFlag(SYSTEM_UPDATE_FLAG_COLLIDABLES);
}

void DynamicsSystem::removeCollidable(Collidable* collidable) {
  // Lock: update lock, then the collidable list.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  {
    auto list = List<Collidable*>::getLockedPtr(&m_collidables);
    m_collidables.remove(collidable);
    // The mirror of addCollidable: going from 1 to 0 switches the system off, going from 2 to 1
    // leaves it live.
    if (isLive() && m_collidables.getSize() == 0) setLive(false);
  }
  // The list's reference is already gone here, which is why the caller must hold one of its own.
  setCollidableZombie(*collidable, true);
  setUpdateFlag(SYSTEM_UPDATE_FLAG_COLLIDABLES);
}

bool DynamicsSystem::contains(const Collidable* collidable) {
  // Lock: collidable list.
  auto list = List<Collidable*>::getLockedPtr(&m_collidables);
  // The cast only matches the list's element type, which is a pointer to non-const.
  return m_collidables.contains(const_cast<Collidable*>(collidable));
}

void DynamicsSystem::addConstraintSystem(ConstraintSystem& system) {
  // Lock: constraint-system list.
  auto list = List<ConstraintSystem*>::getLockedPtr(&m_constraintSystems);
  m_constraintSystems.insert(&system);
  // getDefaultConstraintSystem calls this with the list lock already held, so the lock must stay
  // recursive.
  addChildElement(system);
}

void DynamicsSystem::removeConstraintSystem(ConstraintSystem& system) {
  // Lock: constraint-system list.
  auto list = List<ConstraintSystem*>::getLockedPtr(&m_constraintSystems);
  // The child link goes first, while the list's reference still keeps the system alive.
  removeChildElement(system);
  m_constraintSystems.remove(&system);
}

void DynamicsSystem::addStepCallbacks(StepCallbacks& callbacks) {
  // Lock: update lock, then the step-callbacks list.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  {
    auto list = List<StepCallbacks*>::getLockedPtr(&m_stepCallbacks);
    m_stepCallbacks.insert(&callbacks);
  }
  // updateImpl looks for uninitialised callbacks only when this bit is set; without it new
  // callbacks would stay uninitialised.
  setUpdateFlag(SYSTEM_UPDATE_FLAG_STEP_CALLBACKS);
}

void DynamicsSystem::removeStepCallbacks(StepCallbacks& callbacks) {
  // Lock: update lock, then the step-callbacks list.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  {
    auto list = List<StepCallbacks*>::getLockedPtr(&m_stepCallbacks);
    m_stepCallbacks.remove(&callbacks);
  }
  setUpdateFlag(SYSTEM_UPDATE_FLAG_STEP_CALLBACKS);
}

PickInfo* DynamicsSystem::pickAllWorldRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                          const CollisionComponent::FilterInfo& filter, bool geometryPick, bool sort) {
  OV_CHECK(false, Error::CHECK_TYPE_PRECONDITION, "Unimplemented.");
  return nullptr;
}

PickInfo* DynamicsSystem::pickAllWorld(WorldObject& root, bool geometryPick, bool sort, const Vector3& point) {
  std::vector<PickDetails*> hits;
  // The traversal is a locked snapshot in pre-order: each object before its children.
  for (WorldObject* object : root.computeDepthFirstTraversal())
    getPickInfoRecursive(*object, point, hits, geometryPick, sort);
  // Distances were measured from point, so hits of different objects compare directly. Stable
  // sorting keeps traversal order for ties: 5, 2, 5 becomes 2, then the first 5, then the second.
  std::stable_sort(hits.begin(), hits.end(), PickDetails::isCloser);
  auto* info = new PickInfo(true);
  for (PickDetails* hit : hits) {
    info->addPickDetails(hit);
    // Gives back the reference that getCollisionComponentsRecursive took for hits. With no hits
    // the loop does nothing and info is returned empty.
    hit->removeReference();
  }
  return info;
}

PickInfo* DynamicsSystem::pickAllWorld(CollisionShape& shape, const Transform& pose,
                                       const CollisionComponent::FilterInfo& filter, bool geometryPick, bool sort) {
  if (shape.getType() == CollisionShape::TYPE_RAY) {
    // A ray runs along the pose's local negative Z. With no rotation, position (0, 0, 5) and
    // length 10, it ends at (0, 0, -5).
    const Vector3 direction = pose.getOrientation() * Vector3::NEGATIVE_UNIT_Z;
    const float length = static_cast<CollisionRay&>(shape).getLength();
    return pickAllWorldRay(pose.getPosition(), direction, length, filter, true, true);
  }
  // A temporary collidable carries the shape into the other overload. It has no component and no
  // physics, and is not added to this system's list here.
  Collidable* query = createCollidable("QueryShape", &shape, nullptr, nullptr);
  // Must precede the query, since the collidable overload has no filter parameter.
  query->setFilterInfo(filter);
  PickInfo* result = pickAllWorld(*query, pose, geometryPick, sort);
  query->removeReference();
  return result;
}

void DynamicsSystem::getPickInfoRecursive(WorldObject& object, const Vector3& point, std::vector<PickDetails*>& hits,
                                          bool geometryPick, bool sort) {
  // Read once, so all collision components of the object are tested at the same pose.
  const Transform transform = object.getWorldTransform();
  if (object.getNumComponents() == 0) return;
  for (Component* component : object.getComponents()) {
    if (component->getType() != Component::TYPE_COLLISION) continue;
    if (auto* collision = dynamic_cast<CollisionComponent*>(component))
      getCollisionComponentsRecursive(*collision, transform, point, hits, geometryPick, sort);
  }
}

void DynamicsSystem::getCollisionComponentsRecursive(CollisionComponent& component, const Transform& transform,
                                                     const Vector3& point, std::vector<PickDetails*>& hits,
                                                     bool geometryPick, bool sort) {
  // A component without a collidable adds no hits of its own, but its sub-components are still
  // visited below.
  if (Collidable* collidable = component.getCollidable()) {
    if (PickInfo* partial = pickAllWorld(*collidable, transform, geometryPick, sort)) {
      for (unsigned int i = 0; i < partial->numPickDetails(); ++i) {
        PickDetails* hit = partial->getPickDetails(i);
        // Replaces the distance the query stored with the one from point, which is what the final
        // sort compares. For point (0, 0, 0) and a hit at (3, 4, 0) it becomes 5.
        hit->setDistance(point.distance(hit->getIntersectionPoint()));
        // Taken before partial is released below, or the hit could be destroyed along with it.
        hit->addReference();
        hits.push_back(hit);
      }
      partial->removeReference();
    }
  }
  // Sub-components get the same transform as their parent; no offset is applied on the way down.
  for (unsigned int i = 0; i < component.getNumSubComponents(); ++i) {
    Component* sub = component.getSubComponent(i);
    if (sub->getType() != Component::TYPE_COLLISION) continue;
    if (auto* collision = dynamic_cast<CollisionComponent*>(sub))
      getCollisionComponentsRecursive(*collision, transform, point, hits, geometryPick, sort);
  }
}

void DynamicsSystem::debugDraw() { OV_CHECK(false, Error::CHECK_TYPE_PRECONDITION, "Unimplemented."); }

void DynamicsSystem::setGravity(const Vector3& gravity) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  // Value and bit change under one lock, so whoever holds the update lock sees both or neither.
  m_gravity = gravity;
  setUpdateFlag(SYSTEM_UPDATE_FLAG_GRAVITY);
}

void DynamicsSystem::setRunning(bool running) {
  // Lock: running lock.
  std::lock_guard<Mutex> runningLock(m_runningLock);
  m_running = running;
}

// Running has a lock of its own, so asking for it does not wait for an update or a step to finish.
bool DynamicsSystem::isRunning() const {
  // Lock: running lock.
  std::lock_guard<Mutex> runningLock(m_runningLock);
  return m_running;
}

void DynamicsSystem::releaseHeldComponents(HeldComponents& components) {
  for (CollisionComponent* component : components) component->removeReference();
  // Empties the vector so that a second call, or its reuse for the next pass, cannot release the
  // same references twice.
  components.clear();
}

void DynamicsSystem::newFrame(double time, double elapsed, HeldComponents& held) {
  // A stopped system feeds nothing and leaves held as it was.
  if (!isRunning()) return;
  // Reading a world transform takes world-object locks, which come before this system's locks:
  // the components are collected (each with a reference) first and fed afterwards.
  // Lock: feed lock.
  std::lock_guard<Mutex> feedLock(m_feedLock);
  // The caller may pass a vector that already holds components, which must not be fed again here.
  // With 3 present and 2 collected, only indices 3 and 4 are fed.
  const size_t first = held.size();
  collectComponents(held);
  // collectComponents has let go of its locks by now; only the feed lock remains, and it makes a
  // component leaving its object wait. The references stay in held for the caller to release.
  for (size_t i = first; i < held.size(); ++i) held[i]->feedWorldTransform(true);
}

void DynamicsSystem::collectComponents(HeldComponents& components) {
  // Lock: own lock (a component being destroyed waits), then the collidable list.
  std::lock_guard<DynamicsSystem> own(*this);
  auto list = List<Collidable*>::getLockedPtr(&m_collidables);
  components.reserve(components.size() + m_collidables.getSize());
  for (Collidable* collidable : m_collidables) {
    // May be null; updateImpl later drops such collidables. The own lock holds back a component's
    // destructor until the reference below has been taken or refused.
    CollisionComponent* component = collidable->getCollisionComponent();
    // A component whose last reference is gone is being destroyed: leave it alone.
    if (component && component->addReferenceIfCounted()) components.push_back(component);
  }
}

ConstraintSystem* DynamicsSystem::getDefaultConstraintSystem() {
  // Lock: constraint-system list.
  auto list = List<ConstraintSystem*>::getLockedPtr(&m_constraintSystems);
  // The lock is held from this check until the new system is listed, so two threads asking at once
  // cannot each create one.
  if (m_constraintSystems.getSize() > 0) return m_constraintSystems.get(0);
  ConstraintSystem* system = createConstraintSystem();
  addConstraintSystem(*system);
  // The list's reference keeps it for as long as this system lives.
  system->removeReference();
  // The caller gets no reference of its own, on this path or the one above.
  return system;
}

ConstraintSystem* DynamicsSystem::getConstraintSystem(unsigned int index) {
  // Lock: constraint-system list.
  auto list = List<ConstraintSystem*>::getLockedPtr(&m_constraintSystems);
  // Check and access share one lock, so the list cannot shrink between them. An empty list gives
  // null for every index.
  return index < m_constraintSystems.getSize() ? m_constraintSystems.get(index) : nullptr;
}

void DynamicsSystem::updateImpl(const UpdateFlags& flags) {
  {
    // Lock: step-callbacks list.
    auto list = List<StepCallbacks*>::getLockedPtr(&m_stepCallbacks);
    // The bit says only that the list changed, so each entry is still asked: with one new among
    // three, just that one is initialised.
    if (flags.test(SYSTEM_UPDATE_FLAG_STEP_CALLBACKS))
      for (StepCallbacks* callbacks : m_stepCallbacks)
        if (!callbacks->isInitialized()) callbacks->initialize();
  }
  {
    // Lock: collidable list (recursive: removeCollidable takes it again).
    auto list = List<Collidable*>::getLockedPtr(&m_collidables);
    // Walks by index because removal changes the list during the loop, and i moves on only past a
    // collidable that stays. In a list of three, dropping index 1 leaves two, and index 1 is
    // examined again so that the remaining one is not skipped.
    for (unsigned int i = 0; i < m_collidables.getSize();) {
      Collidable* collidable = m_collidables.get(i);
      if (!collidable->getCollisionComponent()) {
        // The call's own reference: the list's goes with the removal.
        collidable->addReference();
        // A virtual call, so a back end's override runs as well. It takes the update lock again,
        // raises the collidables bit, and switches the system off if this was the last collidable.
        removeCollidable(collidable);
        collidable->removeReference();
        continue;
      }
      // A collidable that is not live keeps its place in the list and is only passed over.
      if (collidable->isLive()) collidable->update();
      ++i;
    }
  }
  // Lock: constraint-system list.
  auto list = List<ConstraintSystem*>::getLockedPtr(&m_constraintSystems);
  // Comes last, so collidables without a component have left the list before any constraint is
  // updated.
  for (ConstraintSystem* system : m_constraintSystems)
    if (system->isLive()) system->update();
}

void DynamicsSystem::setCollidableZombie(Collidable& collidable, bool zombie) { collidable.setIsZombie(zombie); }

}  // namespace engine
}  // namespace orvane
