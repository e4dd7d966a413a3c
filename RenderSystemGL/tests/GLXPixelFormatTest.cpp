// GLXPixelFormatTest - the GLX attribute list a window's pixel-format flags ask for, without any X server; test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// GLX last: X11's None clashes with GoogleTest's.
#include <GL/glx.h>

#include "RenderSystemGL/GLXPixelFormat.h"

namespace orvane {
namespace testing {
namespace {

using Ogre::GLXPixelFormat;

constexpr int SRGB_CAPABLE = 0x20B2;

/// The value given for name, or -1 when the list has no such attribute; the list must end with None.
int valueOf(const std::vector<int>& attributes, int name) {
  EXPECT_FALSE(attributes.empty());
  EXPECT_EQ(attributes.back(), None);
  // Name-value pairs plus the closing None make an odd length: two pairs give 2 * 2 + 1 = 5
  // entries.
  EXPECT_EQ(attributes.size() % 2, 1u);
  // Steps over whole pairs, so a value that happens to equal an attribute's name is never taken
  // for one; with 5 entries it visits 0 and 2 and stops before None.
  for (size_t index = 0; index + 1 < attributes.size(); index += 2)
    if (attributes[index] == name) return attributes[index + 1];
  // Differs from False, which is 0, so a test can tell an attribute left out from one explicitly
  // turned off.
  return -1;
}

TEST(GLXPixelFormat, ThePluginsFlagsAskForADoubleBufferedStereoRGBAWindowFormat) {
  const std::vector<int> attributes = GLXPixelFormat::makeAttributeList(0x27, 32, 0, false, true);
  EXPECT_EQ(valueOf(attributes, GLX_DRAWABLE_TYPE), GLX_WINDOW_BIT);
  EXPECT_EQ(valueOf(attributes, GLX_RENDER_TYPE), GLX_RGBA_BIT);
  EXPECT_EQ(valueOf(attributes, GLX_DOUBLEBUFFER), True);
  EXPECT_EQ(valueOf(attributes, GLX_STEREO), True);
  EXPECT_EQ(valueOf(attributes, GLX_DEPTH_SIZE), 24);
  EXPECT_EQ(valueOf(attributes, GLX_STENCIL_SIZE), 8);
  EXPECT_EQ(valueOf(attributes, GLX_SAMPLE_BUFFERS), -1) << "no multisampling asked for";
  EXPECT_EQ(valueOf(attributes, GLX_SAMPLES), -1);
  // The extension counts as available here, so the attribute is absent only because gamma was not
  // requested.
  EXPECT_EQ(valueOf(attributes, SRGB_CAPABLE), -1);
}

TEST(GLXPixelFormat, EachFlagAndRequestChangesItsAttributesOnly) {
  struct Case {
    const char* name;
    unsigned flags;
    int colourDepth;
    int multisample;
    bool gamma;
    bool srgbAvailable;
    int attribute;
    int expected;
  };
  // Each row departs from the plug-in's request of 0x27 and 32 bits and checks one attribute.
  // Clearing bit 2 (0x25) drops GLX_STEREO altogether, while clearing bit 1 (0x26) must still give
  // GLX_DOUBLEBUFFER as False: GLX treats a missing GLX_DOUBLEBUFFER as "don't care", but a
  // missing GLX_STEREO as False.
  const Case cases[] = {
      {"no stereo flag", 0x25, 32, 0, false, true, GLX_STEREO, -1},
      {"no double-buffer flag", 0x26, 32, 0, false, true, GLX_DOUBLEBUFFER, False},
      {"no window flag", 0x23, 32, 0, false, true, GLX_DRAWABLE_TYPE, -1},
      {"deep colour red", 0x27, 24, 0, false, true, GLX_RED_SIZE, 8},
      {"deep colour alpha", 0x27, 32, 0, false, true, GLX_ALPHA_SIZE, 8},
      {"16 bits green", 0x27, 16, 0, false, true, GLX_GREEN_SIZE, 6},
      {"16 bits no alpha", 0x27, 16, 0, false, true, GLX_ALPHA_SIZE, 0},
      {"multisample buffers", 0x27, 32, 4, false, true, GLX_SAMPLE_BUFFERS, 1},
      {"multisample count", 0x27, 32, 4, false, true, GLX_SAMPLES, 4},
      {"gamma with sRGB", 0x27, 32, 0, true, true, SRGB_CAPABLE, True},
      {"gamma without the extension", 0x27, 32, 0, true, false, SRGB_CAPABLE, -1},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::vector<int> attributes = GLXPixelFormat::makeAttributeList(
        entry.flags, entry.colourDepth, entry.multisample, entry.gamma, entry.srgbAvailable);
    EXPECT_EQ(valueOf(attributes, entry.attribute), entry.expected);
  }
}

TEST(GLXPixelFormat, TheStereoRequestComesBeforeTheSampleBuffers) {
  const std::vector<int> attributes = GLXPixelFormat::makeAttributeList(0x27, 32, 2, false, true);
  std::vector<int> names;
  // Names alone are collected, because a value can equal a name: a channel size of 8 is also the
  // number of GLX_RED_SIZE.
  for (size_t index = 0; index + 1 < attributes.size(); index += 2) names.push_back(attributes[index]);
  // A name that is not in the list gets names.size(), one past the last valid position.
  auto position = [&names](int name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(position(GLX_DOUBLEBUFFER), position(GLX_STEREO));
  EXPECT_LT(position(GLX_STEREO), position(GLX_SAMPLE_BUFFERS));
  EXPECT_LT(position(GLX_STENCIL_SIZE), position(GLX_SAMPLES));
}

}  // namespace
}  // namespace testing
}  // namespace orvane
