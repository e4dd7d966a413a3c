// AudioSource - a sound emitted from a world object; set on any thread, applied at once by the audio back end.
#pragma once

#include "Engine/Audio/AudioComponent.h"
#include "Engine/Audio/AudioSample.h"
#include "OVCommon/Math.h"
#include "OVCommon/Radian.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// The getters here return the stored values (under the update lock); a library back end overrides
/// them to read the values that sound.
class AudioSource : public AudioComponent {
 public:
  enum State { STATE_NONE = -1, STATE_INITIAL = 0, STATE_PLAYING = 1, STATE_PAUSED = 2, STATE_STOPPED = 3, NUM_STATES };

  /// The bit each setter raises (bit 1 is the gain's).
  enum UpdateBit {
    UPDATE_SAMPLE = 2,
    UPDATE_STATE = 3,
    UPDATE_TIME = 4,
    UPDATE_LOOPING = 5,
    UPDATE_REFERENCE_DISTANCE = 6,
    UPDATE_MAX_DISTANCE = 7,
    UPDATE_MIN_GAIN = 9,
    UPDATE_MAX_GAIN = 10,
    UPDATE_DIRECTION = 11,
    UPDATE_INNER_ANGLE = 12,
    UPDATE_OUTER_ANGLE = 13,
    UPDATE_OUTER_GAIN = 14,
    UPDATE_ROLLOFF = 15,
    UPDATE_PITCH = 16
  };

  explicit AudioSource(const char* name);
  /// Drops the sample's reference.
  ~AudioSource() override;

  // Each setter takes the update lock; each getter of this class too.
  /// Nothing for the sample held; otherwise swaps the references (null allowed) and raises bit 2.
  virtual void setAudioSample(AudioSample* sample);
  virtual AudioSample* getAudioSample() const;
  /// Raises bit 2; the caller holds the update lock.
  virtual void updateAudioSample();
  virtual void setState(State state);
  virtual State getState() const;
  virtual void setTime(float time, AudioSample::Units units);
  /// Here always 0.
  virtual float getTime(AudioSample::Units units) const;
  virtual void setIsLooping(bool looping);
  virtual bool isLooping() const;
  virtual void setReferenceDistance(float distance);
  virtual float getReferenceDistance() const;
  virtual void setMaxDistance(float distance);
  virtual float getMaxDistance() const;
  virtual void setMinGain(float gain);
  virtual float getMinGain() const;
  virtual void setMaxGain(float gain);
  virtual float getMaxGain() const;
  /// In the object's local frame.
  virtual void setDirection(const common::Vector3& direction);
  virtual common::Vector3 getDirection() const;
  virtual void setInnerAngle(common::Radian angle);
  virtual common::Radian getInnerAngle() const;
  virtual void setOuterAngle(common::Radian angle);
  virtual common::Radian getOuterAngle() const;
  virtual void setOuterGain(float gain);
  virtual float getOuterGain() const;
  virtual void setRolloff(float rolloff);
  virtual float getRolloff() const;
  virtual void setPitch(float pitch);
  virtual float getPitch() const;

 protected:
  AudioSample* m_sample = nullptr;
  State m_state = STATE_INITIAL;
  float m_time = 0.0f;
  AudioSample::Units m_timeUnits = AudioSample::UNITS_SECONDS;
  bool m_looping = false;
  float m_referenceDistance = 1.0f;
  float m_maxDistance = 10000.0f;
  common::Vector3 m_direction = common::Vector3::UNIT_Z;
  float m_minGain = 0.0f;
  float m_maxGain = 1.0f;
  common::Radian m_innerAngle{common::Math::TWO_PI};
  common::Radian m_outerAngle{common::Math::TWO_PI};
  float m_outerGain = 1.0f;
  float m_rolloff = 1.0f;
  float m_pitch = 1.0f;
};

}  // namespace engine
}  // namespace orvane
