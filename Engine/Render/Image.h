// Image - a named picture in memory (size, format, pixels) with load, save and release; any thread.
#pragma once

#include <memory>
#include <string>

#include "Engine/Render/TextureData.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Rows follow one another top to bottom, TextureData::getNumBytes(format) bytes per pixel. The pixel
/// block either belongs to the image (setData copies) or to a subclass's decoder.
class Image : public common::ReferenceObject {
 public:
  explicit Image(const char* name);
  /// Not copyable: a copy would free the pixel block twice.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  /// Frees the pixel block it owns.
  ~Image() override;

  virtual void setWidth(unsigned int width) { m_width = width; }
  virtual void setHeight(unsigned int height) { m_height = height; }
  virtual void setFormat(TextureData::TextureFormat format) { m_format = format; }
  /// Copies width x height pixels of the format from data (set the three first); true.
  virtual bool setData(const unsigned char* data);
  /// May be null.
  virtual unsigned char* getData() { return m_data; }
  /// The base reads and writes no files: false.
  virtual bool load(const char* path);
  virtual bool unload();
  virtual bool save(const char* path);

  const char* getName() const { return m_name.c_str(); }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }
  TextureData::TextureFormat getFormat() const { return m_format; }

 protected:
  /// Points the pixel data at pixels the caller keeps (null allowed), freeing a block of its own.
  void setDataPointer(unsigned char* data);

 private:
  std::string m_name;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
  TextureData::TextureFormat m_format = static_cast<TextureData::TextureFormat>(0);
  unsigned char* m_data = nullptr;
  std::unique_ptr<unsigned char[]> m_ownedData;
};

}  // namespace engine
}  // namespace orvane
