// Image - the stored values and the image's own copy of its pixels; any thread.
#include "Engine/Render/Image.h"

#include <cstring>

namespace orvane {
namespace engine {

Image::Image(const char* name) : m_name(name) {}

Image::~Image() = default;

bool Image::setData(const unsigned char* data) {
  const size_t size = static_cast<size_t>(m_width) * m_height * TextureData::getNumBytes(m_format);
  std::unique_ptr<unsigned char[]> copy(new unsigned char[size]);
  if (data && size) std::memcpy(copy.get(), data, size);
  m_ownedData = std::move(copy);
  m_data = m_ownedData.get();
  return true;
}

bool Image::load(const char* path) { return false; }

bool Image::unload() { return false; }

bool Image::save(const char* path) { return false; }

void Image::setDataPointer(unsigned char* data) {
  m_ownedData.reset();
  m_data = data;
}

}  // namespace engine
}  // namespace orvane
