// GLXPixelFormat - the GLX framebuffer attributes a window's pixel-format flags ask for, and the choice of one; render
// thread.
#pragma once

#include <vector>

namespace Ogre {

/// The Windows pixel-format request translated attribute by attribute for GLX. Kept free of X11's
/// types so that OGRE's headers and X11's macros never meet.
class GLXPixelFormat {
 public:
  /// The attribute list, None-terminated: drawable type window and RGBA rendering for the
  /// draw-to-window and OpenGL flags, double buffering and stereo as the flags say, multisampling
  /// when asked for, colour bits 24 (8 alpha) above a colour depth of 16 else 5-6-5 (no alpha), 24
  /// depth and 8 stencil bits, sRGB when hardware gamma is asked for and srgbAvailable.
  static std::vector<int> makeAttributeList(unsigned int flags, int colourDepth, int multisample, bool hardwareGamma,
                                            bool srgbAvailable);
  /// The first GLXFBConfig of display's screen matching attributes (a GLXFBConfig, as void*), or null;
  /// visualId receives its X visual.
  static void* chooseConfig(void* display, int screen, const std::vector<int>& attributes, unsigned long& visualId);
};

}  // namespace Ogre
