// AudioEnvironment - distance model, speed of sound and overall gain of the world's sound; set on any thread.
#pragma once

#include "Engine/Audio/AudioComponent.h"

namespace orvane {
namespace engine {

/// Only the back end's active environment applies. The getters here return the stored values
/// (under the update lock); a library back end overrides them to read the applied ones.
class AudioEnvironment : public AudioComponent {
 public:
  enum DistanceModel {
    DISTANCE_MODEL_INVALID = -1,
    DISTANCE_MODEL_NONE = 0,
    DISTANCE_MODEL_INVERSE = 1,
    DISTANCE_MODEL_INVERSE_CLAMPED = 2,
    DISTANCE_MODEL_LINEAR = 3,
    DISTANCE_MODEL_LINEAR_CLAMPED = 4,
    DISTANCE_MODEL_EXPONENT = 5,
    DISTANCE_MODEL_EXPONENT_CLAMPED = 6,
    NUM_DISTANCE_MODELS
  };

  /// The bit each setter raises (bit 1 is the gain's).
  enum UpdateBit {
    UPDATE_DISTANCE_MODEL = 2,
    UPDATE_SOUND_SPEED = 3,
    UPDATE_DOPPLER_FACTOR = 4,
    UPDATE_UNIT_SCALE = 5
  };

  explicit AudioEnvironment(const char* name);

  // Each setter takes the update lock; each getter of this class too.
  virtual void setDistanceModel(DistanceModel model);
  virtual DistanceModel getDistanceModel() const;
  /// Metres per second.
  virtual void setSoundSpeed(float speed);
  virtual float getSoundSpeed() const;
  virtual void setDopplerFactor(float factor);
  virtual float getDopplerFactor() const;
  virtual void setUnitScale(float scale);
  virtual float getUnitScale() const;

 protected:
  DistanceModel m_distanceModel = DISTANCE_MODEL_LINEAR;
  float m_soundSpeed = 343.3f;
  float m_dopplerFactor = 1.0f;
  float m_unitScale = 1.0f;
};

}  // namespace engine
}  // namespace orvane
