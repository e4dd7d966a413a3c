// GLXContextSaver - remembers a thread's current GLX context and makes it current again; the saving thread.
#pragma once

namespace Ogre {

/// Holds one remembered context, so a save and its restore must not overlap another pair.
class GLXContextSaver {
 public:
  /// Remembers what is current on the calling thread (possibly nothing).
  void save();
  /// Makes the remembered context current again; with nothing remembered, releases the context
  /// current now, leaving the thread with none.
  void restore();

 private:
  /// The X display, drawables and context, kept untyped so that X11's names stay out of OGRE's.
  void* m_display = nullptr;
  unsigned long m_drawable = 0;
  unsigned long m_readDrawable = 0;
  void* m_context = nullptr;
};

}  // namespace Ogre
