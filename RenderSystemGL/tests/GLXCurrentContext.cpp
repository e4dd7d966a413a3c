// GLXCurrentContext - what GLX has current on the calling thread, kept apart from OGRE's headers; test thread.
#include "RenderSystemGL/tests/GLXCurrentContext.h"

#include <GL/glx.h>

namespace orvane {
namespace testing {

void* getCurrentGLXContext() { return glXGetCurrentContext(); }

void releaseCurrentGLXContext() {
  if (::Display* display = glXGetCurrentDisplay()) glXMakeContextCurrent(display, None, None, nullptr);
}

}  // namespace testing
}  // namespace orvane
