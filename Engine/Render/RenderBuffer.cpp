// RenderBuffer - stored values and the listener's reference.
#include "Engine/Render/RenderBuffer.h"

#include "Engine/Render/BufferListener.h"

namespace orvane {
namespace engine {

// Setters overwrite plain fields and getters hand them back; nothing here draws or resizes. The
// listener is the one counted pointer: setBufferListener swaps its reference, and the destructor
// passes null to give it up.
RenderBuffer::RenderBuffer(const char* name, BufferType type, unsigned width, unsigned height, int order)
    : m_name(name), m_type(type), m_width(width), m_height(height), m_order(order) {}

RenderBuffer::~RenderBuffer() { setBufferListener(nullptr); }

unsigned long RenderBuffer::getWindowHandle() const { return 0; }

TextureData* RenderBuffer::getTextureData() const { return nullptr; }

const common::DisplayInfo::Display* RenderBuffer::getDisplay() const { return nullptr; }

void RenderBuffer::setSize(unsigned width, unsigned height) {
  m_width = width;
  m_height = height;
}

void RenderBuffer::setBackgroundColor(float r, float g, float b, float a) {
  m_backgroundColor[0] = r;
  m_backgroundColor[1] = g;
  m_backgroundColor[2] = b;
  m_backgroundColor[3] = a;
}

void RenderBuffer::getBackgroundColor(float* out) const {
  for (int i = 0; i < 4; ++i) out[i] = m_backgroundColor[i];
}

void RenderBuffer::setBufferListener(BufferListener* listener) {
  // Reference the new one first: it may be the one already held.
  if (listener) listener->addReference();
  // If the held listener is set again and this is its sole reference, the count goes 1, 2, 1 and
  // never reaches 0.
  if (m_listener) m_listener->removeReference();
  m_listener = listener;
}

}  // namespace engine
}  // namespace orvane
