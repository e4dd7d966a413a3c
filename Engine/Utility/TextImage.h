// TextImage - text rasterised with FreeType into a fixed-size BGRA pixel buffer; one thread per instance.
#pragma once

#include <string>
#include <vector>

#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector4.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace orvane {
namespace engine {

/// Rows top to bottom, four bytes a pixel stored blue, green, red, alpha, each the colour times the
/// glyph's coverage; untouched pixels are 0. Text is laid out word by word with optional wrapping,
/// leading and kerning; every character drawn or measured is rendered by FreeType again (no cache).
/// Takes no lock: the thread that uses an image owns it.
class TextImage : public common::ReferenceObject {
 public:
  /// FreeType failures are logged; the image is built all the same and draws nothing.
  TextImage(int imageWidth, int imageHeight, const char* fontPath, const common::Vector4& color, int characterWidth,
            int characterHeight);
  TextImage(const TextImage&) = delete;
  TextImage& operator=(const TextImage&) = delete;
  ~TextImage() override;

  /// Clears the image and draws text with its first baseline at y + character height and its left
  /// margin at x. Without a wrap width the last line lands one line lower than a newline would put
  /// it. Always 0.
  int setText(const char* text, int x, int y);
  /// The widest line of text drawn without wrapping, in pixels; 0 when a glyph fails to load.
  int getTextWidth(const char* text);

  /// Width × height × 4 bytes, or null for an image of no pixels.
  const unsigned char* getData() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
  int getWidth() const { return m_imageWidth; }
  int getHeight() const { return m_imageHeight; }
  /// Resize the buffer at once and clear it.
  void setImageWidth(unsigned int width);
  void setImageHeight(unsigned int height);
  /// Any negative width is stored as -1: no wrapping.
  void setWrapWidth(int width);
  int getWrapWidth() const { return m_wrapWidth; }
  /// Extra pixels between lines.
  void setLeading(unsigned int leading) { m_leading = leading; }
  unsigned int getLeading() const { return m_leading; }

 protected:
  /// Draws the characters of word from the pen (x, baseline y); the sum of their advances. A word
  /// that is empty or longer than 1024 characters draws nothing and gives 0.
  int drawWord(const char* word, int x, int y);
  /// Draws one character with its pen at x on the baseline y, kerned against the previous glyph;
  /// its advance. A glyph whose box would start left of or above the image is not drawn.
  int drawCharacter(char character, int x, int y);
  void clearImageBuffer();

 private:
  /// The kerning of the previous glyph against glyph, in whole pixels; (0, 0) without kerning.
  void addKerning(unsigned int glyph, int& x, int& y);
  /// Copies the rendered glyph bitmap with its top-left corner at (x, y).
  void copyGlyph(int x, int y);
  /// getTextWidth without touching the previous glyph that drawing goes on from.
  int measureWord(const std::string& word);

  std::string m_fontPath;
  int m_imageWidth;
  int m_imageHeight;
  int m_characterWidth;
  int m_characterHeight;
  int m_wrapWidth = -1;
  unsigned int m_leading = 0;
  common::Vector4 m_color;
  std::vector<unsigned char> m_buffer;
  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
  unsigned int m_previousGlyph = 0;
};

}  // namespace engine
}  // namespace orvane
