// AudioSource - stored source values and their update bits.
#include "Engine/Audio/AudioSource.h"

namespace orvane {
namespace engine {

using common::Radian;
using common::Vector3;

// Stores what a source should play and how, with an update bit for each property so that a back
// end can apply just the part that changed. Plain values go through the inherited setField and
// getField. The sample and the time take the update lock themselves, because one carries a counted
// reference and the other consists of two fields.
AudioSource::AudioSource(const char* name) : AudioComponent(name, TYPE_AUDIO_SOURCE) {}

// Drops the reference taken by setAudioSample. No lock is needed, since no other thread may still
// use an object that is being destroyed.
AudioSource::~AudioSource() {
  if (m_sample) m_sample->removeReference();
}

void AudioSource::setAudioSample(AudioSample* sample) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  if (sample == m_sample) return;
  if (sample) sample->addReference();
  AudioSample* previous = m_sample;
  // Stored before the bit is raised, so an update that reads the field finds the new sample.
  m_sample = sample;
  updateAudioSample();
  // Released after the back end let go of its buffer.
  if (previous) previous->removeReference();
}

AudioSample* AudioSource::getAudioSample() const { return getField(m_sample); }

// Takes no lock of its own: setAudioSample calls it with the update lock held, and locking a
// std::mutex twice on one thread is undefined.
void AudioSource::updateAudioSample() { setUpdateFlag(UPDATE_SAMPLE); }

void AudioSource::setState(State state) { setField(m_state, state, UPDATE_STATE); }

AudioSource::State AudioSource::getState() const { return getField(m_state); }

// Value and unit are written under one lock because neither means anything alone: 2 is two seconds
// or two bytes. There is no test for an equal value, so seeking to 0 twice raises the bit twice
// and a rewind can be repeated.
void AudioSource::setTime(float time, AudioSample::Units units) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  m_time = time;
  m_timeUnits = units;
  setUpdateFlag(UPDATE_TIME);
}

// Not m_time, which is the position last asked for; the base plays nothing and so has no position
// to report.
float AudioSource::getTime(AudioSample::Units units) const { return 0.0f; }

void AudioSource::setIsLooping(bool looping) { setField(m_looping, looping, UPDATE_LOOPING); }

bool AudioSource::isLooping() const { return getField(m_looping); }

void AudioSource::setReferenceDistance(float distance) {
  setField(m_referenceDistance, distance, UPDATE_REFERENCE_DISTANCE);
}

float AudioSource::getReferenceDistance() const { return getField(m_referenceDistance); }

void AudioSource::setMaxDistance(float distance) { setField(m_maxDistance, distance, UPDATE_MAX_DISTANCE); }

float AudioSource::getMaxDistance() const { return getField(m_maxDistance); }

// The two gain limits are not compared here, so keeping the minimum at or below the maximum is up
// to the caller.
void AudioSource::setMinGain(float gain) { setField(m_minGain, gain, UPDATE_MIN_GAIN); }

float AudioSource::getMinGain() const { return getField(m_minGain); }

void AudioSource::setMaxGain(float gain) { setField(m_maxGain, gain, UPDATE_MAX_GAIN); }

float AudioSource::getMaxGain() const { return getField(m_maxGain); }

void AudioSource::setDirection(const Vector3& direction) { setField(m_direction, direction, UPDATE_DIRECTION); }

Vector3 AudioSource::getDirection() const { return getField(m_direction); }

// Kept as a Radian, whereas OpenAL takes cone angles in degrees, so a back end for it has to
// convert.
void AudioSource::setInnerAngle(Radian angle) { setField(m_innerAngle, angle, UPDATE_INNER_ANGLE); }

Radian AudioSource::getInnerAngle() const { return getField(m_innerAngle); }

void AudioSource::setOuterAngle(Radian angle) { setField(m_outerAngle, angle, UPDATE_OUTER_ANGLE); }

Radian AudioSource::getOuterAngle() const { return getField(m_outerAngle); }

void AudioSource::setOuterGain(float gain) { setField(m_outerGain, gain, UPDATE_OUTER_GAIN); }

float AudioSource::getOuterGain() const { return getField(m_outerGain); }

void AudioSource::setRolloff(float rolloff) { setField(m_rolloff, rolloff, UPDATE_ROLLOFF); }

float AudioSource::getRolloff() const { return getField(m_rolloff); }

// Field and bit must match, here as in the other setters: with a wrong bit the value would be
// stored but a different property marked as changed.
void AudioSource::setPitch(float pitch) { setField(m_pitch, pitch, UPDATE_PITCH); }

float AudioSource::getPitch() const { return getField(m_pitch); }

}  // namespace engine
}  // namespace orvane
