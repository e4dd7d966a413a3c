// GLXPixelFormat - pixel-format flags to GLX attributes and the framebuffer configuration chosen; render thread.
#include "RenderSystemGL/GLXPixelFormat.h"

#include <GL/glx.h>

#include "RenderSystemGL/StereoGLSupport.h"

#ifndef GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB
// Defined here only when the GL headers lack the name, so the list can still ask for sRGB with
// older headers.
#define GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB 0x20B2
#endif

namespace Ogre {

// Entries are name and value pairs. The depth test is strict: a colourDepth of 32 asks for
// 8-8-8-8, while 16 asks for 5-6-5 and no alpha.
std::vector<int> GLXPixelFormat::makeAttributeList(unsigned int flags, int colourDepth, int multisample,
                                                   bool hardwareGamma, bool srgbAvailable) {
  const bool deep = colourDepth > 16;
  std::vector<int> attributes;
  auto add = [&attributes](int name, int value) {
    attributes.push_back(name);
    attributes.push_back(value);
  };
  add(GLX_X_RENDERABLE, True);
  if (flags & StereoGLSupport::PIXEL_FORMAT_FLAG_DRAW_TO_WINDOW) add(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
  if (flags & StereoGLSupport::PIXEL_FORMAT_FLAG_SUPPORT_OPENGL) add(GLX_RENDER_TYPE, GLX_RGBA_BIT);
  // Stated even when False, because GLX treats a missing GLX_DOUBLEBUFFER as "either will do". A
  // missing GLX_STEREO already means mono, so that one is added only when wanted.
  add(GLX_DOUBLEBUFFER, (flags & StereoGLSupport::PIXEL_FORMAT_FLAG_DOUBLE_BUFFER) ? True : False);
  if (flags & StereoGLSupport::PIXEL_FORMAT_FLAG_STEREO) add(GLX_STEREO, True);
  if (multisample) add(GLX_SAMPLE_BUFFERS, 1);
  add(GLX_RED_SIZE, deep ? 8 : 5);
  add(GLX_GREEN_SIZE, deep ? 8 : 6);
  add(GLX_BLUE_SIZE, deep ? 8 : 5);
  add(GLX_ALPHA_SIZE, deep ? 8 : 0);
  add(GLX_DEPTH_SIZE, 24);
  add(GLX_STENCIL_SIZE, 8);
  if (multisample) add(GLX_SAMPLES, multisample);
  if (hardwareGamma && srgbAvailable) add(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB, True);
  // GLX reads pairs up to this single None; without it the read would run past the vector.
  attributes.push_back(None);
  return attributes;
}

void* GLXPixelFormat::chooseConfig(void* display, int screen, const std::vector<int>& attributes,
                                   unsigned long& visualId) {
  auto* xDisplay = static_cast<::Display*>(display);
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(xDisplay, screen, attributes.data(), &count);
  if (!configs) return nullptr;
  // The handle is copied out before XFree, which releases the returned array but not the
  // configurations it lists.
  GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
  XFree(configs);
  if (!chosen) return nullptr;
  int visual = 0;
  glXGetFBConfigAttrib(xDisplay, chosen, GLX_VISUAL_ID, &visual);
  // Written only on success; on a null return visualId keeps the caller's value.
  visualId = static_cast<unsigned long>(visual);
  return chosen;
}

}  // namespace Ogre
