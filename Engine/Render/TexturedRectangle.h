// TexturedRectangle - a flat rectangle showing a texture of its own pixels or a render buffer's picture; sizes on
// any thread, drawing calls on the render thread.
#pragma once

#include <string>

#include "Engine/Render/RenderComponent.h"

namespace orvane {
namespace engine {

class RenderBuffer;

/// A render component (type 11, technique 0) without geometry sets or scene graph. The plain class
/// draws nothing: the back end's subclass shows it. The render buffer is stored without a
/// reference and may be null.
class TexturedRectangle : public RenderComponent {
 public:
  /// Byte order in memory of each 4-byte pixel handed to updateTextureData.
  enum PixelFormat {
    PIXEL_FORMAT_RGBA = 0,
    PIXEL_FORMAT_BGRA = 1,  ///< the texture's own layout
    PIXEL_FORMAT_ARGB = 2,
    PIXEL_FORMAT_ABGR = 3,
    NUM_PIXEL_FORMATS
  };

  TexturedRectangle();
  /// width and height in metres, the texture's in pixels.
  TexturedRectangle(const char* name, float width, float height, unsigned int textureWidth, unsigned int textureHeight,
                    RenderBuffer* renderBuffer);
  ~TexturedRectangle() override;

  // RenderComponent
  /// Stores the flag only: no lock, no bit.
  void setVisible(bool visible) override;

  /// data holds texture width × texture height × 4 bytes in format. Nothing in the plain class.
  virtual void updateTextureData(const unsigned char* data, PixelFormat format);
  /// Nothing in the plain class.
  virtual void setAlpha(float alpha);

  // The sizes of construction stay with what the back end built; these change the stored values.
  float getWidth() const { return m_width; }
  void setWidth(float width) { m_width = width; }
  float getHeight() const { return m_height; }
  void setHeight(float height) { m_height = height; }
  unsigned int getTextureWidth() const { return m_textureWidth; }
  void setTextureWidth(unsigned int width) { m_textureWidth = width; }
  unsigned int getTextureHeight() const { return m_textureHeight; }
  void setTextureHeight(unsigned int height) { m_textureHeight = height; }
  RenderBuffer* getRenderBuffer() const { return m_renderBuffer; }

 private:
  float m_width;
  float m_height;
  unsigned int m_textureWidth;
  unsigned int m_textureHeight;
  RenderBuffer* m_renderBuffer;
};

}  // namespace engine
}  // namespace orvane
