// OpenALSample - a sample held in one OpenAL buffer, filled by ALUT or from raw data; loaded on the asking thread.
#pragma once

#include <string>

#include "Engine/Audio/AudioSample.h"

namespace orvane {
namespace engine {

/// Takes no lock: a sample is loaded by one thread before sources play it. Streaming is refused.
class OpenALSample : public AudioSample {
 public:
  static constexpr unsigned NULL_BUFFER = 0;

  OpenALSample(const char* name, ComponentManager& manager);
  /// Deletes an owned buffer.
  ~OpenALSample() override;

  /// A new owned buffer in place of the current one.
  void newBuffer();
  /// Deletes an owned buffer; afterwards none.
  void deleteBuffer();
  /// Releases the current buffer, then uses buffer (unless 0) without owning it.
  void setBuffer(unsigned buffer);
  unsigned getBuffer() const { return m_buffer; }
  bool isOwner() const { return m_owner; }
  void setIsOwner(bool owner) { m_owner = owner; }

  /// The buffer's frequency, size in bytes, bits per sample and channels; 0, 0, 16 and 1 when the
  /// query fails.
  unsigned getBufferFrequency() const;
  unsigned getBufferSize() const;
  unsigned getBufferBitsPerSample() const;
  unsigned getBufferChannels() const;

  // AudioSample
  /// A sample without a buffer gets a new one from the file; one with a buffer has its contents
  /// replaced. False when the file cannot be read or the buffer refuses the data.
  bool loadSampleFromFile(const char* filename) override;
  /// 8 or 16 bits; 1 channel is mono, any other count stereo.
  bool loadSampleFromData(void* data, unsigned int size, unsigned int bitsPerSample, unsigned int frequency,
                          unsigned int channels) override;
  bool streamSampleFromFile(const char* filename) override;
  /// The null buffer is valid.
  bool isValid() const override;
  /// Samples count every channel's values; seconds are per channel.
  float getSampleLength(Units units) const override;

 private:
  /// A buffer property, followed by the error capture; fallback when the query fails.
  unsigned queryBuffer(int property, unsigned fallback) const;
  /// Uploads into the current buffer; false on an AL error.
  bool upload(int format, const void* data, int size, int frequency);

  std::string m_streamFilename;
  unsigned m_buffer = NULL_BUFFER;
  bool m_owner = false;
};

}  // namespace engine
}  // namespace orvane
