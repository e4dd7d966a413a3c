// OpenALListener - the OpenAL listener while this component is the active one; set on any thread, moved on the
// render thread.
#pragma once

#include "Engine/Audio/AudioListener.h"

namespace orvane {
namespace engine {

/// The library's listener gain is this listener's gain times the active environment's.
class OpenALListener : public AudioListener {
 public:
  explicit OpenALListener(const char* name);

  // AudioComponent
  /// The library's gain with the active environment's factor divided out.
  float getGain() const override;

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override;

 private:
  void applyTransform();
  void applyGain();
};

}  // namespace engine
}  // namespace orvane
