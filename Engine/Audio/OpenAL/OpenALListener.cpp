// OpenALListener - place and gain of the OpenAL listener.
#include "Engine/Audio/OpenAL/OpenALListener.h"

#include <AL/al.h>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioRenderer.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Quaternion;
using common::Transform;
using common::Vector3;

// Writes this component's transform and gain to the single listener of the OpenAL context, and
// reads the gain back. An update does nothing unless this is the renderer's active listener.
// applyGain multiplies by the active environment's factor and getGain divides by it; both release
// the environment reference they obtained.
OpenALListener::OpenALListener(const char* name) : AudioListener(name) {}

void OpenALListener::updateImpl(const UpdateFlags& flags) {
  AudioRenderer* renderer = getAudioRenderer();
  if (!renderer || renderer->getActiveListener() != this) return;
  if (flags.test(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) applyTransform();
  if (flags.test(UPDATE_GAIN)) applyGain();
}

void OpenALListener::applyTransform() {
  const Transform transform = getCurrentTransform();
  const Vector3& position = transform.getPosition();
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  captureError();
  const Vector3& velocity = transform.getLinearVelocity();
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  captureError();
  const Quaternion& orientation = transform.getOrientation();
  const Vector3 at = orientation * Vector3::NEGATIVE_UNIT_Z;
  const Vector3 up = orientation * Vector3::UNIT_Y;
  // OpenAL expects the viewing direction followed by the up vector in one array; an unrotated
  // listener gives 0, 0, -1, 0, 1, 0.
  const ALfloat atUp[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, atUp);
  captureError();
}

void OpenALListener::applyGain() {
  AudioEnvironment* environment = getAudioRenderer()->referenceActiveEnvironment();
  // The environment's applied gain: its getGain takes no lock.
  const float factor = environment ? environment->getGain() : 0.0f;
  if (environment) environment->removeReference();
  // Without an active environment the factor is 0, which silences the listener.
  alListenerf(AL_GAIN, m_gain * factor);
  captureError();
}

float OpenALListener::getGain() const {
  ALfloat gain = 1.0f;
  alGetListenerf(AL_GAIN, &gain);
  captureError();
  AudioRenderer* renderer = getAudioRenderer();
  AudioEnvironment* environment = renderer ? renderer->referenceActiveEnvironment() : nullptr;
  if (!environment) return gain;
  const float factor = environment->getGain();
  environment->removeReference();
  // A library gain of 0.4 under a factor of 0.8 yields 0.5. A factor of about 0 cannot be divided
  // out, so the library's gain is then returned unchanged.
  return factor > Math::EPSILON() ? gain / factor : gain;
}

}  // namespace engine
}  // namespace orvane
