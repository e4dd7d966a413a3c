// TextImageTest - text drawn with the DejaVu fonts into BGRA images: baselines, wrapping, kerning, colour bytes,
// sizes and failures; test thread.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "Engine/Utility/TextImage.h"
#include "OVCommon/Log.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Vector4;
using testing::LogCapture;

// Both paths are macros that the build must define as string literals. The font behind SANS must
// kern A against V, or the width test fails.
const char* const SANS = ORVANE_SYSTEM_FONT;
// Must stay above MONO and SERIF: globals in one source file are initialised in the order of their
// definition, and both are built from this string.
const std::string DEJAVU = ORVANE_DEJAVU_DIR;
const std::string MONO = DEJAVU + "/DejaVuSansMono.ttf";
const std::string SERIF = DEJAVU + "/DejaVuSerif.ttf";
const Vector4 RED(1, 0, 0, 1);
// Passed as both character width and height. The baseline checks also use it as the line height,
// before any leading is added.
constexpr int SIZE = 36;

/// The box of the pixels with any alpha in a region of an image; empty when none.
struct Ink {
  // The limits start inverted, so that the first pixel found sets all four and an untouched box
  // reads as empty. Right and bottom are inclusive, which is why the tests add 1 to bottom before
  // comparing it with a baseline.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return right < left; }
};

// Searches rows fromY up to but not including toY, over the full width. The range is clamped to
// the image, so the defaults cover all of it, and an image without data gives an empty box.
Ink inkOf(const TextImage& image, int fromY = 0, int toY = INT_MAX) {
  Ink ink;
  const unsigned char* data = image.getData();
  if (!data) return ink;
  for (int y = std::max(fromY, 0); y < std::min(toY, image.getHeight()); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      // Pixels are four bytes with alpha last, and rows follow each other without padding. In an
      // image 300 wide, the alpha of x = 2, y = 1 is byte (300 + 2) * 4 + 3 = 1211.
      if (data[(y * image.getWidth() + x) * 4 + 3] == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

class TextImageTest : public ::testing::Test {
 protected:
  // The capture is in place before a test makes its first image, because the TextImage constructor
  // already logs font failures.
  void SetUp() override { m_log = std::make_unique<LogCapture>(); }
  void TearDown() override { m_log.reset(); }

  static std::unique_ptr<TextImage> image(int width, int height, const std::string& font = SANS,
                                          const Vector4& colour = RED) {
    return std::unique_ptr<TextImage>(new TextImage(width, height, font.c_str(), colour, SIZE, SIZE));
  }

  std::unique_ptr<LogCapture> m_log;
};

TEST_F(TextImageTest, ANewImageIsTransparentAndZeroSizeHasNoData) {
  auto big = image(1215, 108);
  ASSERT_NE(big->getData(), nullptr);
  size_t zeros = 0;
  for (size_t i = 0; i < 1215u * 108u * 4u; ++i) zeros += big->getData()[i] == 0;
  // 1215 * 108 * 4 = 524880, so every byte has to be zero, colour as well as alpha.
  EXPECT_EQ(zeros, 524880u);
  EXPECT_EQ(big->getWidth(), 1215);
  EXPECT_EQ(big->getHeight(), 108);
  // -1 stands for no wrap width. Any negative value given, such as -5 below, is read back as -1.
  EXPECT_EQ(big->getWrapWidth(), -1);
  EXPECT_EQ(big->getLeading(), 0u);
  big->setWrapWidth(-5);
  EXPECT_EQ(big->getWrapWidth(), -1);
  big->setWrapWidth(40);
  EXPECT_EQ(big->getWrapWidth(), 40);

  // One zero dimension is enough to leave the image without data. Drawing on it must then return 0
  // and not allocate anything.
  for (auto size : {std::pair<int, int>{0, 50}, {50, 0}, {0, 0}}) {
    auto empty = image(size.first, size.second);
    EXPECT_EQ(empty->getData(), nullptr);
    EXPECT_EQ(empty->setText("AB", 0, 0), 0);
    EXPECT_EQ(empty->getData(), nullptr);
  }
  EXPECT_FALSE(m_log->contains("Cannot")) << m_log->text();
}

TEST_F(TextImageTest, SizeSettersResizeAndClearAtOnce) {
  auto text = image(64, 64);
  text->setText("AB", 0, 0);
  // Shows that there was ink before the resize; without it the empty result afterwards would prove
  // nothing about clearing.
  EXPECT_FALSE(inkOf(*text).empty());
  text->setImageWidth(200);
  ASSERT_NE(text->getData(), nullptr);
  // inkOf reads up to the last pixel of the new size, 200 * 64 * 4 = 51200 bytes, where the old
  // buffer had 16384.
  EXPECT_TRUE(inkOf(*text).empty()) << "cleared, and every byte of 200 x 64 readable";
  text->setImageHeight(10);
  EXPECT_EQ(text->getHeight(), 10);
  EXPECT_TRUE(inkOf(*text).empty());
  text->setImageHeight(0);
  EXPECT_EQ(text->getData(), nullptr);
}

TEST_F(TextImageTest, BaselinesFollowLinesLeadingAndTheLastLineRule) {
  for (unsigned int leading : {0u, 7u}) {
    SCOPED_TRACE("leading " + std::to_string(leading));
    const int L = static_cast<int>(leading);
    auto text = image(400, 200);
    text->setLeading(leading);
    // Capitals sit on the baseline: their lowest row of ink is just above it.
    text->setText("AB", 0, 0);
    // With a leading of 7 the baseline is at 2 * 36 + 7 = 79, and with none at 72.
    EXPECT_NEAR(inkOf(*text).bottom + 1, 2 * SIZE + L, 1) << "no wrap width: the last line one line lower";
    // Wider than the text could need, so nothing wraps. Merely having a wrap width turns off the
    // extra line, and the baseline is 36 for either leading.
    text->setWrapWidth(1000);
    text->setText("AB", 0, 0);
    EXPECT_NEAR(inkOf(*text).bottom + 1, SIZE, 1);
    EXPECT_GT(inkOf(*text).top, 0) << "the capitals fit below the top";
    text->setWrapWidth(-1);

    text->setText("A\nB", 0, 0);
    // Row 38 lies just below the first baseline and above the ink of the second line, so it splits
    // the two letters cleanly.
    const Ink first = inkOf(*text, 0, SIZE + 2);
    const Ink second = inkOf(*text, SIZE + 2);
    EXPECT_NEAR(first.bottom + 1, SIZE, 1) << "A on the first baseline";
    // One line comes from the newline and one from the rule for the last line without a wrap
    // width: 3 * 36 + 2 * 7 = 122 with the larger leading.
    EXPECT_NEAR(second.bottom + 1, 3 * SIZE + 2 * L, 1) << "B two lines lower";
    EXPECT_LT(second.left, 8) << "B back at the margin";

    text->setText("AB", 20, 10);
    EXPECT_NEAR(inkOf(*text).bottom + 1, 10 + 2 * SIZE + L, 1);
    EXPECT_GE(inkOf(*text).left, 20);
  }
}

TEST_F(TextImageTest, AWordPastTheWrapWidthStartsTheNextLineAtTheMargin) {
  for (unsigned int leading : {0u, 5u}) {
    const int L = static_cast<int>(leading);
    auto text = image(400, 200);
    text->setLeading(leading);
    text->setWrapWidth(100);
    text->setText("AB BBBBBB", 10, 0);
    const Ink first = inkOf(*text, 0, SIZE + 2);
    const Ink second = inkOf(*text, SIZE + 2);
    EXPECT_NEAR(first.bottom + 1, SIZE, 1);
    EXPECT_LT(first.right, 10 + 100) << "only the first word on the first line";
    // Only one line lower, since a wrap width is set and the last line gets no extra drop: 2 * 36
    // + 5 = 77 with leading.
    EXPECT_NEAR(second.bottom + 1, 2 * SIZE + L, 1) << "one line lower";
    // Accepts columns 10 to 16, which leaves room for the blank space at the left of the B.
    EXPECT_NEAR(second.left, 10 + 3, 3) << "starting at x";
    // Ink beyond the wrap limit shows that a word wider than the wrap width is drawn whole and not
    // broken.
    EXPECT_GT(second.right, 10 + 100) << "the whole second word";
  }
}

TEST_F(TextImageTest, PixelsAreTheColourTimesTheCoverageInBlueGreenRedAlpha) {
  auto red = image(200, 100);
  red->setText("H", 0, 0);
  const unsigned char* data = red->getData();
  bool full = false;
  for (int i = 0; i < 200 * 100; ++i) {
    const unsigned char* p = data + i * 4;
    if (p[3] == 255) {
      full = true;
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 255);
    }
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    // Holds for partly covered edge pixels too, because the colour's red and alpha are both 1.
    EXPECT_EQ(p[2], p[3]) << "red and alpha follow the coverage";
  }
  EXPECT_TRUE(full) << "the stems of H are fully covered";

  // Three different channel values, so that swapped bytes would show. The alpha of 1 makes the
  // fourth byte the coverage itself.
  const Vector4 mixed(0.5f, 0.25f, 1.0f, 1.0f);
  auto colour = image(200, 100, SANS, mixed);
  colour->setText("H", 0, 0);
  data = colour->getData();
  for (int i = 0; i < 200 * 100; ++i) {
    const unsigned char* p = data + i * 4;
    const float c = p[3];
    ASSERT_EQ(p[0], static_cast<unsigned char>(1.0f * c)) << i;
    // The cast cuts off the fraction: at full coverage green is 63.75, stored as 63, and red is
    // 127.5, stored as 127.
    ASSERT_EQ(p[1], static_cast<unsigned char>(0.25f * c)) << i;
    ASSERT_EQ(p[2], static_cast<unsigned char>(0.5f * c)) << i;
  }
}

TEST_F(TextImageTest, WidthsAreTheWidestLineWithKerning) {
  auto sans = image(400, 100);
  const int a = sans->getTextWidth("A");
  const int v = sans->getTextWidth("V");
  EXPECT_GT(a, 10);
  EXPECT_LT(sans->getTextWidth("AV"), a + v) << "DejaVu Sans kerns A against V";
  const int www = sans->getTextWidth("WWW");
  EXPECT_EQ(sans->getTextWidth("WWW\nA"), www);
  EXPECT_EQ(sans->getTextWidth("A\nA\nWWW"), sans->getTextWidth("AWWW") - a) << "kerned across the newline";
  EXPECT_EQ(sans->getTextWidth(""), 0);

  auto mono = image(400, 100, MONO);
  EXPECT_EQ(mono->getTextWidth("AV"), mono->getTextWidth("A") + mono->getTextWidth("V")) << "no kerning";
  EXPECT_EQ(mono->getTextWidth("A\nWWW"), mono->getTextWidth("WWW"));
  EXPECT_EQ(mono->getTextWidth("WW"), 2 * mono->getTextWidth("W"));
}

TEST_F(TextImageTest, AWordsFirstLetterIsKernedAgainstTheGlyphBeforeIt) {
  // Measuring "AV" before drawing it must not leave V as the glyph A is kerned against.
  auto pair = image(300, 100);
  // Keeps both images on the first baseline and unwrapped, so the left edge of A can differ only
  // through kerning.
  pair->setWrapWidth(1000);
  pair->setText("AV", 20, 0);
  auto alone = image(300, 100);
  alone->setWrapWidth(1000);
  alone->setText("A", 20, 0);
  EXPECT_EQ(inkOf(*pair).left, inkOf(*alone).left);
}

TEST_F(TextImageTest, AGlyphStartingLeftOfTheImageIsSkippedButAdvances) {
  auto serif = image(300, 100, SERIF);
  serif->setText("A", 0, 0);
  // The glyph's bitmap would begin left of column 0, and it is then left out whole instead of
  // being clipped. Starting at x = 4 gives it enough room.
  EXPECT_TRUE(inkOf(*serif).empty()) << "Serif A has a negative bitmap left";
  serif->setText("A", 4, 0);
  EXPECT_FALSE(inkOf(*serif).empty());
  const int advance = serif->getTextWidth("A");
  serif->setText("AH", 0, 0);
  // The skipped A still moves the pen, so H begins about one advance in. The 2 pixels allow for
  // small differences in where its ink starts.
  EXPECT_GE(inkOf(*serif).left, advance - 2) << "H drawn after A's advance";
}

TEST_F(TextImageTest, LongLinesAndHighBytesDrawSafely) {
  auto text = image(300, 100);
  const std::string line(5000, 'W');
  text->setText(line.c_str(), 0, 0);
  // The string has no spaces, so it counts as a single word of 5000 characters.
  EXPECT_TRUE(inkOf(*text).empty()) << "a word past 1024 characters draws nothing";
  std::string words;
  while (words.size() < 5000) words += "AB ";
  text->setWrapWidth(120);
  text->setText(words.c_str(), 0, 0);
  // This text is just as long but made of short words, which shows that the limit applies to a
  // word and not to the whole string.
  EXPECT_FALSE(inkOf(*text).empty());
  text->setWrapWidth(-1);
  const std::string exact(1024, 'W');
  text->setText(exact.c_str(), 0, 0);
  EXPECT_FALSE(inkOf(*text).empty()) << "1024 characters are still drawn";
  // Latin-1 E acute: the byte is taken unsigned, so the font's glyph is found.
  text->setText("\xC9", 0, 0);
  EXPECT_FALSE(inkOf(*text).empty());
}

TEST_F(TextImageTest, AMissingFontIsLoggedAndDrawsNothing) {
  const std::string missing = "/nonexistent/Missing.ttf";
  auto text = image(100, 100, missing);
  EXPECT_TRUE(m_log->contains("Cannot initialize face for font /nonexistent/Missing.ttf\n")) << m_log->text();
  EXPECT_TRUE(m_log->contains("Cannot initialize character size 36, 36.\n")) << m_log->text();
  // The failure concerns the font file alone; the FreeType library itself must have started.
  EXPECT_FALSE(m_log->contains("Cannot initialize FreeType."));
  EXPECT_EQ(text->setText("Ab", 0, 0), 0);
  EXPECT_TRUE(m_log->contains("Failed to load font face for character A.\n")) << m_log->text();
  EXPECT_TRUE(inkOf(*text).empty());
  // Measuring meets the same missing glyphs and adds no width for them.
  EXPECT_EQ(text->getTextWidth("Ab"), 0);

  // Without a current log nothing is written anywhere.
  common::Log* current = common::Log::setCurrent(nullptr);
  // Both the constructor and setText run while no log is current, so each of the failures logged
  // above is met again without one.
  auto silent = image(100, 100, "/nonexistent/Silent.ttf");
  silent->setText("Q", 0, 0);
  // The capture is made current again before the checks, so the rest of the test and its teardown
  // find it as they left it.
  common::Log::setCurrent(current);
  EXPECT_FALSE(m_log->contains("Silent")) << m_log->text();
  EXPECT_FALSE(m_log->contains("character Q")) << m_log->text();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
