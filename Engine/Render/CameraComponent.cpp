// CameraComponent - the camera's stored values, bits and links; setters on any thread.
#include "Engine/Render/CameraComponent.h"

#include <mutex>
#include <string>

#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Render/RenderBuffer.h"
#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

using common::Log;
using common::StringUtil;

// Holds the camera's values and its links to a render buffer and a head input component. A setter
// takes the update lock, changes the member and raises the matching bit, so whoever reads the bits
// under that lock finds the new value in place. The replace helpers and refreshHeadPose do the
// work without locking, which lets them run where the lock is already held.
CameraComponent::CameraComponent(const char* name, float aspectRatio, float nearClip, float farClip)
    : Component(name, TYPE_CAMERA),
      m_aspectRatio(aspectRatio),
      m_nearClipDistance(nearClip),
      m_farClipDistance(farClip) {}

// Passing null makes the buffer forget this camera before the reference on it goes, so a buffer
// that others keep alive is not left pointing at a destroyed camera.
CameraComponent::~CameraComponent() {
  replaceRenderBuffer(nullptr);
  replaceHeadInputComponent(nullptr);
}

// Value and bit change within one lock scope, so no other holder of the lock sees one without the
// other. The lock is a plain mutex: calling this with it already held would deadlock.
template <class T>
void CameraComponent::setValue(T& member, const T& value, CameraUpdateFlag flag) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  member = value;
  setUpdateFlag(flag);
}

void CameraComponent::setAspectRatio(float aspectRatio) {
  setValue(m_aspectRatio, aspectRatio, CAMERA_UPDATE_FLAG_ASPECT_RATIO);
}

void CameraComponent::setNearClipDistance(float distance) {
  setValue(m_nearClipDistance, distance, CAMERA_UPDATE_FLAG_NEAR_CLIP_DISTANCE);
}

void CameraComponent::setFarClipDistance(float distance) {
  setValue(m_farClipDistance, distance, CAMERA_UPDATE_FLAG_FAR_CLIP_DISTANCE);
}

void CameraComponent::setPupillaryDistance(float distance) {
  setValue(m_pupillaryDistance, distance, CAMERA_UPDATE_FLAG_PUPILLARY_DISTANCE);
}

void CameraComponent::setStereoLevel(float level) { setValue(m_stereoLevel, level, CAMERA_UPDATE_FLAG_STEREO_LEVEL); }

void CameraComponent::setHeadTrackingEnabled(bool enabled) {
  setValue(m_headTrackingEnabled, enabled, CAMERA_UPDATE_FLAG_HEAD_TRACKING_ENABLED);
}

void CameraComponent::setHeadRotationEnabled(bool enabled) {
  setValue(m_headRotationEnabled, enabled, CAMERA_UPDATE_FLAG_HEAD_ROTATION_ENABLED);
}

// With a head input component attached, the pose stored here lasts until the next refreshHeadPose,
// which overwrites it.
void CameraComponent::setHeadPose(const common::Matrix4& pose) {
  setValue(m_headPose, pose, CAMERA_UPDATE_FLAG_HEAD_POSE);
}

void CameraComponent::setSwapEyes(bool swap) { setValue(m_swapEyes, swap, CAMERA_UPDATE_FLAG_SWAP_EYES); }

void CameraComponent::setWireFrameModeEnabled(bool enabled) {
  setValue(m_wireFrameModeEnabled, enabled, CAMERA_UPDATE_FLAG_WIRE_FRAME_MODE_ENABLED);
}

void CameraComponent::setHeadInputComponent(InputComponent6Dof* input) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  replaceHeadInputComponent(input);
  setUpdateFlag(CAMERA_UPDATE_FLAG_HEAD_INPUT_COMPONENT);
}

void CameraComponent::replaceHeadInputComponent(InputComponent6Dof* input) {
  // Adding before removing keeps the object alive when input is already the current one: a count
  // of 1 goes to 2 and back to 1 instead of touching 0.
  if (input) input->addReference();
  if (m_headInputComponent) m_headInputComponent->removeReference();
  m_headInputComponent = input;
}

const common::Matrix4& CameraComponent::getHeadPose() {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  return refreshHeadPose();
}

const common::Matrix4& CameraComponent::refreshHeadPose() {
  // The component writes straight into m_headPose; without one, the last pose given to setHeadPose
  // stays.
  if (m_headInputComponent) m_headInputComponent->getPose(m_headPose);
  return m_headPose;
}

bool CameraComponent::isStereoEnabled() { return false; }

void CameraComponent::setRenderBuffer(RenderBuffer* buffer) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  replaceRenderBuffer(buffer);
  // Raised even when replaceRenderBuffer returned early because the buffer was the same.
  setUpdateFlag(CAMERA_UPDATE_FLAG_RENDER_BUFFER);
}

void CameraComponent::replaceRenderBuffer(RenderBuffer* buffer) {
  // Without this return, setting the same buffer again would name this camera and then clear it in
  // the second block, leaving the camera linked to a buffer that no longer knows it.
  if (buffer == m_renderBuffer) return;
  if (buffer) {
    buffer->setCameraComponent(this);
    buffer->addReference();
  }
  if (m_renderBuffer) {
    m_renderBuffer->setCameraComponent(nullptr);
    m_renderBuffer->removeReference();
  }
  m_renderBuffer = buffer;
}

void CameraComponent::print() {
  Log* log = Log::get();
  if (!log) return;
  const std::string indent(10, ' ');
  std::string text = "  CameraComponent:\n";
  auto line = [&](const char* label, const std::string& value) { text += indent + label + value + "\n"; };
  line("aspectRatio: ", StringUtil::toString(m_aspectRatio));
  line("nearClip: ", StringUtil::toString(m_nearClipDistance));
  line("farClip: ", StringUtil::toString(m_farClipDistance));
  line("pupillaryDistance: ", StringUtil::toString(m_pupillaryDistance));
  line("stereoLevel: ", StringUtil::toString(m_stereoLevel));
  line("isHeadTrackingEnabled: ", StringUtil::toString(m_headTrackingEnabled));
  line("isHeadRotationEnabled: ", StringUtil::toString(m_headRotationEnabled));
  line("swapEyes: ", StringUtil::toString(m_swapEyes));
  line("isWireFrameModeEnabled: ", StringUtil::toString(m_wireFrameModeEnabled));
  // The text is built in full first, so the log gets it in a single call.
  log->logText(Log::ENTRY_TYPE_INFORMATION, text);
}

}  // namespace engine
}  // namespace orvane
