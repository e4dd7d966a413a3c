// Video - the stored timing and audio of a video; one thread at a time.
#include "Engine/Resource/Ffmpeg/Video.h"

namespace orvane {
namespace engine {

Video::~Video() = default;

bool Video::incrementFrame(unsigned int count) { return false; }

bool Video::seekToFrame(unsigned int frame) { return false; }

bool Video::seekToTime(float seconds) { return false; }

unsigned char* Video::getAudioBuffer() { return m_audioBuffer.empty() ? nullptr : m_audioBuffer.data(); }

unsigned int Video::getAudioBufferSize() { return static_cast<unsigned int>(m_audioBuffer.size()); }

}  // namespace engine
}  // namespace orvane
