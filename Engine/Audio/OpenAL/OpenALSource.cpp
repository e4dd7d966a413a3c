// OpenALSource - the source's update bits as OpenAL calls, and its live values.
#include "Engine/Audio/OpenAL/OpenALSource.h"

#include <AL/al.h>

#include "Engine/Audio/OpenAL/OpenALSample.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;

// Mirrors the stored settings of a source into one OpenAL source and answers the getters from the
// library. The setters' values arrive through updateImpl, so a getter can still return the
// previous value until that has run. activate generates the library source when there is none,
// while setSource adopts a foreign id that is never deleted here. generateSource and releaseSource
// take no lock themselves; apart from the destructor, their outside callers hold the update lock
// around them.
OpenALSource::OpenALSource(const char* name) : AudioSource(name) {}

OpenALSource::~OpenALSource() { releaseSource(); }

void OpenALSource::generateSource() {
  releaseSource();
  // Without a context nothing is written: the source stays invalid.
  ALuint source = INVALID_SOURCE_ID;
  alGenSources(1, &source);
  captureError();
  m_source = source;
  m_owner = true;
}

// A borrowed id is dropped without being deleted. Afterwards m_owner is true again, which has no
// effect while the id is invalid because both conditions are needed for a deletion.
void OpenALSource::releaseSource() {
  const ALuint source = m_source;
  if (m_owner && source != INVALID_SOURCE_ID) {
    alDeleteSources(1, &source);
    captureError();
  }
  m_source = INVALID_SOURCE_ID;
  m_owner = true;
}

void OpenALSource::newSource() {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  // generateSource releases the previous source first, so any sound it was playing ends here.
  generateSource();
}

void OpenALSource::deleteSource() {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  releaseSource();
}

void OpenALSource::setSource(unsigned id) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  releaseSource();
  // The invalid id simply leaves this object without a source.
  if (id == INVALID_SOURCE_ID) return;
  m_source = id;
  m_owner = false;
}

unsigned OpenALSource::getBuffer() const {
  ALint buffer = 0;
  alGetSourcei(m_source, AL_BUFFER, &buffer);
  captureError();
  return static_cast<unsigned>(buffer);
}

void OpenALSource::activate() {
  {
    // Lock: update lock.
    std::lock_guard<std::mutex> lock(getUpdateLock());
    // An id already held is kept, so activating again does not replace a source that is playing.
    if (m_source == INVALID_SOURCE_ID) generateSource();
  }
  // Called after the lock is released: the update lock is a plain std::mutex, which the same
  // thread must not lock twice.
  AudioComponent::activate();
}

bool OpenALSource::isValid() const {
  const ALuint source = m_source;
  if (source == INVALID_SOURCE_ID) return false;
  // Holding an id is not enough, as it may mean nothing to the current context; the library has
  // the final word.
  const bool valid = alIsSource(source) == AL_TRUE;
  captureError();
  return valid;
}

void OpenALSource::setFloat(int property, float value) {
  alSourcef(m_source, property, value);
  captureError();
}

float OpenALSource::queryFloat(int property) const {
  // A failed query leaves this 0, so without a usable source gain and pitch read as 0 and not as
  // their stored default of 1.
  ALfloat value = 0.0f;
  alGetSourcef(m_source, property, &value);
  captureError();
  return value;
}

// The order matters. The sample comes before the state because attaching it rewinds the source,
// which would undo a play request made in the same update. The time comes after the state because
// rewinding or restarting would reset the offset.
void OpenALSource::updateImpl(const UpdateFlags& flags) {
  if (!isValid()) return;
  if (flags.test(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) applyTransform();
  if (flags.test(UPDATE_SAMPLE)) applySample();
  if (flags.test(UPDATE_STATE)) applyState();
  if (flags.test(UPDATE_TIME)) applyTime();
  if (flags.test(UPDATE_LOOPING)) {
    alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
    captureError();
  }
  if (flags.test(UPDATE_REFERENCE_DISTANCE)) setFloat(AL_REFERENCE_DISTANCE, m_referenceDistance);
  if (flags.test(UPDATE_MAX_DISTANCE)) setFloat(AL_MAX_DISTANCE, m_maxDistance);
  if (flags.test(UPDATE_GAIN)) setFloat(AL_GAIN, m_gain);
  if (flags.test(UPDATE_MIN_GAIN)) setFloat(AL_MIN_GAIN, m_minGain);
  if (flags.test(UPDATE_MAX_GAIN)) setFloat(AL_MAX_GAIN, m_maxGain);
  // With the place, the direction went already.
  if (flags.test(UPDATE_DIRECTION) && !flags.test(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED))
    applyDirection(getCurrentTransform().getOrientation());
  // OpenAL measures cone angles in degrees. The default of two pi becomes 360, a cone that covers
  // all directions.
  if (flags.test(UPDATE_INNER_ANGLE)) setFloat(AL_CONE_INNER_ANGLE, m_innerAngle.valueRadians() * Math::fRad2Deg());
  if (flags.test(UPDATE_OUTER_ANGLE)) setFloat(AL_CONE_OUTER_ANGLE, m_outerAngle.valueRadians() * Math::fRad2Deg());
  if (flags.test(UPDATE_OUTER_GAIN)) setFloat(AL_CONE_OUTER_GAIN, m_outerGain);
  if (flags.test(UPDATE_ROLLOFF)) setFloat(AL_ROLLOFF_FACTOR, m_rolloff);
  if (flags.test(UPDATE_PITCH)) setFloat(AL_PITCH, m_pitch);
}

void OpenALSource::applyTransform() {
  // One copy serves position, velocity and orientation, so the three values belong to the same
  // moment.
  const Transform transform = getCurrentTransform();
  const Vector3& position = transform.getPosition();
  alSource3f(m_source, AL_POSITION, position.x, position.y, position.z);
  captureError();
  const Vector3& velocity = transform.getLinearVelocity();
  alSource3f(m_source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  captureError();
  // The direction is stored in local space, so each change of orientation changes its world value
  // even if setDirection was not called.
  applyDirection(transform.getOrientation());
}

void OpenALSource::applyDirection(const Quaternion& orientation) {
  // With the default direction 0, 0, 1 and a half turn about Y, OpenAL receives 0, 0, -1. A zero
  // vector makes the source non-directional.
  const Vector3 direction = orientation * m_direction;
  alSource3f(m_source, AL_DIRECTION, direction.x, direction.y, direction.z);
  captureError();
}

void OpenALSource::applySample() {
  // OpenAL rejects a new buffer on a playing or paused source. Rewinding puts it in the initial
  // state first, and it stays there until a state is applied again.
  alSourceRewind(m_source);
  captureError();
  auto* sample = dynamic_cast<OpenALSample*>(m_sample);
  // A null sample or one of another class gives buffer 0, which detaches the current buffer.
  alSourcei(m_source, AL_BUFFER, static_cast<ALint>(sample ? sample->getBuffer() : 0));
  captureError();
}

void OpenALSource::applyState() {
  switch (m_state) {
    case STATE_INITIAL:
      alSourceRewind(m_source);
      break;
    case STATE_PLAYING:
      alSourcePlay(m_source);
      break;
    case STATE_PAUSED:
      alSourcePause(m_source);
      break;
    case STATE_STOPPED:
      alSourceStop(m_source);
      break;
    default:
      // STATE_NONE and other values make no library call, so there is no error to capture.
      return;
  }
  captureError();
}

// The unit stored with the time selects the offset property: 1.5 in seconds goes to AL_SEC_OFFSET,
// whereas 1.5 in samples would be a position near the very start. An unknown unit changes nothing.
void OpenALSource::applyTime() {
  switch (m_timeUnits) {
    case AudioSample::UNITS_SECONDS:
      setFloat(AL_SEC_OFFSET, m_time);
      break;
    case AudioSample::UNITS_SAMPLES:
      setFloat(AL_SAMPLE_OFFSET, m_time);
      break;
    case AudioSample::UNITS_BYTES:
      setFloat(AL_BYTE_OFFSET, m_time);
      break;
    default:
      break;
  }
}

float OpenALSource::getGain() const { return queryFloat(AL_GAIN); }

AudioSource::State OpenALSource::getState() const {
  // This preset makes a failed query read as STATE_INITIAL, and OpenALRenderer::removeSource then
  // treats the source as one it may delete.
  ALint state = AL_INITIAL;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  captureError();
  switch (state) {
    case AL_PLAYING:
      return STATE_PLAYING;
    case AL_PAUSED:
      return STATE_PAUSED;
    case AL_STOPPED:
      return STATE_STOPPED;
    default:
      return STATE_INITIAL;
  }
}

// Returns the current playback offset, not the value last passed to setTime.
float OpenALSource::getTime(AudioSample::Units units) const {
  switch (units) {
    case AudioSample::UNITS_SECONDS:
      return queryFloat(AL_SEC_OFFSET);
    case AudioSample::UNITS_SAMPLES:
      return queryFloat(AL_SAMPLE_OFFSET);
    case AudioSample::UNITS_BYTES:
      return queryFloat(AL_BYTE_OFFSET);
    default:
      return 0.0f;
  }
}

bool OpenALSource::isLooping() const {
  ALint looping = 0;
  alGetSourcei(m_source, AL_LOOPING, &looping);
  captureError();
  return looping == 1;
}

float OpenALSource::getReferenceDistance() const { return queryFloat(AL_REFERENCE_DISTANCE); }

float OpenALSource::getMaxDistance() const { return queryFloat(AL_MAX_DISTANCE); }

float OpenALSource::getMinGain() const { return queryFloat(AL_MIN_GAIN); }

float OpenALSource::getMaxGain() const { return queryFloat(AL_MAX_GAIN); }

Vector3 OpenALSource::getDirection() const {
  ALfloat direction[3] = {0.0f, 0.0f, 0.0f};
  alGetSourcefv(m_source, AL_DIRECTION, direction);
  captureError();
  // Undoes the rotation of applyDirection, using the present orientation. The result equals the
  // local direction only while that orientation is the one last applied.
  return getCurrentTransform().getOrientation().inverse() * Vector3(direction[0], direction[1], direction[2]);
}

// Converts back from OpenAL's degrees, so 360 returns as two pi, within float rounding.
Radian OpenALSource::getInnerAngle() const { return Radian(queryFloat(AL_CONE_INNER_ANGLE) * Math::fDeg2Rad()); }

Radian OpenALSource::getOuterAngle() const { return Radian(queryFloat(AL_CONE_OUTER_ANGLE) * Math::fDeg2Rad()); }

float OpenALSource::getOuterGain() const { return queryFloat(AL_CONE_OUTER_GAIN); }

float OpenALSource::getRolloff() const { return queryFloat(AL_ROLLOFF_FACTOR); }

float OpenALSource::getPitch() const { return queryFloat(AL_PITCH); }

}  // namespace engine
}  // namespace orvane
