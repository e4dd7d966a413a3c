// TextureData - one texture image: usage, pixel format, size, mipmap count and the pixels of each level; set on any
// thread, applied on the render thread.
#pragma once

#include <memory>
#include <vector>

#include "Engine/World/ComponentElement.h"

namespace orvane {
namespace engine {

/// A render element under the default world manager's render manager. Setters take the update
/// lock, store and raise their bit; the back end uploads level 0 on the render thread.
class TextureData : public ComponentElement {
 public:
  enum TextureUsage {
    TEXTURE_USAGE_NONE = -1,
    TEXTURE_USAGE_STATIC = 0,         ///< loaded once into a plain texture resource
    TEXTURE_USAGE_DYNAMIC = 1,        ///< a manual texture rewritten in place
    TEXTURE_USAGE_RENDER_TARGET = 2,  ///< a manual render-target texture
    NUM_TEXTURE_USAGES
  };

  /// The pixel formats in the order of OGRE's pixel-format declaration, its byte-order aliases
  /// being values of their own.
  enum TextureFormat {
    TEXTURE_FORMAT_NONE = -1,
    TEXTURE_FORMAT_UNKNOWN = 0,
    TEXTURE_FORMAT_L8 = 1,
    TEXTURE_FORMAT_BYTE_L = 2,
    TEXTURE_FORMAT_L16 = 3,
    TEXTURE_FORMAT_SHORT_L = 4,
    TEXTURE_FORMAT_A8 = 5,
    TEXTURE_FORMAT_BYTE_A = 6,
    TEXTURE_FORMAT_A4L4 = 7,
    TEXTURE_FORMAT_BYTE_LA = 8,
    TEXTURE_FORMAT_R5G6B5 = 9,
    TEXTURE_FORMAT_B5G6R5 = 10,
    TEXTURE_FORMAT_R3G3B2 = 11,
    TEXTURE_FORMAT_A4R4G4B4 = 12,
    TEXTURE_FORMAT_A1R5G5B5 = 13,
    TEXTURE_FORMAT_R8G8B8 = 14,
    TEXTURE_FORMAT_B8G8R8 = 15,
    TEXTURE_FORMAT_A8R8G8B8 = 16,
    TEXTURE_FORMAT_A8B8G8R8 = 17,
    TEXTURE_FORMAT_B8G8R8A8 = 18,
    TEXTURE_FORMAT_R8G8B8A8 = 19,
    TEXTURE_FORMAT_X8R8G8B8 = 20,
    TEXTURE_FORMAT_X8B8G8R8 = 21,
    TEXTURE_FORMAT_BYTE_RGB = 22,
    TEXTURE_FORMAT_BYTE_BGR = 23,
    TEXTURE_FORMAT_BYTE_BGRA = 24,
    TEXTURE_FORMAT_BYTE_RGBA = 25,
    TEXTURE_FORMAT_A2R10G10B10 = 26,
    TEXTURE_FORMAT_A2B10G10R10 = 27,
    TEXTURE_FORMAT_DXT1 = 28,
    TEXTURE_FORMAT_DXT2 = 29,
    TEXTURE_FORMAT_DXT3 = 30,
    TEXTURE_FORMAT_DXT4 = 31,
    TEXTURE_FORMAT_DXT5 = 32,
    TEXTURE_FORMAT_FLOAT16_R = 33,
    TEXTURE_FORMAT_FLOAT16_RGB = 34,
    TEXTURE_FORMAT_FLOAT16_RGBA = 35,
    TEXTURE_FORMAT_FLOAT32_R = 36,
    TEXTURE_FORMAT_FLOAT32_RGB = 37,
    TEXTURE_FORMAT_FLOAT32_RGBA = 38,
    TEXTURE_FORMAT_FLOAT16_GR = 39,
    TEXTURE_FORMAT_FLOAT32_GR = 40,
    TEXTURE_FORMAT_DEPTH = 41,
    TEXTURE_FORMAT_SHORT_RGBA = 42,
    TEXTURE_FORMAT_SHORT_GR = 43,
    TEXTURE_FORMAT_SHORT_RGB = 44,
    NUM_TEXTURE_FORMATS
  };

  enum TextureDataUpdateFlag {
    TEXTURE_DATA_UPDATE_FLAG_NONE = -1,
    TEXTURE_DATA_UPDATE_FLAG_NUMBER_MIPMAPS = 0,
    TEXTURE_DATA_UPDATE_FLAG_IMAGE_WIDTH = 1,
    TEXTURE_DATA_UPDATE_FLAG_IMAGE_HEIGHT = 2,
    TEXTURE_DATA_UPDATE_FLAG_IMAGE_DEPTH = 3,
    TEXTURE_DATA_UPDATE_FLAG_IMAGE_FORMAT = 4,
    TEXTURE_DATA_UPDATE_FLAG_IMAGE_DATA = 5,
    NUM_TEXTURE_DATA_UPDATE_FLAGS
  };

  /// One mipmap, 0 x 0 x 1, format 0, no data.
  TextureData(const char* name, TextureUsage usage);
  /// Frees the level buffers.
  ~TextureData() override;

  virtual void setNumberMipmaps(unsigned int number);
  virtual unsigned int getNumberMipmaps() const { return m_numberMipmaps; }
  /// Stored only: no lock, no bit.
  virtual void setHardwareMipmaps(bool hardwareMipmaps);
  virtual bool isHardwareMipmaps() const { return m_hardwareMipmaps; }
  virtual void setImageWidth(unsigned int width);
  virtual unsigned int getImageWidth() const { return m_imageWidth; }
  virtual void setImageHeight(unsigned int height);
  virtual unsigned int getImageHeight() const { return m_imageHeight; }
  virtual void setImageDepth(unsigned int depth);
  virtual unsigned int getImageDepth() const { return m_imageDepth; }
  virtual void setImageFormat(TextureFormat format);
  virtual TextureFormat getImageFormat() const { return m_imageFormat; }
  // The hardware getters give the image values.
  virtual unsigned int getHardwareImageWidth() const { return m_imageWidth; }
  virtual unsigned int getHardwareImageHeight() const { return m_imageHeight; }
  virtual unsigned int getHardwareImageDepth() const { return m_imageDepth; }
  virtual TextureFormat getHardwareImageFormat() const { return m_imageFormat; }
  /// Copies getLevelSize() bytes of data into the buffer of level, growing the level list with
  /// null entries; set the size and format first. Bit 5.
  virtual void setImageData(const unsigned char* data, unsigned int level);
  /// The stored buffer of level; null when never set.
  virtual unsigned char* getImageData(unsigned int level);

  TextureUsage getTextureUsage() const { return m_usage; }
  /// The bytes of one level: width x height x depth x bytes per pixel, or half a byte per pixel
  /// for a format of 0 bytes.
  unsigned int getLevelSize() const;
  /// The bytes stored for level by setImageData (the level size then); 0 when never set.
  unsigned int getImageDataSize(unsigned int level) const;

  /// Bytes per pixel of format; 0 for values outside the table.
  static unsigned int getNumBytes(TextureFormat format);

  // ComponentElement
  void print() override;

 private:
  /// Under the update lock: stores value into member and raises flag.
  void setValue(unsigned int& member, unsigned int value, TextureDataUpdateFlag flag);

  unsigned int m_numberMipmaps = 1;
  bool m_hardwareMipmaps = false;
  TextureUsage m_usage;
  unsigned int m_imageWidth = 0;
  unsigned int m_imageHeight = 0;
  unsigned int m_imageDepth = 1;
  unsigned int m_hardwareWidth = 0;
  unsigned int m_hardwareHeight = 0;
  unsigned int m_hardwareDepth = 1;
  TextureFormat m_imageFormat = TEXTURE_FORMAT_UNKNOWN;
  /// A level's pixels with the size they were stored with.
  struct Level {
    std::unique_ptr<unsigned char[]> bytes;
    unsigned int size = 0;
  };

  /// One entry per level, without bytes for levels never set.
  std::vector<Level> m_imageData;
};

}  // namespace engine
}  // namespace orvane
