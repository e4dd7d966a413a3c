// AudioSample - a piece of sound that sources play, owned by the audio manager; loaded on the asking thread.
#pragma once

#include <string>

#include "Engine/World/ComponentElement.h"

namespace orvane {
namespace engine {

class AudioRenderer;

/// Shared between sources by reference. This base loads nothing: every load fails, it is never
/// valid and has no length.
class AudioSample : public ComponentElement {
 public:
  enum Units { UNITS_NONE = -1, UNITS_SECONDS = 0, UNITS_SAMPLES = 1, UNITS_BYTES = 2, NUM_UNITS };

  AudioSample(const char* name, ComponentManager& manager);

  virtual bool loadSampleFromFile(const char* filename);
  /// PCM data of size bytes.
  virtual bool loadSampleFromData(void* data, unsigned int size, unsigned int bitsPerSample, unsigned int frequency,
                                  unsigned int channels);
  virtual bool streamSampleFromFile(const char* filename);
  virtual bool isValid() const;
  virtual const std::string& getSampleFilename() const;
  virtual bool isStreaming() const;
  virtual float getSampleLength(Units units) const;

  /// The back end of the owning audio manager; null without one.
  AudioRenderer* getAudioRenderer() const;

 protected:
  /// The back end's error capture after a library call.
  void captureError() const;

  bool m_streaming = false;
  std::string m_filename;
};

}  // namespace engine
}  // namespace orvane
