// DefaultApplicationMouseCallbacks - the application skeleton's mouse look and wheel; the render thread.
#include "Engine/Utility/DefaultApplicationMouseCallbacks.h"

#include <cmath>

#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Utility/FpsCameraUpdateCallbacks.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Degree.h"

namespace orvane {
namespace engine {

using common::Degree;
using common::Quaternion;
using common::Transform;
using common::Vector3;

namespace {

// Turns mouse events into changes of the camera object's transform. A move event is compared with
// the position kept from the one before, and the difference becomes yaw and pitch if the look
// conditions hold. The event's z moves the camera separately, with no button needed. Button events
// only set the held flag that later moves read. The accumulated pitch lives in the application,
// not here.
DefaultApplication* getApplication(EventListener* listener) { return dynamic_cast<DefaultApplication*>(listener); }

WorldObject* getCameraObject(DefaultApplication& application) {
  CameraComponent* camera = application.getCameraComponent();
  return camera ? camera->getWorldObject() : nullptr;
}

}  // namespace

void DefaultApplication::DefaultApplicationMouseCallbacks::move(EventListener* listener, MouseMoveEvent* event) {
  DefaultApplication* application = getApplication(listener);
  if (!application) return;
  const Vector3& position = event->getPosition();
  // The first event only records its position, since there is no earlier one to measure from; a
  // wheel value in it is dropped.
  if (!m_started) {
    m_previous = position;
    m_started = true;
    return;
  }
  const Vector3 step = m_previous - position;
  if (isLookAllowed(*application, step)) look(*application, step);
  if (position.z != 0.0f) moveByWheel(*application, position.z);
  // Stored even when the look was refused, so the next step starts here and a rejected jump is not
  // made up later.
  m_previous = position;
}

void DefaultApplication::DefaultApplicationMouseCallbacks::buttonPress(EventListener* listener,
                                                                       MouseButtonEvent* event) {
  if (event->getButtonId() == LOOK_BUTTON) m_buttonHeld = true;
}

void DefaultApplication::DefaultApplicationMouseCallbacks::buttonRelease(EventListener* listener,
                                                                         MouseButtonEvent* event) {
  if (event->getButtonId() == LOOK_BUTTON) m_buttonHeld = false;
}

bool DefaultApplication::DefaultApplicationMouseCallbacks::isLookAllowed(DefaultApplication& application,
                                                                         const Vector3& step) const {
  CameraComponent* camera = application.m_cameraComponent;
  RenderBuffer* buffer = camera ? camera->getRenderBuffer() : nullptr;
  if (!buffer) return false;
  // Tests where the step began, not where it ended. Without a render buffer there is no size to
  // test, so looking is refused above.
  const bool inside = m_previous.x > 0.0f && m_previous.x < static_cast<float>(buffer->getWidth()) &&
                      m_previous.y > 0.0f && m_previous.y < static_cast<float>(buffer->getHeight());
  // Each axis is tested alone: a step of (49, 49) passes, (50, 0) does not.
  const bool small = std::fabs(step.x) < MAX_STEP && std::fabs(step.y) < MAX_STEP;
  const bool orbiting = application.m_cameraCallbacks && application.m_cameraCallbacks->isOrbitEnabled();
  return inside && small && (m_buttonHeld || application.m_freeLook) && !orbiting;
}

void DefaultApplication::DefaultApplicationMouseCallbacks::look(DefaultApplication& application, const Vector3& step) {
  WorldObject* object = getCameraObject(application);
  if (!object) return;
  // Moving 30 pixels right gives step.x = -30 and a yaw of -10°.
  const Quaternion yaw = Quaternion::FromAngleAxis(Degree(step.x / PIXELS_PER_DEGREE), Vector3::UNIT_Y);
  const Quaternion pitch = Quaternion::FromAngleAxis(Degree(step.y / PIXELS_PER_DEGREE), Vector3::UNIT_X);
  // Lock: the camera object's transform lock.
  object->lockTransform();
  Transform transform = object->getTransform();
  const Quaternion former = transform.getOrientation();
  // Yaw about the world's up, pitch about the camera's own right axis.
  transform.setOrientation(Quaternion::IDENTITY);
  transform.rotate(yaw);
  transform.rotate(former);
  // This orientation gathers pitch alone, so the limit is unaffected by yaw.
  const Quaternion candidate = application.m_screenOrientation * pitch;
  // A pitch past the limit is refused whole, not clamped: at 78°, 9 more pixels would reach 81°,
  // so it stays at 78° while the yaw still applies.
  if (std::fabs(Degree(candidate.getPitch()).valueDegrees()) <= MAX_PITCH_DEGREES) {
    transform.rotate(pitch);
    application.m_screenOrientation = candidate;
  }
  object->setTransform(transform);
  object->unlockTransform();
}

void DefaultApplication::DefaultApplicationMouseCallbacks::moveByWheel(DefaultApplication& application, float wheel) {
  WorldObject* object = getCameraObject(application);
  if (!object) return;
  // Lock: the camera object's transform lock.
  object->lockTransform();
  Transform transform = object->getTransform();
  // Only the sign of the wheel value counts; its size does not change the step.
  const float forward = wheel > 0.0f ? -WHEEL_STEP : WHEEL_STEP;
  // Turning the offset by the orientation makes the step follow the camera's own z axis.
  transform.translate(transform.getOrientation() * Vector3(0.0f, 0.0f, forward));
  object->setTransform(transform);
  object->unlockTransform();
}

}  // namespace engine
}  // namespace orvane
