// DetailPlacer - selection policy that keeps dragged details inside a box room, snapping to its walls and floor
// and standing them upright near the floor; the render thread (stylus handlers), setters on any thread.
#include "Engine/Utility/DetailPlacer.h"

#include <algorithm>
#include <mutex>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

using common::BoundingBox;
using common::Math;
using common::Matrix4;
using common::Quaternion;
using common::Transform;
using common::Vector3;

namespace {

using Guard = std::lock_guard<const common::Mutex>;

/// The snap distance in room units at unit scale.
constexpr float SNAP_DISTANCE = 0.02f;
/// How far the bottom must have been from the floor or the top for reaching it to count as a landing
/// or an exit, so that resting or sliding along it does not.
constexpr float LEAVE_DISTANCE = 5.0f * Math::SQRT_EPSILON;

const char* const WALL_NAMES[DetailPlacer::NUM_WALLS] = {"Ground", "LeftWall", "RightWall", "Back"};

/// A divisor that is never zero, keeping its sign.
float safeDivisor(float value) {
  if (Math::Abs(value) >= Math::EPSILON) return value;
  return value < 0.0f ? -Math::EPSILON : Math::EPSILON;
}

/// The correction towards the upper wall at limit of one axis for an extreme coordinate: back onto
/// the wall when past it by up to m; pulled towards it from inside within m (the whole gap under
/// m / 2, a pull fading to 0 at m otherwise). False beyond m on either side.
bool upperWallCorrection(float extreme, float limit, float m, float& correction) {
  if (extreme > limit + m) return false;
  const float gap = limit - extreme;
  if (gap < 0.0f) {
    correction = gap;
    return true;
  }
  if (gap < m) {
    correction = std::min(gap, m - gap);
    return true;
  }
  return false;
}

/// The same for a lower wall: the mirror image of the upper one.
bool lowerWallCorrection(float extreme, float limit, float m, float& correction) {
  float mirrored = 0.0f;
  if (!upperWallCorrection(-extreme, -limit, m, mirrored)) return false;
  correction = -mirrored;
  return true;
}

/// k - sin(2 pi k) / (2 pi): from 0 to 1 with zero slope at both ends.
float ease(float k) { return k - Math::Sin(Math::TWO_PI * k) / Math::TWO_PI; }

}  // namespace

DetailPlacer::DetailPlacer(bool physical) : m_snapMargin(Math::EPSILON, 1.0f, Math::EPSILON), m_physical(physical) {
  if (m_physical) createWalls();
}

DetailPlacer::~DetailPlacer() {
  for (WorldObject*& wall : m_walls) {
    if (wall) wall->removeReference();
    wall = nullptr;
  }
}

void DetailPlacer::createWalls() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  if (!world) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "DetailPlacer: there is no default world manager; the placer has no walls.\n");
    return;
  }
  for (unsigned i = 0; i < NUM_WALLS; ++i) {
    auto* box = new RenderBox(WALL_NAMES[i], Vector3::UNIT_SCALE, common::Vector4::WHITE, false);
    box->addDynamicsComponents(true);
    if (RenderComponent* render = box->getRenderComponent()) render->setVisible(false);
    if (CollisionComponent* collision = box->getCollisionComponent())
      collision->setMotionType(CollisionComponent::MOTION_TYPE_STATIC);
    m_walls[i] = box->getWorldObject();
    m_walls[i]->addReference();
    box->removeReference();
  }
  placeWalls();
  for (WorldObject* wall : m_walls) world->addWorldObject(wall);
}

void DetailPlacer::placeWalls() {
  // Lock: each wall's transform lock.
  const Vector3 half = m_roomExtents * 0.5f;
  const Vector3 positions[NUM_WALLS] = {
      Vector3(0.0f, -0.495f - half.y, 0.0f),
      Vector3(-0.5f - half.x, 0.0f, 0.0f),
      Vector3(0.5f + half.x, 0.0f, 0.0f),
      Vector3(0.0f, 0.0f, -0.5f - half.z),
  };
  for (unsigned i = 0; i < NUM_WALLS; ++i) {
    if (!m_walls[i]) continue;
    m_walls[i]->lockTransform();
    m_walls[i]->setTransform(Transform(positions[i]));
    m_walls[i]->unlockTransform();
  }
}

// Settings.

Vector3 DetailPlacer::getSnapMargin() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_snapMargin;
}

void DetailPlacer::setSnapMargin(const Vector3& margin) {
  // Lock: own lock.
  Guard guard(*this);
  for (int axis = 0; axis < 3; ++axis) m_snapMargin[axis] = std::max(margin[axis], Math::EPSILON());
}

Vector3 DetailPlacer::getRoomExtents() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_roomExtents;
}

void DetailPlacer::setRoomExtents(const Vector3& extents) {
  // Lock: own lock, then each wall's transform lock.
  Guard guard(*this);
  m_roomExtents = extents;
  placeWalls();
}

Transform DetailPlacer::getTransform() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_transform;
}

void DetailPlacer::setTransform(const Transform& transform) {
  // Lock: own lock.
  Guard guard(*this);
  m_transform = transform;
}

float DetailPlacer::getFlattenMargin() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_flattenMargin;
}

void DetailPlacer::setFlattenMargin(float margin) {
  // Lock: own lock.
  Guard guard(*this);
  m_flattenMargin = margin;
}

bool DetailPlacer::isPhysical() const { return m_physical; }

bool DetailPlacer::isSnapEnabled() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_snapEnabled;
}

void DetailPlacer::enableSnap(bool enabled) {
  // Lock: own lock.
  Guard guard(*this);
  m_snapEnabled = enabled;
}

void DetailPlacer::setParent(WorldObject* parent) {
  // Lock: own lock.
  Guard guard(*this);
  m_parent = parent;
}

WorldObject* DetailPlacer::getParent() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_parent;
}

// Selection.

bool DetailPlacer::acceptsEventsFor(WorldObject* object) const {
  if (!SelectionCallbacks::acceptsEventsFor(object)) return false;
  WorldObject* parent = object->getParent();
  return parent && parent->getParent() == getParent();
}

void DetailPlacer::remove(WorldObject* object) {
  // Lock: the selected list (deselect), then the scene's root-list and children locks.
  if (!object) return;
  // The selected list may hold the object's last reference.
  object->addReference();
  {
    auto selected = common::List<WorldObject*>::getLockedPtr(&getSelectedObjects());
    deselect(object);
  }
  clearPivot(object);
  if (WorldObject* copy = object->getParent()) {
    if (WorldObject* holder = copy->getParent()) {
      holder->removeChild(copy);
    } else if (WorldManager* world = copy->getWorldManager()) {
      world->removeWorldObject(copy);
    }
  }
  object->removeReference();
}

void DetailPlacer::unhighlight(WorldObject* object) {
  // Lock: the object's and its parent's transform locks, each alone; then own lock, released before
  // the removal.
  SelectionCallbacks::unhighlight(object);
  if (!object) return;
  bool above = false;
  {
    const CachedPose pose = readCachedPose(*object);
    Guard guard(*this);
    BoundingBox bounds = pose.bounds;
    bounds.transform(roomMatrix(pose).inverse());
    above = bounds.getLower().y > m_roomExtents.y * 0.5f;
  }
  if (above) remove(object);
}

DetailPlacer::CachedPose DetailPlacer::readCachedPose(WorldObject& object) {
  // Lock: the object's transform lock, then its parent's, one after the other.
  CachedPose pose;
  object.lockTransform();
  pose.world = object.getCachedWorldTransform();
  pose.bounds = object.getCachedWorldBounds();
  object.unlockTransform();
  // An object that draws nothing is placed by its origin.
  if (pose.bounds.isEmpty()) pose.bounds = BoundingBox(pose.world.getPosition(), pose.world.getPosition());
  if (WorldObject* parent = object.getParent()) {
    pose.parentWorld = parent->getCachedWorldTransformLocked().getMatrix();
  }
  return pose;
}

Matrix4 DetailPlacer::roomMatrix(const CachedPose& pose) const { return pose.parentWorld * m_transform.getMatrix(); }

bool DetailPlacer::drag(WorldObject* object, const Transform& transform) {
  // Lock: the object's and its parent's transform locks, each alone; then own lock, then the object's
  // transform lock.
  if (!object) return false;
  const CachedPose pose = readCachedPose(*object);
  Guard guard(*this);
  if (!m_snapEnabled) return SelectionCallbacks::drag(object, transform);
  const Matrix4 toRoom = roomMatrix(pose).inverse();
  // The requested and the current pose in room coordinates.
  Transform target(toRoom * transform.getMatrix());
  const Transform current(toRoom * pose.world.getMatrix());
  Vector3 position = target.getPosition();
  const Vector3 displacement = position - current.getPosition();
  // The bounds as an axis-aligned box of the room: carrying only two corners would swap them
  // under a turned room.
  BoundingBox bounds = pose.bounds;
  bounds.transform(toRoom);
  Vector3 lower = bounds.getLower() + displacement;
  Vector3 upper = bounds.getUpper() + displacement;

  const float m = SNAP_DISTANCE * m_unitScale / safeDivisor(transform.getScale().x);
  const Vector3 correction = snapCorrection(lower, upper, m);
  position += correction;
  lower += correction;

  target.setOrientation(flatten(target.getOrientation(), position.y, transform.getScale().y));
  target.setPosition(position);
  object->lockTransform();
  object->setTransform(m_transform * target);
  object->unlockTransform();

  const float floor = -m_roomExtents.y * 0.5f;
  const float top = m_roomExtents.y * 0.5f;
  const float before = bounds.getLower().y;
  const bool landed = lower.y - floor < Math::EPSILON && before - floor >= LEAVE_DISTANCE;
  const bool left = top - lower.y < Math::EPSILON && top - before >= LEAVE_DISTANCE;
  return landed || left;
}

Vector3 DetailPlacer::snapCorrection(const Vector3& lower, const Vector3& upper, float m) const {
  const Vector3 max = m_roomExtents * 0.5f;
  const Vector3 min = -max;
  Vector3 correction = Vector3::ZERO;
  for (int axis : {0, 2}) {
    // The lower wall's correction replaces the upper one's where both apply.
    upperWallCorrection(upper[axis], max[axis], m, correction[axis]);
    lowerWallCorrection(lower[axis], min[axis], m, correction[axis]);
  }
  // The floor: lifted onto it from any depth; no ceiling.
  if (lower.y < min.y) {
    correction.y = min.y - lower.y;
  } else {
    lowerWallCorrection(lower.y, min.y, m, correction.y);
  }
  return correction;
}

Quaternion DetailPlacer::flatten(const Quaternion& orientation, float originY, float yScale) const {
  const float scale = safeDivisor(yScale);
  const float f = m_flattenMargin * m_unitScale / scale;
  if (f <= Math::SQRT_EPSILON) return orientation;
  const float h = (originY + m_roomExtents.y * 0.5f) / m_snapMargin.y / scale;
  const float k = std::clamp((h - f) / f, 0.0f, 1.0f);
  const Quaternion upright = Quaternion::FromAngleAxis(orientation.getYaw(true), Vector3::UNIT_Y);
  return Quaternion::Slerp(ease(k), upright, orientation, true);
}

}  // namespace engine
}  // namespace orvane
