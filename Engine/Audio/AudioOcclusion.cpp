// AudioOcclusion - the held shape and its update bits.
#include "Engine/Audio/AudioOcclusion.h"

#include "Engine/Audio/AudioShape.h"

namespace orvane {
namespace engine {

// Holds one counted reference to a shape and turns changes into update bits. Swapping the shape
// raises its bit at once, while a shape edited in place goes unnoticed here until its owner
// reports it through one of the update calls.
AudioOcclusion::AudioOcclusion(const char* name) : AudioComponent(name, TYPE_AUDIO_OCCLUSION) {}

AudioOcclusion::~AudioOcclusion() {
  if (m_shape) m_shape->removeReference();
}

void AudioOcclusion::setAudioShape(AudioShape* shape) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  if (shape == m_shape) return;
  // Taken before the old reference is dropped, so the new shape survives even if the old one held
  // its last reference.
  if (shape) shape->addReference();
  if (m_shape) m_shape->removeReference();
  m_shape = shape;
  // Not raise(), which would lock the same non-recursive mutex again.
  setUpdateFlag(UPDATE_SHAPE);
}

AudioShape* AudioOcclusion::getAudioShape() const { return getField(m_shape); }

void AudioOcclusion::raise(unsigned bit) {
  // Lock: update lock.
  std::lock_guard<std::mutex> lock(getUpdateLock());
  setUpdateFlag(bit);
}

void AudioOcclusion::updateAudioShape() { raise(UPDATE_SHAPE); }

void AudioOcclusion::updateVertexes() { raise(UPDATE_VERTEXES); }

void AudioOcclusion::updateAttributes() { raise(UPDATE_ATTRIBUTES); }

}  // namespace engine
}  // namespace orvane
