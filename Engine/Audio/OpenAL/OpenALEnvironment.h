// OpenALEnvironment - OpenAL's distance model, speed of sound, Doppler factor and the listener's gain factor while
// this is the active environment; set on any thread.
#pragma once

#include <atomic>

#include "Engine/Audio/AudioEnvironment.h"

namespace orvane {
namespace engine {

/// The unit scale is stored only. getGain returns the gain last applied to the library.
class OpenALEnvironment : public AudioEnvironment {
 public:
  explicit OpenALEnvironment(const char* name);

  // AudioComponent
  float getGain() const override;

  // AudioEnvironment
  DistanceModel getDistanceModel() const override;
  float getSoundSpeed() const override;
  float getDopplerFactor() const override;

 protected:
  // Component
  /// Reads the active listener's stored gain, which is atomic: no lock of the listener is taken.
  void updateImpl(const UpdateFlags& flags) override;

 private:
  void applyDistanceModel();
  void applyGain();

  std::atomic<float> m_appliedGain{1.0f};
};

}  // namespace engine
}  // namespace orvane
