// GLXContextSaver - remembers a thread's current GLX context and makes it current again; the saving thread.
#include "RenderSystemGL/GLXContextSaver.h"

#include <GL/glx.h>

#include "RenderSystemGL/XWindowUtil.h"

namespace Ogre {

void GLXContextSaver::save() {
  m_display = glXGetCurrentDisplay();
  m_drawable = glXGetCurrentDrawable();
  m_readDrawable = glXGetCurrentReadDrawable();
  m_context = glXGetCurrentContext();
}

void GLXContextSaver::restore() {
  if (m_context) {
    // The remembered drawable may be gone by now: an X error then must not end the process.
    XWindowUtil::ErrorTrap trap(m_display);
    glXMakeContextCurrent(static_cast<::Display*>(m_display), m_drawable, m_readDrawable,
                          static_cast<GLXContext>(m_context));
    if (trap.getErrorCode(m_display) == 0) return;
  }
  if (::Display* current = glXGetCurrentDisplay()) glXMakeContextCurrent(current, None, None, nullptr);
}

}  // namespace Ogre
