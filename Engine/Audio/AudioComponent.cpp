// AudioComponent - gain, activation and the placement handed to the back end.
#include "Engine/Audio/AudioComponent.h"

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/DisplayInfo.h"

namespace orvane {
namespace engine {

using common::DisplayInfo;
using common::Matrix4;
using common::Transform;
using common::Vector3;

// A null name is replaced by an empty one before it reaches the base class.
AudioComponent::AudioComponent(const char* name, Type type) : Component(name ? name : "", type) {}

void AudioComponent::activate() {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  // The lock stays held for the whole update, so the values applied belong together.
  updateImpl(UpdateFlags().set());
}

bool AudioComponent::isValid() const { return true; }

void AudioComponent::setGain(float gain) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  m_gain = gain;
  setUpdateFlag(UPDATE_GAIN);
}

float AudioComponent::getGain() const { return m_gain; }

// Gives null both without a manager and when the manager is of another kind, so callers have to
// check.
AudioManager* AudioComponent::getAudioManager() const { return dynamic_cast<AudioManager*>(getManager()); }

AudioRenderer* AudioComponent::getAudioRenderer() const {
  AudioManager* manager = getAudioManager();
  return manager ? manager->getAudioRenderer() : nullptr;
}

void AudioComponent::captureError() const {
  if (AudioRenderer* renderer = getAudioRenderer()) renderer->captureError();
}

// Needs the whole chain from manager to display for a head position; if one link is missing, the
// object's own transform is used.
Transform AudioComponent::getCurrentTransform() const {
  AudioManager* manager = getAudioManager();
  if (!manager || !manager->isComponentHeadTracking(this)) return getCachedWorldTransform();
  WorldManager* world = manager->getWorldManager();
  RenderManager* renderManager = world ? world->getRenderManager() : nullptr;
  RenderBuffer* buffer = renderManager ? renderManager->getCurrentOnscreenRenderBuffer() : nullptr;
  const DisplayInfo::Display* display = buffer ? buffer->getDisplay() : nullptr;
  if (!display) return getCachedWorldTransform();
  // The rightmost factor applies first: the head pose is in tracker space, and the display's
  // matrix then takes it to camera space.
  const Matrix4 head = DisplayInfo::getTrackerToCameraSpaceTransform(display) * manager->getHeadPose();
  // Only position and rotation are taken from the matrix, so the head adds no scale of its own.
  const Transform local(head.getTrans(), Vector3::UNIT_SCALE, head.extractQuaternion());
  return getCachedWorldTransform() * local;
}

}  // namespace engine
}  // namespace orvane
