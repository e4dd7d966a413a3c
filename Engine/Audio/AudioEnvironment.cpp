// AudioEnvironment - stored environment values and their update bits.
#include "Engine/Audio/AudioEnvironment.h"

namespace orvane {
namespace engine {

// The type given here is what the audio manager switches on when it hands the component over.
AudioEnvironment::AudioEnvironment(const char* name) : AudioComponent(name, TYPE_AUDIO_ENVIRONMENT) {}

// The value is stored as given, without a range check, so DISTANCE_MODEL_INVALID is kept too.
void AudioEnvironment::setDistanceModel(DistanceModel model) {
  setField(m_distanceModel, model, UPDATE_DISTANCE_MODEL);
}

AudioEnvironment::DistanceModel AudioEnvironment::getDistanceModel() const { return getField(m_distanceModel); }

// Value and bit change under one lock, so an update holding that lock cannot see the bit without
// the new speed.
void AudioEnvironment::setSoundSpeed(float speed) { setField(m_soundSpeed, speed, UPDATE_SOUND_SPEED); }

float AudioEnvironment::getSoundSpeed() const { return getField(m_soundSpeed); }

void AudioEnvironment::setDopplerFactor(float factor) { setField(m_dopplerFactor, factor, UPDATE_DOPPLER_FACTOR); }

float AudioEnvironment::getDopplerFactor() const { return getField(m_dopplerFactor); }

void AudioEnvironment::setUnitScale(float scale) { setField(m_unitScale, scale, UPDATE_UNIT_SCALE); }

// Returns a copy made while the lock is held.
float AudioEnvironment::getUnitScale() const { return getField(m_unitScale); }

}  // namespace engine
}  // namespace orvane
