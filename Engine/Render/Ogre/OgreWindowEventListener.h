// OgreWindowEventListener - hands the moves, resizes and closing of one render window to the stereo render system;
// render thread.
#pragma once

#include <Bites/OgreWindowEventUtilities.h>
#include <OgrePrerequisites.h>

#include <vector>

namespace orvane {
namespace engine {

/// Registers its window with OGRE's window-event pump while it lives, so that the pump reads the
/// window's X events and hands resizes and closing to every listener of the window. OGRE's GLX
/// window reports the position it was asked for, not where the window is, so it misses moves:
/// the listener also hears the window's structure events on an X connection of its own and hands
/// each change of the window's rectangle on the X server to the stereo render system.
class OgreWindowEventListener : public OgreBites::WindowEventListener {
 public:
  explicit OgreWindowEventListener(Ogre::RenderWindow* window);
  OgreWindowEventListener(const OgreWindowEventListener&) = delete;
  OgreWindowEventListener& operator=(const OgreWindowEventListener&) = delete;
  ~OgreWindowEventListener() override;

  /// Render thread, once a frame: every registered window's pending events to its listeners.
  static void pumpWindowEvents();

  bool isClosed() const { return m_closed; }
  /// Render thread: after a structure event, a changed rectangle reaches the stereo window.
  void checkRectangle();

  // OgreBites::WindowEventListener
  void windowClosed(Ogre::RenderWindow* window) override;

 private:
  /// Whether the window's rectangle on the X server could be read.
  bool readRectangle(int& left, int& top, unsigned& width, unsigned& height) const;

  Ogre::RenderWindow* m_window;
  bool m_closed = false;
  /// An X Display*; the window's structure events come to it.
  void* m_display = nullptr;
  unsigned long m_xWindow = 0;
  int m_left = 0;
  int m_top = 0;
  unsigned m_width = 0;
  unsigned m_height = 0;
};

}  // namespace engine
}  // namespace orvane
