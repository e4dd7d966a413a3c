// AudioRenderer - the silent back end.
#include "Engine/Audio/AudioRenderer.h"

namespace orvane {
namespace engine {

AudioRenderer::~AudioRenderer() {
  // Not virtual from here: a subclass's own shutdown has run in its destructor already.
  if (m_manager) AudioRenderer::shutdown();
}

void AudioRenderer::initialize(AudioManager* manager) { m_manager = manager; }

void AudioRenderer::shutdown() { m_manager = nullptr; }

void AudioRenderer::newFrame(double time, double delta) {}

}  // namespace engine
}  // namespace orvane
