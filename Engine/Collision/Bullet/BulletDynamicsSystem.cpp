// BulletDynamicsSystem - the Bullet world, its element update, the step, contact callbacks and queries.
#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <mutex>

#include "Engine/Collision/Bullet/BulletCollidable.h"
#include "Engine/Collision/Bullet/BulletConstraintSystem.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Collision/StepCallbacks.h"
#include "Engine/Event/CollisionEvent.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::List;
using common::Log;
using common::Mutex;
using common::Transform;
using common::Vector3;
using ContactPoint = CollisionComponent::ContactPoint;

namespace {

// Keeps a Bullet world in step with the engine. Added and removed collidables are queued, and the
// element update brings the world into line with the list. A step commits the constraints, runs
// that update and advances Bullet, then writes poses back once the system's own lock is released.
// Contact callbacks turn Bullet's manifold points into events through records that the system
// tracks until the contact ends. The own lock is taken before the world lock, and lengths are
// multiplied by the world scale on the way into the world.
const uint32_t NO_SHAPE_INFO = 0x7FFFFFFF;

// Converts the components only. Callers multiply positions and lengths by the world scale
// themselves, while normals stay unit vectors.
btVector3 toBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 fromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// The user pointer is a void pointer, so it must have been stored as exactly a BulletCollidable.
// An object without one gives null, which the callers check for.
BulletCollidable* collidableOf(const btCollisionObject* object) {
  return object ? static_cast<BulletCollidable*>(object->getUserPointer()) : nullptr;
}

}  // namespace

/// A contact of two collidables, kept in the manifold point's user data until Bullet destroys it.
struct BulletDynamicsSystem::ContactRecord {
  // The components in it are not kept alive by the record: forgetComponent nulls them when they
  // go, and post takes references before using them.
  ContactPoint point;
  // Bullet hands the destroyed callback nothing but the record, so the record has to name the
  // system whose list it must leave.
  BulletDynamicsSystem* system;
};

/// Bullet's global contact callbacks, turned into collision events.
class BulletContactCallbacks {
 public:
  static bool added(btManifoldPoint& cp, const btCollisionObjectWrapper* wrapA, int partIdA, int indexA,
                    const btCollisionObjectWrapper* wrapB, int partIdB, int indexB);
  static bool processed(btManifoldPoint& cp, void* bodyA, void* bodyB);
  static bool destroyed(void* userPersistentData);

  // Bullet has a single process-wide set of these pointers. The callbacks therefore find their
  // system through the collidable or the record, not through any state of their own.
  static void install() {
    gContactAddedCallback = added;
    gContactProcessedCallback = processed;
    gContactDestroyedCallback = destroyed;
  }
  static void clear() {
    gContactAddedCallback = nullptr;
    gContactProcessedCallback = nullptr;
    gContactDestroyedCallback = nullptr;
  }

 private:
  /// Posts an event of type about record's point when both components are still counted, neither
  /// collidable is a zombie and their filters collide.
  static void post(Event::Type type, BulletDynamicsSystem::ContactRecord& record);
};

/// All hits along a ray, each also recorded as a contact point of the hit component.
class BulletDynamicsSystem::RayCallback : public btCollisionWorld::AllHitsRayResultCallback {
 public:
  // The ray length is in Bullet units, so that a hit fraction times this length is a distance in
  // the same units.
  RayCallback(const btVector3& from, const btVector3& to, float rayLength)
      : AllHitsRayResultCallback(from, to), m_rayLength(rayLength) {}
  // The callback owns its points. Pick results must be built from them before it goes out of
  // scope.
  ~RayCallback() override {
    for (ContactPoint* point : m_points) delete point;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Has to run first: the base class appends the world-space hit point and normal that are read
    // below as the last array elements. Its answer leaves the ray at full length, so hits further
    // along are still reported.
    const btScalar answer = AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
    BulletCollidable* collidable = collidableOf(result.m_collisionObject);
    // Bullet gives shape info only for shapes with parts or triangles; for others, such as a
    // sphere, both indices become NO_SHAPE_INFO.
    const uint32_t part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : NO_SHAPE_INFO;
    const uint32_t triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : NO_SHAPE_INFO;
    // The ray itself is side A and has no component; the object hit is side B, the side
    // getPickInfo reads. With a length of 500 and a fraction of 0.2 the distance is 100.
    m_points.push_back(new ContactPoint(
        nullptr, NO_SHAPE_INFO, NO_SHAPE_INFO, collidable ? collidable->getCollisionComponent() : nullptr, part,
        triangle, fromBullet(m_hitPointWorld[m_hitPointWorld.size() - 1]),
        fromBullet(m_hitNormalWorld[m_hitNormalWorld.size() - 1]), m_rayLength * result.m_hitFraction, 0.0f, 0.0f));
    return answer;
  }
  std::vector<ContactPoint*>& getPoints() { return m_points; }

 private:
  std::vector<ContactPoint*> m_points;
  float m_rayLength;
};

/// Every contact of one object with the world, as contact points in Bullet units.
class BulletDynamicsSystem::ShapeQueryCallback : public btCollisionWorld::ContactResultCallback {
 public:
  ShapeQueryCallback(int group, int mask) {
    // These replace the callback's default filter, so the contact test skips objects whose group
    // and mask do not match.
    m_collisionFilterGroup = group;
    m_collisionFilterMask = mask;
  }
  ~ShapeQueryCallback() override {
    for (ContactPoint* point : m_points) delete point;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrapA, int partIdA, int indexA,
                           const btCollisionObjectWrapper* wrapB, int partIdB, int indexB) override {
    BulletCollidable* a = collidableOf(wrapA->getCollisionObject());
    BulletCollidable* b = collidableOf(wrapB->getCollisionObject());
    // The distance is negative where the shapes overlap, and the normal is the one on B. Either
    // component may be null.
    m_points.push_back(new ContactPoint(a ? a->getCollisionComponent() : nullptr, partIdA, indexA,
                                        b ? b->getCollisionComponent() : nullptr, partIdB, indexB,
                                        fromBullet(cp.getPositionWorldOnB()), fromBullet(cp.m_normalWorldOnB),
                                        cp.getDistance(), cp.m_combinedFriction, cp.m_combinedRestitution));
    return cp.getDistance();
  }
  std::vector<ContactPoint*>& getPoints() { return m_points; }

 private:
  std::vector<ContactPoint*> m_points;
};

void BulletContactCallbacks::post(Event::Type type, BulletDynamicsSystem::ContactRecord& record) {
  ContactPoint& point = record.point;
  // A side is null once forgetComponent has cleared it; such a contact ends without an event.
  if (!point.componentA || !point.componentB) return;
  Collidable* a = point.componentA->getCollidable();
  Collidable* b = point.componentB->getCollidable();
  // A removed collidable is a zombie from removeCollidable on, though its object stays in the
  // world until the next update. This keeps its remaining contacts silent in between.
  if (!a || !b || a->isZombie() || b->isZombie()) return;
  if (!a->getFilterInfo().collidesWith(b->getFilterInfo())) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  EventDispatcher* dispatcher = world ? world->getEventDispatcher() : nullptr;
  if (!dispatcher) return;
  // The event holds both components: only components still counted may be held.
  if (!point.componentA->addReferenceIfCounted()) return;
  if (!point.componentB->addReferenceIfCounted()) {
    // A was already referenced, so failing on B must give that reference back.
    point.componentA->removeReference();
    return;
  }
  auto* event = new CollisionEvent(type, point);
  dispatcher->postEvent(event);
  // Gives up the creator's reference; from here the event must not be touched.
  event->removeReference();
  point.componentA->removeReference();
  point.componentB->removeReference();
}

bool BulletContactCallbacks::added(btManifoldPoint& cp, const btCollisionObjectWrapper* wrapA, int partIdA, int indexA,
                                   const btCollisionObjectWrapper* wrapB, int partIdB, int indexB) {
  BulletCollidable* a = collidableOf(wrapA->getCollisionObject());
  BulletCollidable* b = collidableOf(wrapB->getCollisionObject());
  // Without a component on both sides there is nobody to report to, so the point gets no record
  // and the later callbacks ignore it.
  if (!a || !b || !a->getCollisionComponent() || !b->getCollisionComponent()) return true;
  auto* system = static_cast<BulletDynamicsSystem*>(a->getDynamicsSystem());
  const float scale = system->getWorldScale();
  ContactPoint point(a->getCollisionComponent(), partIdA, indexA, b->getCollisionComponent(), partIdB, indexB,
                     fromBullet(cp.getPositionWorldOnB()) / scale, fromBullet(cp.m_normalWorldOnB), cp.getDistance(),
                     cp.m_combinedFriction, cp.m_combinedRestitution);
  if (auto* known = static_cast<BulletDynamicsSystem::ContactRecord*>(cp.m_userPersistentData)) {
    // Bullet re-reports a point it replaced: the contact goes on, so its record is only updated.
    known->point = point;
    return true;
  }
  auto* record = new BulletDynamicsSystem::ContactRecord{point, system};
  // Listed so that forgetComponent can reach it and the destructor can free it if Bullet never
  // reports its end.
  system->m_records.insert(record);
  // Bullet passes this pointer back in the processed and destroyed callbacks, which is how one
  // contact keeps one record from start to end.
  cp.m_userPersistentData = record;
  post(Event::TYPE_CONTACT_POINT_ADDED, *record);
  return true;
}

bool BulletContactCallbacks::processed(btManifoldPoint& cp, void* bodyA, void* bodyB) {
  // Points that added left without a record have null user data and raise no event.
  if (auto* record = static_cast<BulletDynamicsSystem::ContactRecord*>(cp.m_userPersistentData))
    post(Event::TYPE_CONTACT_POINT_CONFIRMED, *record);
  return true;
}

bool BulletContactCallbacks::destroyed(void* userPersistentData) {
  auto* record = static_cast<BulletDynamicsSystem::ContactRecord*>(userPersistentData);
  if (!record) return true;
  // The event is made from the record, so it is posted before the record is unlisted and deleted.
  post(Event::TYPE_CONTACT_POINT_REMOVED, *record);
  record->system->m_records.erase(record);
  delete record;
  return true;
}

BulletDynamicsSystem::BulletDynamicsSystem(const char* name, CollisionManager* collisionManager,
                                           PhysicsManager* physicsManager)
    : DynamicsSystem(name, collisionManager, physicsManager) {
  m_changedCollidables.setRank(LockRank::DYNAMICS_LISTS);
  m_waitingCollidables.setRank(LockRank::DYNAMICS_LISTS);
  m_appliedCollidables.setRank(LockRank::DYNAMICS_LISTS);
  m_worldLock.setRank(LockRank::BULLET_WORLD);
}

BulletDynamicsSystem::~BulletDynamicsSystem() {
  // Lock: own lock, then the world lock.
  std::lock_guard<BulletDynamicsSystem> own(*this);
  std::lock_guard<Mutex> worldLock(m_worldLock);
  // Cleared before the objects leave: removing them drops their manifolds, and the destroyed
  // callback would otherwise post events and delete records one by one. freeRecords deletes them
  // all below instead.
  BulletContactCallbacks::clear();
  // Take the objects out first: their collidables may outlive this world.
  if (m_world)
    for (int i = m_world->getNumCollisionObjects() - 1; i >= 0; --i)
      m_world->removeCollisionObject(m_world->getCollisionObjectArray()[i]);
  freeRecords();
  // The world goes first since it still uses the other four, and the dispatcher goes before the
  // configuration it was built from. If no world was ever created these are all null deletes.
  delete m_world;
  delete m_solver;
  delete m_dispatcher;
  delete m_configuration;
  delete m_broadphase;
}

// Manifold points that still exist keep their pointers to the deleted records, so this may run
// only once the contact callbacks are cleared.
void BulletDynamicsSystem::freeRecords() {
  for (ContactRecord* record : m_records) delete record;
  m_records.clear();
}

// A component can appear in several records and on either side, so the whole list is scanned. The
// records stay, because Bullet still points to them; post sees the null and stays silent.
void BulletDynamicsSystem::forgetComponent(CollisionComponent* component) {
  for (ContactRecord* record : m_records) {
    if (record->point.componentA == component) record->point.componentA = nullptr;
    if (record->point.componentB == component) record->point.componentB = nullptr;
  }
}

Collidable* BulletDynamicsSystem::createCollidable(const char* name, CollisionShape* shape,
                                                   CollisionComponent* component, PhysicsComponent* physics) {
  return new BulletCollidable(name, shape, *this, component, physics);
}

ConstraintSystem* BulletDynamicsSystem::createConstraintSystem() { return new BulletConstraintSystem(*this); }

void BulletDynamicsSystem::addCollidable(Collidable* collidable) {
  bool listed = false;
  {
    // Lock: update lock, then the collidable list.
    std::lock_guard<Mutex> updateLock(getUpdateLock());
    {
      auto list = List<Collidable*>::getLockedPtr(&getCollidables());
      getCollidables().insert(collidable);
      listed = getCollidables().getSize() > 0;
    }
    // Only queued: the object enters the world in applyChangedCollidables, during the element
    // update.
    m_changedCollidables.insert(static_cast<BulletCollidable*>(collidable));
    // Undoes the mark of an earlier removal, so that a collidable added again reports contacts.
    setCollidableZombie(*collidable, false);
    setUpdateFlag(SYSTEM_UPDATE_FLAG_COLLIDABLES);
  }
  // stepWorld updates only a live system, so the first collidable has to switch it on.
  if (!isLive() && listed) setLive(true);
}

void BulletDynamicsSystem::removeCollidable(Collidable* collidable) {
  // Lock: update lock, then the collidable list.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  {
    auto list = List<Collidable*>::getLockedPtr(&getCollidables());
    getCollidables().remove(collidable);
    // Losing the last collidable switches the system off until another is added.
    if (isLive() && getCollidables().getSize() == 0) setLive(false);
  }
  // The Bullet object is not taken out here, since a step may be using the world.
  m_changedCollidables.insert(static_cast<BulletCollidable*>(collidable));
  setCollidableZombie(*collidable, true);
  setUpdateFlag(SYSTEM_UPDATE_FLAG_COLLIDABLES);
}

void BulletDynamicsSystem::updateImpl(const UpdateFlags& flags) {
  // Lock: world lock, for the whole update.
  std::lock_guard<Mutex> worldLock(m_worldLock);
  // Must come before the gravity and the base update, which need the world; the flag may be raised
  // again without replacing an existing one.
  if (flags.test(SYSTEM_UPDATE_FLAG_CREATE) && !m_world) createWorld();
  // Gravity is a length per second squared and scales like a length: 9.81 at scale 10 becomes 98.1
  // in Bullet.
  if (flags.test(SYSTEM_UPDATE_FLAG_GRAVITY)) m_world->setGravity(toBullet(getGravity() * getWorldScale()));
  DynamicsSystem::updateImpl(flags);
  applyChangedCollidables();
}

// Builds the parts in the order they depend on each other. Bullet does not take ownership of them,
// so each is kept in a field for the destructor to delete.
void BulletDynamicsSystem::createWorld() {
  m_configuration = new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo());
  m_dispatcher = new btCollisionDispatcher(m_configuration);
  m_broadphase = new btDbvtBroadphase();
  m_solver = new btSequentialImpulseConstraintSolver();
  m_world = new btDiscreteDynamicsWorld(m_dispatcher, m_broadphase, m_solver, m_configuration);
  BulletContactCallbacks::install();
}

// Compares where each collidable should be with where it is, rather than replaying the calls. One
// added and removed between two updates is neither listed nor in the world, so nothing happens to
// it.
void BulletDynamicsSystem::applyChangedCollidables() {
  // Those that waited for a shape are tried again first.
  List<BulletCollidable*> changed(m_waitingCollidables);
  // Emptied after copying, so that a collidable still without a shape can be put back below.
  m_waitingCollidables.clear();
  for (BulletCollidable* collidable : m_changedCollidables) changed.insert(collidable);
  m_changedCollidables.clear();
  for (BulletCollidable* collidable : changed) {
    btCollisionObject* object = collidable->getCollisionObject();
    // Bullet sets the broadphase handle when an object enters a world and clears it on leaving, so
    // it serves as the membership test.
    const bool inWorld = object && object->getBroadphaseHandle();
    if (contains(collidable) && !inWorld) {
      if (!enterWorld(*collidable) && !m_waitingCollidables.contains(collidable))
        m_waitingCollidables.insert(collidable);
      continue;
    }
    if (!contains(collidable) && inWorld) m_world->removeCollisionObject(object);
  }
  // Recorded even when nothing changed; simulationStep empties this list through
  // releaseAppliedCollidables after the step.
  for (BulletCollidable* collidable : changed) m_appliedCollidables.insert(collidable);
}

// Moves the entries into a local list that is destroyed after the update lock is released, so
// whatever letting go of them sets off does not run under that lock. simulationStep calls it once
// the own lock is free too.
void BulletDynamicsSystem::releaseAppliedCollidables() {
  List<BulletCollidable*> applied;
  {
    // Lock: update lock, under which the updates fill the list.
    std::lock_guard<Mutex> updateLock(getUpdateLock());
    if (m_appliedCollidables.getSize() == 0) return;
    applied = m_appliedCollidables;
    m_appliedCollidables.clear();
  }
}

bool BulletDynamicsSystem::enterWorld(BulletCollidable& collidable) {
  // The Bullet object is created by the collidable's own update, so one that has never been
  // updated is updated now and its object read afterwards.
  if (!collidable.getCollisionObject()) collidable.updateImmediately();
  btCollisionObject* object = collidable.getCollisionObject();
  // Without a Bullet shape (none buildable, or a hull on its way) it stays out of the world.
  if (!object || !collidable.getBulletShape()) return false;
  // A rigid body without a physics component is added as a plain collision object: it can be hit,
  // but Bullet does not move it.
  if (auto* body = btRigidBody::upcast(object); body && collidable.getPhysicsComponent())
    m_world->addRigidBody(body);
  else
    m_world->addCollisionObject(object, 1, -1);
  // Adding the object gave it default filter bits, so the collidable's own group and mask are
  // written over them on the proxy.
  if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = collidable.getFilterInfo().group;
    proxy->m_collisionFilterMask = collidable.getFilterInfo().mask;
  }
  return true;
}

void BulletDynamicsSystem::simulationStep(float seconds, HeldComponents& held) {
  // Works on a copy, so the callbacks run without the list lock and the same set gets both preStep
  // and postStep, even if one is registered or removed meanwhile.
  const List<StepCallbacks*> callbacks = [this] {
    // Lock: step-callbacks list.
    auto list = List<StepCallbacks*>::getLockedPtr(&getStepCallbacks());
    return getStepCallbacks();
  }();
  const bool stepped = stepWorld(seconds, callbacks);
  releaseAppliedCollidables();
  // When paused, preStep was not called either, so postStep is left out along with the write-back.
  if (!stepped) return;
  // The write-back takes world-object locks, which come before this system's own lock: it runs on
  // the components collected (each with a reference) under that lock, after it is released.
  const size_t first = held.size();
  collectComponents(held);
  for (size_t i = first; i < held.size(); ++i)
    if (Collidable* collidable = held[i]->getCollidable())
      if (collidable->isLive()) collidable->commit();
  // Comes after the commits, so the callbacks see the poses already written back.
  for (StepCallbacks* each : callbacks) each->postStep(seconds);
}

bool BulletDynamicsSystem::stepWorld(float seconds, const List<StepCallbacks*>& callbacks) {
  // Lock: own lock for the whole step: no component is destroyed half-way through it.
  std::lock_guard<BulletDynamicsSystem> own(*this);
  {
    // Lock: constraint-system list.
    auto list = List<ConstraintSystem*>::getLockedPtr(&getConstraintSystems());
    // Constraints commit before the update, so their state is settled when the world is changed
    // and stepped.
    for (ConstraintSystem* system : getConstraintSystems())
      if (system->isLive()) system->commit();
  }
  // Runs updateImpl, which takes the world lock itself; this thread takes it only afterwards.
  if (isLive()) update();
  if (!isRunning()) {
    // Lock: world lock.
    std::lock_guard<Mutex> worldLock(m_worldLock);
    // While paused nothing is simulated, but objects may have been moved by the update; their
    // bounds are refreshed so that queries find them.
    if (m_world) m_world->updateAabbs();
    return false;
  }
  // Called with the own lock held but before the world lock is taken.
  for (StepCallbacks* each : callbacks) each->preStep(seconds);
  // Lock: world lock.
  std::lock_guard<Mutex> worldLock(m_worldLock);
  Log::write(Log::ENTRY_TYPE_INFORMATION, "Sim Step: %f\n", seconds);
  // At most one fixed step is made per call. With a step size of 0.02, a call of 0.05 owes two
  // steps: one runs, the other is dropped and 0.01 carries over. A call shorter than the step size
  // may only interpolate.
  if (m_world) m_world->stepSimulation(seconds, 1, getStepSize());
  return true;
}

// Turns raw points, in the order given, into a result in engine units. No points give null, but if
// every point is skipped the result is an empty PickInfo, so callers must handle both.
PickInfo* BulletDynamicsSystem::getPickInfo(ContactPoint** points, unsigned int count, bool geometryPick) {
  if (count == 0) return nullptr;
  auto* info = new PickInfo(geometryPick);
  const float scale = getWorldScale();
  for (unsigned int i = 0; i < count; ++i) {
    ContactPoint* point = points[i];
    // A component whose last reference is gone is being destroyed: no hit may hold it.
    if (!point->componentB || !point->componentB->addReferenceIfCounted()) continue;
    // Undoes the world scale: a distance of 100 at scale 10 is reported as 10. The normal below is
    // a unit vector and is not divided.
    auto* details = new PickDetails(this, point->distance / scale, point->componentB, point->partIdB, point->indexB);
    // The reference only covered building the details.
    point->componentB->removeReference();
    details->setIntersectionPoint(point->position / scale);
    details->setIntersectionNormal(point->normal);
    info->addPickDetails(details);
    details->removeReference();
  }
  return info;
}

PickInfo* BulletDynamicsSystem::pickAllWorldRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                const CollisionComponent::FilterInfo& filter, bool geometryPick,
                                                bool sort) {
  const float scale = getWorldScale();
  const btVector3 from = toBullet(origin * scale);
  // The direction is normalised, so its length does not matter. At scale 10, an origin of (1,0,0),
  // direction (0,0,-2) and distance 50 give a ray from (10,0,0) to (10,0,-500).
  const btVector3 to = from + toBullet(direction.normalisedCopy() * (maxDistance * scale));
  RayCallback callback(from, to, maxDistance * scale);
  callback.m_collisionFilterGroup = filter.group;
  callback.m_collisionFilterMask = filter.mask;
  {
    // Lock: own lock, then the world lock.
    std::lock_guard<BulletDynamicsSystem> own(*this);
    std::lock_guard<Mutex> worldLock(m_worldLock);
    if (!m_world) return nullptr;
    // Bullet uses the bounds to choose which objects to test, so objects moved since the last step
    // need theirs refreshed.
    m_world->updateAabbs();
    m_world->rayTest(from, to, callback);
    std::vector<ContactPoint*>& points = callback.getPoints();
    // A stable sort keeps equally distant hits in the order Bullet found them.
    if (sort) std::stable_sort(points.begin(), points.end(), ContactPoint::isCloser);
    // Built while the locks are held and the callback still owns the points. A ray that hits
    // nothing returns null.
    return getPickInfo(points.data(), static_cast<unsigned int>(points.size()), geometryPick);
  }
}

PickInfo* BulletDynamicsSystem::pickAllWorld(Collidable& collidable, const Transform& pose, bool geometryPick,
                                             bool sort) {
  CollisionShape* shape = collidable.getShape();
  // A ray shape is cast as a ray instead of being tested for contacts. It starts at the pose's
  // position and runs along its negative Z axis; a length of 20 with a Z scale of 2 reaches 40.
  if (shape && shape->getType() == CollisionShape::TYPE_RAY) {
    const Vector3 direction = pose.getOrientation() * Vector3::NEGATIVE_UNIT_Z;
    const float length = static_cast<CollisionRay*>(shape)->getLength() * pose.getScale().z;
    return pickAllWorldRay(pose.getPosition(), direction, length, collidable.getFilterInfo(), true, true);
  }
  auto& bullet = static_cast<BulletCollidable&>(collidable);
  ShapeQueryCallback callback(collidable.getFilterInfo().group, collidable.getFilterInfo().mask);
  {
    // Lock: own lock, then the world lock, then the collidable's update lock (as a step takes them). A
    // pick may run off the render thread, whose transform feed raises the collidable's flags meanwhile.
    std::lock_guard<BulletDynamicsSystem> own(*this);
    std::lock_guard<Mutex> worldLock(m_worldLock);
    if (!m_world) return nullptr;
    // Pending changes are applied first; done later, they could overwrite the pose and scaling set
    // for the query.
    bullet.update();
    btCollisionObject* object = bullet.getCollisionObject();
    // A collidable whose hull is still being built has nothing to test, so the answer is null, the
    // same as for no hits.
    if (!object || !bullet.getBulletShape()) return nullptr;
    const common::Quaternion& q = pose.getOrientation();
    object->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBullet(pose.getPosition() * getWorldScale())));
    bullet.getBulletShape()->setLocalScaling(toBullet(pose.getScale()));
    m_world->updateAabbs();
    // The results go straight to the query callback, so this raises no contact events. The object
    // need not be in the world.
    m_world->contactTest(object, callback);
    std::vector<ContactPoint*>& points = callback.getPoints();
    if (sort) std::stable_sort(points.begin(), points.end(), ContactPoint::isCloser);
    return getPickInfo(points.data(), static_cast<unsigned int>(points.size()), geometryPick);
  }
}

void BulletDynamicsSystem::debugDraw() {
  if (!isRunning()) return;
  // Lock: world lock.
  std::lock_guard<Mutex> worldLock(m_worldLock);
  // The lock keeps a step from moving objects while they are drawn. Without a drawer, or with
  // debug mode 0, nothing is drawn.
  if (m_world && m_world->getDebugDrawer() && m_world->getDebugDrawer()->getDebugMode() != 0) m_world->debugDrawWorld();
}

}  // namespace engine
}  // namespace orvane
