// OgreWindowEventListener - the application skeleton's window closing; the render thread.
#include "Engine/Utility/OgreWindowEventListener.h"

#include <OgreRenderWindow.h>

namespace orvane {
namespace engine {

// Keeps this listener on at most one window, leaving the old one before joining the new; update
// passes null merely to leave, and a closed window makes the application quit.
void DefaultApplication::OgreWindowEventListener::registerWindow(Ogre::RenderWindow* window) {
  if (m_window) OgreBites::WindowEventUtilities::removeWindowEventListener(m_window, this);
  m_window = window;
  if (m_window) OgreBites::WindowEventUtilities::addWindowEventListener(m_window, this);
}

void DefaultApplication::OgreWindowEventListener::windowClosed(Ogre::RenderWindow* window) { m_application->quit(); }

void DefaultApplication::OgreWindowEventListener::update() { registerWindow(nullptr); }

}  // namespace engine
}  // namespace orvane
