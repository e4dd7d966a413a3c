// AudioSample - the sample that loads nothing.
#include "Engine/Audio/AudioSample.h"

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"

namespace orvane {
namespace engine {

// Supplies the base sample, whose loads all fail, and the route from a sample to its library's
// error capture: captureError asks getAudioRenderer, which asks the owning manager. A null name is
// passed on as an empty one.
AudioSample::AudioSample(const char* name, ComponentManager& manager) : ComponentElement(name ? name : "", manager) {}

bool AudioSample::loadSampleFromFile(const char* filename) { return false; }

bool AudioSample::loadSampleFromData(void* data, unsigned int size, unsigned int bitsPerSample, unsigned int frequency,
                                     unsigned int channels) {
  return false;
}

bool AudioSample::streamSampleFromFile(const char* filename) { return false; }

bool AudioSample::isValid() const { return false; }

// The reference points into the sample and must not outlive it.
const std::string& AudioSample::getSampleFilename() const { return m_filename; }

bool AudioSample::isStreaming() const { return m_streaming; }

float AudioSample::getSampleLength(Units units) const { return 0.0f; }

// The owner is known only as a ComponentManager, so the cast is checked: another kind of manager
// gives null, as does an audio manager without a back end.
AudioRenderer* AudioSample::getAudioRenderer() const {
  auto* manager = dynamic_cast<AudioManager*>(&getComponentManager());
  return manager ? manager->getAudioRenderer() : nullptr;
}

void AudioSample::captureError() const {
  if (AudioRenderer* renderer = getAudioRenderer()) renderer->captureError();
}

}  // namespace engine
}  // namespace orvane
