// AudioRenderer - the audio back end that the audio manager drives; also the silent back end itself; any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class AudioManager;

/// The library back ends derive from it; in the base nothing sounds: initialize and shutdown only
/// keep the manager, and the per-frame operation does nothing.
class AudioRenderer : public common::ReferenceObject {
 public:
  AudioRenderer() = default;
  AudioRenderer(const AudioRenderer&) = delete;
  AudioRenderer& operator=(const AudioRenderer&) = delete;
  /// Shuts down first when still initialised.
  ~AudioRenderer() override;

  /// Stores the manager.
  virtual void initialize(AudioManager* manager);
  /// Clears the manager.
  virtual void shutdown();
  /// Once per frame on the render thread; seconds of the renderer's timer.
  virtual void newFrame(double time, double delta);

  AudioManager* getAudioManager() const { return m_manager; }

 private:
  AudioManager* m_manager = nullptr;
};

}  // namespace engine
}  // namespace orvane
