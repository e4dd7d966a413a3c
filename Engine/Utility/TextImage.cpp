// TextImage - text rasterised with FreeType into a fixed-size BGRA pixel buffer; one thread per instance.
#include "Engine/Utility/TextImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstring>

#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

namespace {

// Draws text into a pixel buffer by loading one glyph at a time with FreeType and copying its
// coverage, tinted by the text colour. setText clears the buffer, gathers characters into words
// and moves a pen along the baseline; drawWord and drawCharacter report how far the pen advances.
// Measuring and drawing share the face's single glyph slot and the previous glyph kept for
// kerning, so they must not be interleaved carelessly.
constexpr size_t MAX_WORD_LENGTH = 1024;
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_RENDER;

// Negative sides count as zero, and the factors are widened before multiplying so that large
// images do not overflow int. At 4 bytes per pixel, 100 by 50 needs 20000 bytes.
size_t bufferSize(int width, int height) {
  return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
}

/// A colour component 0..1 times a coverage 0..255, truncated.
unsigned char scaled(float component, unsigned char coverage) {
  // Half intensity at full coverage gives 127.5, stored as 127. Clamping comes first because a
  // component above 1 would not fit into a byte.
  return static_cast<unsigned char>(std::clamp(component, 0.0f, 1.0f) * static_cast<float>(coverage));
}

// The cast is required: passing a negative char to std::isspace is undefined behaviour.
bool isSpace(char character) { return std::isspace(static_cast<unsigned char>(character)) != 0; }

/// The coverage of the bitmap at row r, column j; rows are read by pitch, bottom-up when it is negative.
unsigned char coverageAt(const FT_Bitmap& bitmap, unsigned int row, unsigned int column) {
  const unsigned int stride = static_cast<unsigned int>(std::abs(bitmap.pitch));
  // With a negative pitch the top row is last in memory: in a bitmap of 10 rows, row 0 is read
  // from memory row 9.
  const unsigned int memoryRow = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
  const unsigned char* line = bitmap.buffer + static_cast<size_t>(memoryRow) * stride;
  // Monochrome bitmaps pack eight pixels per byte, leftmost in the highest bit. Column 10 is in
  // byte 1 under mask 0x20.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
  return line[column];
}

}  // namespace

TextImage::TextImage(int imageWidth, int imageHeight, const char* fontPath, const common::Vector4& color,
                     int characterWidth, int characterHeight)
    : m_fontPath(fontPath ? fontPath : ""),
      m_imageWidth(imageWidth),
      m_imageHeight(imageHeight),
      m_characterWidth(characterWidth),
      m_characterHeight(characterHeight),
      m_color(color),
      m_buffer(bufferSize(imageWidth, imageHeight), 0) {
  // Each step depends on the one before, so a failed library start logs all three errors. The
  // object stays usable: without a face, drawing returns 0 and the image remains blank.
  if (FT_Init_FreeType(&m_library) != 0) {
    m_library = nullptr;
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Cannot initialize FreeType.\n");
  }
  if (!m_library || FT_New_Face(m_library, m_fontPath.c_str(), 0, &m_face) != 0) {
    m_face = nullptr;
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Cannot initialize face for font %s\n", m_fontPath.c_str());
  }
  if (!m_face || FT_Set_Pixel_Sizes(m_face, static_cast<FT_UInt>(std::max(characterWidth, 0)),
                                    static_cast<FT_UInt>(std::max(characterHeight, 0))) != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Cannot initialize character size %d, %d.\n", characterWidth,
                       characterHeight);
  }
}

TextImage::~TextImage() {
  // The face goes first, because closing the library also destroys its faces and would leave
  // m_face dangling.
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

// Changing either dimension wipes the image, so the text has to be set again afterwards. The limit
// keeps the value within a positive int.
void TextImage::setImageWidth(unsigned int width) {
  m_imageWidth = static_cast<int>(std::min(width, 0x7FFFFFFFu));
  clearImageBuffer();
}

void TextImage::setImageHeight(unsigned int height) {
  m_imageHeight = static_cast<int>(std::min(height, 0x7FFFFFFFu));
  clearImageBuffer();
}

void TextImage::setWrapWidth(int width) { m_wrapWidth = width < 0 ? -1 : width; }

void TextImage::clearImageBuffer() {
  const size_t size = bufferSize(m_imageWidth, m_imageHeight);
  if (m_buffer.size() != size) m_buffer.resize(size);
  // Resizing alone would keep old bytes, laid out for the previous row length; zeroing makes every
  // pixel transparent black.
  std::fill(m_buffer.begin(), m_buffer.end(), 0);
}

// Needs a loaded face. Glyph 0 stands for a character the font lacks or for no predecessor, and
// gets no kerning.
void TextImage::addKerning(unsigned int glyph, int& x, int& y) {
  if (!FT_HAS_KERNING(m_face) || glyph == 0 || m_previousGlyph == 0) return;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(m_face, m_previousGlyph, glyph, FT_KERNING_DEFAULT, &delta) != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Failed to get kerning information\n");
    return;
  }
  // FreeType reports 1/64 pixels, so -128 moves the pen 2 pixels left. The y part is subtracted
  // because font coordinates grow upwards and image rows downwards.
  x += static_cast<int>(delta.x / 64);
  y -= static_cast<int>(delta.y / 64);
}

// Takes y as the baseline. With the pen at (20, 30), bitmap_left 1 and bitmap_top 12, the bitmap's
// corner lands at (21, 18). An advance of 704 returns 11 pixels.
int TextImage::drawCharacter(char character, int x, int y) {
  const unsigned char code = static_cast<unsigned char>(character);
  const FT_UInt glyph = m_face ? FT_Get_Char_Index(m_face, code) : 0;
  if (!m_face || FT_Load_Glyph(m_face, glyph, LOAD_FLAGS) != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to load font face for character %c.\n", character);
    return 0;
  }
  addKerning(glyph, x, y);
  m_previousGlyph = glyph;
  const FT_GlyphSlot slot = m_face->glyph;
  x += slot->bitmap_left;
  // A glyph starting left of or above the image is left out entirely, since copyGlyph clips only
  // at the right and bottom. The advance is returned regardless, so later characters keep their
  // places.
  if (x >= 0 && x < m_imageWidth) {
    y -= slot->bitmap_top;
    if (y >= 0 && y < m_imageHeight) copyGlyph(x, y);
  }
  return static_cast<int>(slot->advance.x / 64);
}

// Reads the glyph slot, so it must follow the FT_Load_Glyph for this character before another load
// replaces it. Other pixel modes are ignored.
void TextImage::copyGlyph(int x, int y) {
  const FT_Bitmap& bitmap = m_face->glyph->bitmap;
  if (!bitmap.buffer || (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)) return;
  for (unsigned int j = 0; j < bitmap.width && x + static_cast<int>(j) < m_imageWidth; ++j) {
    for (unsigned int r = 0; r < bitmap.rows && y + static_cast<int>(r) < m_imageHeight; ++r) {
      const unsigned char coverage = coverageAt(bitmap, r, j);
      // For an image 100 wide, x 5, y 2, column 1 and row 3 give (5 * 100 + 5 + 1) * 4, byte 2024.
      // Blue comes first, and alpha is scaled by coverage like the colours.
      unsigned char* pixel =
          &m_buffer[(static_cast<size_t>(y + static_cast<int>(r)) * m_imageWidth + x + static_cast<int>(j)) * 4];
      pixel[0] = scaled(m_color.z, coverage);
      pixel[1] = scaled(m_color.y, coverage);
      pixel[2] = scaled(m_color.x, coverage);
      pixel[3] = scaled(m_color.w, coverage);
    }
  }
}

int TextImage::drawWord(const char* word, int x, int y) {
  const size_t length = word ? std::strlen(word) : 0;
  if (length == 0 || length > MAX_WORD_LENGTH) return 0;
  int advance = 0;
  // Each character starts where the advances so far end: after advances of 10 and 8, the third is
  // drawn at x + 18.
  for (size_t i = 0; i < length; ++i) advance += drawCharacter(word[i], x + advance, y);
  return advance;
}

// Returns the widest line, so lines of 40 and 65 pixels give 65. A glyph that fails to load makes
// the whole result 0. The kerning state is overwritten, which measureWord has to undo.
int TextImage::getTextWidth(const char* text) {
  m_previousGlyph = 0;
  if (!text) return 0;
  int widest = 0;
  int line = 0;
  for (const char* each = text; *each; ++each) {
    if (*each == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    const FT_UInt glyph = m_face ? FT_Get_Char_Index(m_face, static_cast<unsigned char>(*each)) : 0;
    if (!m_face || FT_Load_Glyph(m_face, glyph, LOAD_FLAGS) != 0) return 0;
    int unusedY = 0;
    addKerning(glyph, line, unusedY);
    m_previousGlyph = glyph;
    line += static_cast<int>(m_face->glyph->advance.x >> 6);
  }
  return std::max(widest, line);
}

int TextImage::measureWord(const std::string& word) {
  // Saved and restored so that measuring a word does not change which glyph the next drawn
  // character is kerned against.
  const unsigned int previous = m_previousGlyph;
  const int width = getTextWidth(word.c_str());
  m_previousGlyph = previous;
  return width;
}

int TextImage::setText(const char* text, int x, int y) {
  clearImageBuffer();
  m_previousGlyph = 0;
  if (!text) return 0;
  // A growing word: without wrapping a whole line is one word, of any length.
  std::string word;
  int penX = x;
  // The pen sits on the baseline while y names the top of the text: y 0 with character height 16
  // puts the first baseline at 16.
  int penY = y + m_characterHeight;
  const int lineStep = m_characterHeight + static_cast<int>(m_leading);
  bool previousNotSpace = false;
  for (const char* each = text; *each; ++each) {
    const char character = *each;
    const bool space = isSpace(character);
    if (character == '\n') {
      drawWord(word.c_str(), penX, penY);
      word.clear();
      penX = x;
      penY += lineStep;
    } else if (m_wrapWidth > 0 && previousNotSpace && space) {
      bool broken = false;
      // With x 10, a wrap width of 100, the pen at 70 and a word 45 wide, 70 + 45 - 10 = 105
      // reaches the limit, so the word moves to the next line.
      if (penX + measureWord(word) - x >= m_wrapWidth) {
        penY += lineStep;
        penX = x;
        broken = true;
      }
      if (!word.empty() || broken) penX += drawWord(word.c_str(), penX, penY);
      penX += drawCharacter(character, penX, penY);
      word.clear();
    } else {
      // When wrapping, the second and later spaces of a run also land here and become the start of
      // the next word, so their width counts when that word is measured.
      word += character;
    }
    previousNotSpace = !space;
  }
  if (!word.empty()) {
    if (penX + measureWord(word) - x >= m_wrapWidth) {
      penY += lineStep;
      penX = x;
    }
    drawWord(word.c_str(), penX, penY);
  }
  return 0;
}

}  // namespace engine
}  // namespace orvane
