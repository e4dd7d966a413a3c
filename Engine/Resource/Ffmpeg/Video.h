// Video - an image whose pixels are the current frame of a video file, with its decoded audio; one thread at a time.
#pragma once

#include <vector>

#include "Engine/Render/Image.h"

namespace orvane {
namespace engine {

/// Frame stepping and seeking are the decoder's (subclasses); this holds the timing, the audio
/// description and the audio bytes.
class Video : public Image {
 public:
  explicit Video(const char* name) : Image(name) {}
  ~Video() override;

  /// Decodes count further frames; the last becomes current.
  virtual bool incrementFrame(unsigned int count);
  /// Makes frame (0 first) current.
  virtual bool seekToFrame(unsigned int frame);
  virtual bool seekToTime(float seconds);
  /// The first byte of the audio, or null when there is none.
  virtual unsigned char* getAudioBuffer();
  virtual unsigned int getAudioFrequency() { return m_audioFrequency; }
  virtual unsigned int getAudioBitsPerSample() { return m_audioBitsPerSample; }
  virtual unsigned int getAudioChannels() { return m_audioChannels; }
  virtual unsigned int getAudioBufferSize();

  /// Seconds per frame.
  float getFrameLength() const { return m_frameLength; }
  /// Whole seconds.
  float getLength() const { return m_length; }
  /// Frames shown so far (the current one included) times the frame length.
  float getElapsedTime() const { return m_elapsedTime; }

 protected:
  float m_frameLength = 0.0f;
  float m_length = 0.0f;
  float m_elapsedTime = 0.0f;
  unsigned int m_audioFrequency = 0;
  unsigned int m_audioBitsPerSample = 0;
  unsigned int m_audioChannels = 0;
  /// Interleaved samples.
  std::vector<unsigned char> m_audioBuffer;
};

}  // namespace engine
}  // namespace orvane
