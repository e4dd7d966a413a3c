// TexturedRectangle - the stored sizes and buffer of a rectangle that the plain back end does not draw.
#include "Engine/Render/TexturedRectangle.h"

namespace orvane {
namespace engine {

TexturedRectangle::TexturedRectangle() : TexturedRectangle("", 0.0f, 0.0f, 0, 0, nullptr) {}

TexturedRectangle::TexturedRectangle(const char* name, float width, float height, unsigned int textureWidth,
                                     unsigned int textureHeight, RenderBuffer* renderBuffer)
    : RenderComponent(name ? name : "", RenderTechnique::TYPE_DEFAULT, false),
      m_width(width),
      m_height(height),
      m_textureWidth(textureWidth),
      m_textureHeight(textureHeight),
      m_renderBuffer(renderBuffer) {}

TexturedRectangle::~TexturedRectangle() = default;

void TexturedRectangle::setVisible(bool visible) { storeVisible(visible); }

void TexturedRectangle::updateTextureData(const unsigned char* data, PixelFormat format) {}

void TexturedRectangle::setAlpha(float alpha) {}

}  // namespace engine
}  // namespace orvane
