// OpenALSample - buffer ownership, ALUT and raw-data loads, lengths.
#include "Engine/Audio/OpenAL/OpenALSample.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cstdlib>
#include <mutex>

#include "Engine/Audio/OpenAL/OpenALRenderer.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// Holds one OpenAL buffer and fills it from a file through ALUT or from raw memory. m_owner
// decides whether the buffer is deleted with the sample or merely forgotten, as with one passed to
// setBuffer. Both load methods fill the buffer already held, or obtain an owned one when there is
// none. The length is computed from the properties the library reports for the buffer, not from
// values remembered at load time.
OpenALSample::OpenALSample(const char* name, ComponentManager& manager) : AudioSample(name, manager) {}

OpenALSample::~OpenALSample() { deleteBuffer(); }

void OpenALSample::newBuffer() {
  deleteBuffer();
  // Without a context nothing is written here, so the id stays NULL_BUFFER, which
  // loadSampleFromData checks for.
  ALuint buffer = NULL_BUFFER;
  alGenBuffers(1, &buffer);
  captureError();
  m_buffer = buffer;
  m_owner = true;
}

// A borrowed buffer is only forgotten. OpenAL refuses to delete a buffer that is still attached to
// a source, so sources have to let go of it first.
void OpenALSample::deleteBuffer() {
  if (m_owner && m_buffer != NULL_BUFFER) {
    const ALuint buffer = m_buffer;
    alDeleteBuffers(1, &buffer);
    captureError();
  }
  m_buffer = NULL_BUFFER;
  m_owner = false;
}

void OpenALSample::setBuffer(unsigned buffer) {
  deleteBuffer();
  if (buffer != NULL_BUFFER) m_buffer = buffer;
}

unsigned OpenALSample::queryBuffer(int property, unsigned fallback) const {
  // The library leaves the output untouched when the query fails, so the preset fallback survives;
  // a negative result is replaced by it too.
  ALint value = static_cast<ALint>(fallback);
  alGetBufferi(m_buffer, property, &value);
  captureError();
  return value < 0 ? fallback : static_cast<unsigned>(value);
}

unsigned OpenALSample::getBufferFrequency() const { return queryBuffer(AL_FREQUENCY, 0); }

unsigned OpenALSample::getBufferSize() const { return queryBuffer(AL_SIZE, 0); }

unsigned OpenALSample::getBufferBitsPerSample() const { return queryBuffer(AL_BITS, 16); }

unsigned OpenALSample::getBufferChannels() const { return queryBuffer(AL_CHANNELS, 1); }

bool OpenALSample::isValid() const {
  if (m_buffer == NULL_BUFFER) return true;
  const bool valid = alIsBuffer(m_buffer) == AL_TRUE;
  captureError();
  return valid;
}

// OpenAL keeps its first error until it is fetched. An error pending from an earlier call would
// therefore be taken for a failure of this upload, which is why calls before it should capture
// theirs.
bool OpenALSample::upload(int format, const void* data, int size, int frequency) {
  alBufferData(m_buffer, format, data, size, frequency);
  auto* renderer = dynamic_cast<OpenALRenderer*>(getAudioRenderer());
  if (renderer) return renderer->captureALError() == AL_NO_ERROR;
  return alGetError() == AL_NO_ERROR;
}

bool OpenALSample::loadSampleFromFile(const char* filename) {
  if (!filename) return false;
  if (m_buffer == NULL_BUFFER) {
    ALuint buffer = AL_NONE;
    {
      // Lock: ALUT lock.
      std::lock_guard<std::mutex> lock(OpenALRenderer::getAlutLock());
      buffer = alutCreateBufferFromFile(filename);
    }
    // Outside the lock's scope, since the capture takes the ALUT lock as well.
    captureError();
    if (buffer == AL_NONE) return false;
    m_buffer = buffer;
    m_owner = true;
    return true;
  }
  ALenum format = AL_NONE;
  ALsizei size = 0;
  ALfloat frequency = 0.0f;
  ALvoid* data = nullptr;
  {
    // Lock: ALUT lock.
    std::lock_guard<std::mutex> lock(OpenALRenderer::getAlutLock());
    data = alutLoadMemoryFromFile(filename, &format, &size, &frequency);
  }
  captureError();
  if (!data) return false;
  const bool uploaded = upload(format, data, size, static_cast<int>(frequency));
  // ALUT allocates this memory with malloc and leaves it to the caller. alBufferData has copied
  // the contents, so it can go whether or not the upload succeeded.
  std::free(data);
  return uploaded;
}

bool OpenALSample::loadSampleFromData(void* data, unsigned int size, unsigned int bitsPerSample, unsigned int frequency,
                                      unsigned int channels) {
  if (!data) return false;
  // A buffer already held is reused, so its id and its ownership stay the same.
  if (m_buffer == NULL_BUFFER) newBuffer();
  if (m_buffer == NULL_BUFFER) {
    Log::write(Log::ENTRY_TYPE_ERROR,
               "Failed to allocate AL buffer.  Please ensure audio devices are properly configured.");
    return false;
  }
  ALenum format = AL_NONE;
  if (bitsPerSample == 8) {
    format = channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
  } else if (bitsPerSample == 16) {
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  } else {
    Log::write(Log::ENTRY_TYPE_ERROR, "Invalid sample format requested.");
    return false;
  }
  return upload(format, data, static_cast<int>(size), static_cast<int>(frequency));
}

bool OpenALSample::streamSampleFromFile(const char* filename) {
  if (filename)
    Log::write(Log::ENTRY_TYPE_ERROR, "Streaming audio samples is not supported for OpenAL (filename = %s).", filename);
  m_streamFilename.clear();
  return false;
}

float OpenALSample::getSampleLength(Units units) const {
  const unsigned size = getBufferSize();
  if (units == UNITS_BYTES) return static_cast<float>(size);
  const unsigned bits = getBufferBitsPerSample();
  const unsigned bytesPerValue = bits / 8;
  // For 176400 bytes of 16-bit stereo at 44100 Hz this gives 88200 values; divided by 2 channels
  // and by 44100 that is 1 second. Fewer than 8 bits count as no values, which avoids a division
  // by zero.
  const unsigned count = bytesPerValue > 0 ? size / bytesPerValue : 0;
  if (units == UNITS_SAMPLES) return static_cast<float>(count);
  const unsigned frequency = getBufferFrequency();
  // A failed frequency query yields 0, and the length is then reported as 0 seconds.
  if (frequency < 1) return 0.0f;
  const unsigned channels = getBufferChannels();
  return static_cast<float>(count) / static_cast<float>(channels > 0 ? channels : 1) / static_cast<float>(frequency);
}

}  // namespace engine
}  // namespace orvane
