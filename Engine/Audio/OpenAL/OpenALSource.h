// OpenALSource - an audio source played by an OpenAL source; set and read on any thread.
#pragma once

#include <atomic>

#include "Engine/Audio/AudioSource.h"

namespace orvane {
namespace engine {

/// Without an OpenAL source (no device, or not yet added) every update is skipped. The getters
/// read the library's live values. The source name changes under the update lock only.
class OpenALSource : public AudioSource {
 public:
  static constexpr unsigned INVALID_SOURCE_ID = 0xFFFFFFFFu;

  explicit OpenALSource(const char* name);
  /// Deletes an owned source.
  ~OpenALSource() override;

  // Each of these three takes the update lock.
  /// A new owned OpenAL source in place of the current one.
  void newSource();
  /// Deletes an owned source; afterwards none, owner true.
  void deleteSource();
  /// Deletes an owned source, then adopts id (unless INVALID_SOURCE_ID) without owning it.
  void setSource(unsigned id);
  unsigned getSource() const { return m_source; }
  /// The buffer attached to the source (AL_BUFFER), 0 when none.
  unsigned getBuffer() const;

  // AudioComponent
  /// Makes the OpenAL source when there is none, then applies every value.
  void activate() override;
  bool isValid() const override;
  float getGain() const override;

  // AudioSource
  State getState() const override;
  float getTime(AudioSample::Units units) const override;
  bool isLooping() const override;
  float getReferenceDistance() const override;
  float getMaxDistance() const override;
  float getMinGain() const override;
  float getMaxGain() const override;
  common::Vector3 getDirection() const override;
  common::Radian getInnerAngle() const override;
  common::Radian getOuterAngle() const override;
  float getOuterGain() const override;
  float getRolloff() const override;
  float getPitch() const override;

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override;

 private:
  // The caller holds the update lock.
  void generateSource();
  void releaseSource();

  void applyTransform();
  void applyDirection(const common::Quaternion& orientation);
  void applySample();
  void applyState();
  void applyTime();
  /// One float property, followed by the error capture.
  void setFloat(int property, float value);
  /// A float property, preset 0 when the query fails.
  float queryFloat(int property) const;

  std::atomic<unsigned> m_source{INVALID_SOURCE_ID};
  std::atomic<bool> m_owner{true};
};

}  // namespace engine
}  // namespace orvane
