// GLXContextSaver - remembers a thread's current GLX context and makes it current again; the saving thread.
#include "RenderSystemGL/GLXContextSaver.h"

#include <GL/glx.h>

namespace Ogre {

void GLXContextSaver::save() {
  m_display = glXGetCurrentDisplay();
  m_drawable = glXGetCurrentDrawable();
  m_readDrawable = glXGetCurrentReadDrawable();
  m_context = glXGetCurrentContext();
}

void GLXContextSaver::restore() {
  if (m_context) {
    glXMakeContextCurrent(static_cast<::Display*>(m_display), m_drawable, m_readDrawable,
                          static_cast<GLXContext>(m_context));
    return;
  }
  if (::Display* current = glXGetCurrentDisplay()) glXMakeContextCurrent(current, None, None, nullptr);
}

}  // namespace Ogre
