// OpenALEnvironment - the environment's update bits as OpenAL calls, and its applied values.
#include "Engine/Audio/OpenAL/OpenALEnvironment.h"

#include <AL/al.h>

#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioRenderer.h"

namespace orvane {
namespace engine {

// Turns raised update bits into OpenAL calls, but only while this environment is the renderer's
// active one, because distance model, sound speed and Doppler factor exist once per context. The
// gain has no OpenAL setting of its own, so applyGain multiplies it into the listener's gain and
// keeps the factor in m_appliedGain. OpenALListener reads that factor through getGain, both to
// scale its own gain and to divide it out again.
OpenALEnvironment::OpenALEnvironment(const char* name) : AudioEnvironment(name) {}

void OpenALEnvironment::updateImpl(const UpdateFlags& flags) {
  AudioRenderer* renderer = getAudioRenderer();
  if (!renderer || renderer->getActiveEnvironment() != this) return;
  if (flags.test(UPDATE_DISTANCE_MODEL)) applyDistanceModel();
  if (flags.test(UPDATE_SOUND_SPEED)) {
    alSpeedOfSound(m_soundSpeed);
    captureError();
  }
  if (flags.test(UPDATE_DOPPLER_FACTOR)) {
    alDopplerFactor(m_dopplerFactor);
    captureError();
  }
  if (flags.test(UPDATE_GAIN)) applyGain();
}

// The model starts at AL_NONE, so a value without a case of its own switches attenuation by
// distance off.
void OpenALEnvironment::applyDistanceModel() {
  ALenum model = AL_NONE;
  switch (m_distanceModel) {
    case DISTANCE_MODEL_INVERSE:
      model = AL_INVERSE_DISTANCE;
      break;
    case DISTANCE_MODEL_INVERSE_CLAMPED:
      model = AL_INVERSE_DISTANCE_CLAMPED;
      break;
    case DISTANCE_MODEL_LINEAR:
      model = AL_LINEAR_DISTANCE;
      break;
    case DISTANCE_MODEL_LINEAR_CLAMPED:
      model = AL_LINEAR_DISTANCE_CLAMPED;
      break;
    case DISTANCE_MODEL_EXPONENT:
      model = AL_EXPONENT_DISTANCE;
      break;
    case DISTANCE_MODEL_EXPONENT_CLAMPED:
      model = AL_EXPONENT_DISTANCE_CLAMPED;
      break;
    default:
      break;
  }
  alDistanceModel(model);
  captureError();
}

void OpenALEnvironment::applyGain() {
  // The listener's own gain, not the library's: after a silenced listener (no environment) the
  // library's value would keep it silent.
  if (AudioListener* listener = getAudioRenderer()->referenceActiveListener()) {
    // A listener gain of 0.5 and an environment gain of 0.8 give 0.4. The qualified call bypasses
    // OpenALListener's override, which would query the library.
    alListenerf(AL_GAIN, listener->AudioComponent::getGain() * m_gain);
    captureError();
    listener->removeReference();
  }
  // Stored even when no listener is active, so that a listener updated later multiplies by the
  // current factor.
  m_appliedGain = m_gain.load();
}

float OpenALEnvironment::getGain() const { return m_appliedGain; }

AudioEnvironment::DistanceModel OpenALEnvironment::getDistanceModel() const {
  // This is state of the current context, so an inactive environment reports the value in force
  // there and not the one it stores.
  const ALint model = alGetInteger(AL_DISTANCE_MODEL);
  captureError();
  switch (model) {
    case AL_INVERSE_DISTANCE:
      return DISTANCE_MODEL_INVERSE;
    case AL_INVERSE_DISTANCE_CLAMPED:
      return DISTANCE_MODEL_INVERSE_CLAMPED;
    case AL_LINEAR_DISTANCE:
      return DISTANCE_MODEL_LINEAR;
    case AL_LINEAR_DISTANCE_CLAMPED:
      return DISTANCE_MODEL_LINEAR_CLAMPED;
    case AL_EXPONENT_DISTANCE:
      return DISTANCE_MODEL_EXPONENT;
    case AL_EXPONENT_DISTANCE_CLAMPED:
      return DISTANCE_MODEL_EXPONENT_CLAMPED;
    default:
      return DISTANCE_MODEL_NONE;
  }
}

float OpenALEnvironment::getSoundSpeed() const {
  const ALfloat speed = alGetFloat(AL_SPEED_OF_SOUND);
  captureError();
  return speed;
}

float OpenALEnvironment::getDopplerFactor() const {
  const ALfloat factor = alGetFloat(AL_DOPPLER_FACTOR);
  captureError();
  return factor;
}

}  // namespace engine
}  // namespace orvane
