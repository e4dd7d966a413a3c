// TextureData - sizes, level buffers and the dump of a texture image; setters on any thread.
#include "Engine/Render/TextureData.h"

#include <cstring>
#include <mutex>

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

namespace {

/// Bytes per pixel, indexed by TextureFormat.
const unsigned int NUM_BYTES[TextureData::NUM_TEXTURE_FORMATS] = {
    0, 1, 1, 2, 2, 1, 1, 1,  2,  2,  // 0-9
    2, 1, 2, 2, 3, 3, 4, 4,  4,  4,  // 10-19
    4, 4, 3, 3, 4, 4, 4, 4,  0,  1,  // 20-29
    1, 1, 1, 2, 6, 8, 4, 12, 16, 4,  // 30-39
    8, 0, 8, 4, 6,                   // 40-44
};

}  // namespace

TextureData::TextureData(const char* name, TextureUsage usage)
    : ComponentElement(name, DefaultRenderManager::get()), m_usage(usage) {}

TextureData::~TextureData() = default;

// Taking the member by reference lets the mipmap count and the three sizes share one locked store.
// The flag goes up even when the value is unchanged.
void TextureData::setValue(unsigned int& member, unsigned int value, TextureDataUpdateFlag flag) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  member = value;
  setUpdateFlag(flag);
}

void TextureData::setNumberMipmaps(unsigned int number) {
  setValue(m_numberMipmaps, number, TEXTURE_DATA_UPDATE_FLAG_NUMBER_MIPMAPS);
}

void TextureData::setHardwareMipmaps(bool hardwareMipmaps) { m_hardwareMipmaps = hardwareMipmaps; }

// Changing a size or the format does not touch levels already stored. They keep their bytes and
// recorded size until setImageData is called for them again.
void TextureData::setImageWidth(unsigned int width) {
  setValue(m_imageWidth, width, TEXTURE_DATA_UPDATE_FLAG_IMAGE_WIDTH);
}

void TextureData::setImageHeight(unsigned int height) {
  setValue(m_imageHeight, height, TEXTURE_DATA_UPDATE_FLAG_IMAGE_HEIGHT);
}

void TextureData::setImageDepth(unsigned int depth) {
  setValue(m_imageDepth, depth, TEXTURE_DATA_UPDATE_FLAG_IMAGE_DEPTH);
}

// Repeats the steps of setValue because the format is an enum and cannot bind to its unsigned int
// reference.
void TextureData::setImageFormat(TextureFormat format) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  m_imageFormat = format;
  setUpdateFlag(TEXTURE_DATA_UPDATE_FLAG_IMAGE_FORMAT);
}

// The size comes from the current dimensions and format, whatever the level, so non-null data must
// hold at least getLevelSize() bytes.
void TextureData::setImageData(const unsigned char* data, unsigned int level) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // Level 2 on an empty list makes three entries, with 0 and 1 left at null bytes and size 0. A
  // lower level than the last never shrinks the list.
  if (m_imageData.size() < static_cast<size_t>(level) + 1) m_imageData.resize(static_cast<size_t>(level) + 1);
  Level& stored = m_imageData[level];
  stored.size = getLevelSize();
  // Frees the level's previous buffer, so a pointer obtained earlier from getImageData for this
  // level is no longer valid.
  stored.bytes.reset(new unsigned char[stored.size]);
  // Null data still leaves a buffer of the full size, but its contents are not initialised.
  if (data && stored.size > 0) std::memcpy(stored.bytes.get(), data, stored.size);
  setUpdateFlag(TEXTURE_DATA_UPDATE_FLAG_IMAGE_DATA);
}

// The object keeps ownership of the returned buffer. Null covers both a level past the end and a
// gap left by resize.
unsigned char* TextureData::getImageData(unsigned int level) {
  return level < m_imageData.size() ? m_imageData[level].bytes.get() : nullptr;
}

unsigned int TextureData::getImageDataSize(unsigned int level) const {
  return level < m_imageData.size() ? m_imageData[level].size : 0;
}

// A 4 x 4 x 1 image takes 48 bytes as R8G8B8 (3 per pixel) and 8 bytes as DXT1, whose table entry
// of 0 selects the half-byte branch.
unsigned int TextureData::getLevelSize() const {
  unsigned int pixels = m_imageWidth * m_imageHeight * m_imageDepth;
  unsigned int bytes = getNumBytes(m_imageFormat);
  return bytes == 0 ? pixels / 2 : pixels * bytes;
}

unsigned int TextureData::getNumBytes(TextureFormat format) {
  // The lower bound keeps TEXTURE_FORMAT_NONE (-1) from indexing before the table.
  return format >= 0 && format < NUM_TEXTURE_FORMATS ? NUM_BYTES[format] : 0;
}

void TextureData::print() {
  ElementDump dump(16, "TextureData");
  dump.value("numMipMaps", m_numberMipmaps);
  dump.value("hardwareMipMaps", m_hardwareMipmaps);
  dump.value("sourceImageWidth", m_imageWidth);
  dump.value("sourceImageHeight", m_imageHeight);
  dump.value("sourceImageDepth", m_imageDepth);
  dump.value("hardwareImageWidth", m_hardwareWidth);
  dump.value("hardwareImageHeight", m_hardwareHeight);
  dump.value("hardwareImageDepth", m_hardwareDepth);
  dump.write();
}

}  // namespace engine
}  // namespace orvane
