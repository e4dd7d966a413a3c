// LazySusan - a turntable: the stylus turns an object about its vertical axis and flings it spinning; setters on
// any thread, preRender and the stylus handlers on the render thread.
#include "Engine/Utility/LazySusan.h"

#include <cmath>
#include <mutex>

#include "Engine/Event/EventListener.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/LazySusanStylusCallbacks.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/HeldReference.h"
#include "OVCommon/Math.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Matrix4;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using Guard = std::lock_guard<const common::Mutex>;

namespace {

RenderManager* findRenderManager() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  return world ? world->getRenderManager() : nullptr;
}

Vector3 flattened(Vector3 vector) {
  vector.y = 0.0f;
  return vector;
}

}  // namespace

/// What the render manager holds in the turntable's place: it forwards preRender until the turntable
/// detaches it, so the turntable's own count is the application's alone.
class LazySusan::RenderForwarder : public RenderCallbacks {
 public:
  explicit RenderForwarder(LazySusan* turntable) : m_turntable(turntable) {}

  // Lock: this forwarder; a running preRender ends first.
  void detach() {
    Guard lock(*this);
    m_turntable = nullptr;
  }

  // RenderCallbacks
  // Lock: this forwarder, then the turntable's.
  void preRender(double time, double delta) override {
    Guard lock(*this);
    if (m_turntable) m_turntable->preRender(time, delta);
  }

 private:
  LazySusan* m_turntable;
};

/// The rotator's parent frame (world to parent and back), its pivot (its local position, the point the
/// axis passes through) and its local orientation.
struct LazySusan::Frame {
  Matrix4 toWorld = Matrix4::IDENTITY;
  Matrix4 toParent = Matrix4::IDENTITY;
  Vector3 pivot = Vector3::ZERO;
  Quaternion orientation = Quaternion::IDENTITY;

  /// A world point relative to the pivot, in the parent frame.
  Vector3 pointFromWorld(const Vector3& point) const { return toParent * point - pivot; }
  Vector3 pointToWorld(const Vector3& point) const { return toWorld * (point + pivot); }
  /// A world direction in the parent frame: rotation and scale only.
  Vector3 directionFromWorld(const Vector3& direction) const { return toParent * direction - toParent * Vector3::ZERO; }
};

LazySusan::LazySusan(const char* name, EventListener* listener)
    : m_name(name ? name : ""),
      m_stylusCallbacks(new LazySusanStylusCallbacks(this)),
      m_listener(listener),
      m_renderForwarder(new RenderForwarder(this)) {
  if (m_listener) m_listener->addEventCallbacks(m_stylusCallbacks, static_cast<unsigned>(-1));
  if (RenderManager* renderManager = findRenderManager()) renderManager->addRenderCallbacks(m_renderForwarder);
}

// Lock: the listener's callback list (waiting for a delivery running the callbacks on another thread),
// then the callbacks' lock, then the forwarder's, one at a time.
LazySusan::~LazySusan() {
  if (m_listener) m_listener->removeEventCallbacks(m_stylusCallbacks);
  m_stylusCallbacks->detach();
  m_stylusCallbacks->removeReference();
  m_renderForwarder->detach();
  if (RenderManager* renderManager = findRenderManager()) renderManager->removeRenderCallbacks(m_renderForwarder);
  m_renderForwarder->removeReference();
  setSelectionCallbacks(nullptr);
  common::replaceHeld(m_visualObject, static_cast<WorldObject*>(nullptr));
  common::replaceHeld(m_rotatorObject, static_cast<WorldObject*>(nullptr));
}

// Lock: this turntable.
void LazySusan::setVisualObject(WorldObject* object) {
  Guard lock(*this);
  common::replaceHeld(m_visualObject, object);
}

// Lock: this turntable.
WorldObject* LazySusan::acquireVisualObject() const {
  Guard lock(*this);
  if (m_visualObject) m_visualObject->addReference();
  return m_visualObject;
}

// Lock: this turntable.
void LazySusan::setRotatorObject(WorldObject* object) {
  Guard lock(*this);
  common::replaceHeld(m_rotatorObject, object);
}

// Lock: the selection-callbacks lock.
void LazySusan::setSelectionCallbacks(SelectionCallbacks* callbacks) { m_selectionCallbacks.set(callbacks); }

// Lock: the selection-callbacks lock.
SelectionCallbacks* LazySusan::acquireSelectionCallbacks() const { return m_selectionCallbacks.acquire(); }

// Lock: the rotator's transform lock, then its parent's, one at a time (the caller holds this turntable's).
bool LazySusan::readFrame(Frame& frame) const {
  if (!m_rotatorObject) return false;
  m_rotatorObject->lockTransform();
  const Transform local = m_rotatorObject->getTransform();
  m_rotatorObject->unlockTransform();
  // Not nested: the world update takes a parent's transform lock before its child's.
  if (WorldObject* parent = m_rotatorObject->getParent()) {
    frame.toWorld = parent->getCachedWorldTransformLocked().getMatrix();
  }
  frame.toParent = frame.toWorld.inverse();
  frame.pivot = local.getPosition();
  frame.orientation = local.getOrientation();
  return true;
}

// Lock: this turntable, then the rotator's transform lock.
Radian LazySusan::getAngle() const {
  Guard lock(*this);
  if (!m_rotatorObject) return Radian(0.0f);
  m_rotatorObject->lockTransform();
  const Quaternion orientation = m_rotatorObject->getTransform().getOrientation();
  m_rotatorObject->unlockTransform();
  return orientation.getYaw(true);
}

// Lock: this turntable, then the rotator's transform lock.
void LazySusan::setAngle(const Radian& angle) {
  Guard lock(*this);
  applyAngle(angle);
}

// Lock: the rotator's transform lock (the caller holds this turntable's).
void LazySusan::applyAngle(const Radian& angle) {
  if (!m_rotatorObject) return;
  m_rotatorObject->lockTransform();
  Transform transform = m_rotatorObject->getTransform();
  transform.setOrientation(Quaternion::FromAngleAxis(angle, Vector3::UNIT_Y));
  m_rotatorObject->setTransform(transform);
  m_rotatorObject->unlockTransform();
}

// Lock: this turntable.
void LazySusan::setRotationSpeed(const Radian& speed) {
  Guard lock(*this);
  m_rotationSpeed = speed;
}

// Lock: this turntable.
Radian LazySusan::getRotationSpeed() const {
  Guard lock(*this);
  return m_rotationSpeed;
}

// Lock: this turntable.
void LazySusan::setDampingRate(float rate) {
  Guard lock(*this);
  m_dampingRate = rate;
}

// Lock: this turntable.
float LazySusan::getDampingRate() const {
  Guard lock(*this);
  return m_dampingRate;
}

// Lock: this turntable, then the rotator's and its parent's transform locks.
Vector3 LazySusan::getUnrotatedPoint(const Vector3& point) const {
  Guard lock(*this);
  Frame frame;
  if (!readFrame(frame)) return point;
  const Vector3 unrotated = frame.orientation.inverse() * flattened(frame.pointFromWorld(point));
  return frame.pointToWorld(flattened(unrotated));
}

// Lock: this turntable, then the rotator's and its parent's transform locks.
void LazySusan::rotatePointToPoint(const Vector3& a, const Vector3& b) {
  Guard lock(*this);
  Frame frame;
  if (!readFrame(frame)) return;
  const Vector3 from = flattened(frame.pointFromWorld(a));
  const Vector3 to = flattened(frame.pointFromWorld(b));
  applyAngle(Radian(std::atan2(from.crossProduct(to).y, from.dotProduct(to))));
}

// Lock: this turntable, then the rotator's and its parent's transform locks.
void LazySusan::setTangentVelocity(const Vector3& point, const Vector3& velocity) {
  Guard lock(*this);
  Frame frame;
  if (!readFrame(frame)) return;
  const Vector3 arm = flattened(frame.pointFromWorld(point));
  const Vector3 along = flattened(frame.directionFromWorld(velocity));
  const float squared = arm.squaredLength();
  if (squared < Math::EPSILON) return;
  const float speed = arm.crossProduct(along).y / squared;
  m_rotationSpeed = Radian(std::fabs(speed) < Math::SQRT_EPSILON ? 0.0f : speed);
}

// Lock: this turntable, then the rotator's transform lock.
void LazySusan::preRender(double, double delta) {
  Guard lock(*this);
  if (!m_rotatorObject || std::fabs(m_rotationSpeed.valueRadians()) < Math::EPSILON) return;
  const float dt = static_cast<float>(delta * 1e-6);
  applyAngle(getAngle() + m_rotationSpeed * dt);
  if (m_dampingRate <= 0.0f) return;
  const float factor = 1.0f - m_dampingRate * dt;
  m_rotationSpeed = factor < 0.0f ? Radian(0.0f) : m_rotationSpeed * factor;
}

}  // namespace engine
}  // namespace orvane
