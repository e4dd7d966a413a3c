// FpsCameraUpdateCallbacks - moves the application skeleton's camera every frame; the render thread.
#include "Engine/Utility/FpsCameraUpdateCallbacks.h"

#include "Engine/World/Component.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

namespace orvane {
namespace engine {

using common::Degree;
using common::Math;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;

namespace {

constexpr float MICROSECONDS_PER_SECOND = 1000000.0f;

/// One turn added or taken away brings a step's result back into 0 … 2π.
float wrapOnce(float angle) {
  if (angle > Math::TWO_PI) return angle - Math::TWO_PI;
  if (angle < 0.0f) return angle + Math::TWO_PI;
  return angle;
}

/// The yaw of a horizontal direction h (not zero), measured from +Z toward +X, in 0 … 2π.
float computeYaw(const Vector3& h) {
  if (h.x >= 0.0f && h.z >= 0.0f) return Vector3::UNIT_Z.angleBetween(h).valueRadians();
  if (h.x >= 0.0f) return Math::HALF_PI + Vector3::UNIT_X.angleBetween(h).valueRadians();
  if (h.z < 0.0f) return Math::PI + Vector3::NEGATIVE_UNIT_Z.angleBetween(h).valueRadians();
  return 3.0f * Math::HALF_PI + Vector3::NEGATIVE_UNIT_X.angleBetween(h).valueRadians();
}

}  // namespace

DefaultApplication::FpsCameraUpdateCallbacks::FpsCameraUpdateCallbacks(Component* camera) : m_camera(camera) {
  if (m_camera) m_camera->addReference();
}

DefaultApplication::FpsCameraUpdateCallbacks::~FpsCameraUpdateCallbacks() {
  if (m_camera) m_camera->removeReference();
}

void DefaultApplication::FpsCameraUpdateCallbacks::preRender(double time, double elapsed) {
  WorldObject* object = m_camera ? m_camera->getWorldObject() : nullptr;
  if (!object) return;
  const float seconds = static_cast<float>(elapsed / MICROSECONDS_PER_SECOND);
  if (m_orbit) {
    moveInOrbit(*object, seconds);
  } else {
    moveFree(*object, seconds);
  }
}

void DefaultApplication::FpsCameraUpdateCallbacks::moveFree(WorldObject& object, float seconds) {
  // A still camera keeps its transform untouched: no change to bring up to date in the frame.
  if (m_velocity == Vector3::ZERO) return;
  // Lock: the camera object's transform lock.
  object.lockTransform();
  Transform transform = object.getTransform();
  transform.translate(transform.getOrientation() * (m_velocity * seconds));
  object.setTransform(transform);
  object.unlockTransform();
}

bool DefaultApplication::FpsCameraUpdateCallbacks::isPitchRefused(float pitch) const {
  const float degrees = Degree(Radian(pitch)).valueDegrees();
  if (m_velocity.z > 0.0f) return degrees > 80.0f && degrees < 180.0f;
  return degrees >= 180.0f && degrees < 260.0f;
}

void DefaultApplication::FpsCameraUpdateCallbacks::moveInOrbit(WorldObject& object, float seconds) {
  if (m_velocity.x != 0.0f) {
    m_yaw = wrapOnce(m_yaw + m_velocity.x * seconds);
  } else if (m_velocity.z != 0.0f) {
    const float pitch = wrapOnce(m_pitch.valueRadians() + m_velocity.z * seconds);
    if (!isPitchRefused(pitch)) m_pitch = Radian(pitch);
  } else {
    return;
  }
  const Quaternion yaw = Quaternion::FromAngleAxis(Radian(m_yaw), Vector3::UNIT_Y);
  const Vector3 axis = (yaw.ToRotationMatrix() * Vector3::UNIT_X).normalisedCopy();
  const Quaternion pitch = Quaternion::FromAngleAxis(m_pitch, axis);
  const Vector3 direction = (pitch.ToRotationMatrix() * yaw.ToRotationMatrix()) * Vector3::UNIT_Z;
  // Lock: the camera object's transform lock.
  object.lockTransform();
  Transform transform = object.getTransform();
  const float distance = transform.getPosition().distance(m_orbitCentre);
  transform.setPosition(m_orbitCentre + direction * distance);
  transform.setOrientation(pitch * yaw);
  object.setTransform(transform);
  object.unlockTransform();
}

void DefaultApplication::FpsCameraUpdateCallbacks::setOrbitEnabled(bool enabled) {
  WorldObject* object = m_camera ? m_camera->getWorldObject() : nullptr;
  if (!enabled) {
    m_orbit = false;
    return;
  }
  if (object && object->getComponent(Component::TYPE_CAMERA)) {
    const Vector3 position = object->getTransform().getPosition() - m_orbitCentre;
    const Vector3 horizontal = Vector3(position.x, 0.0f, position.z).normalisedCopy();
    // Straight above or below the centre there is no horizontal direction: the yaw stays.
    if (!horizontal.isZeroLength()) m_yaw = computeYaw(horizontal);
    if (!position.isZeroLength()) {
      m_pitch = Radian(position.normalisedCopy().angleBetween(Vector3::UNIT_Y).valueRadians() - Math::HALF_PI);
    }
  }
  m_orbit = true;
}

}  // namespace engine
}  // namespace orvane
