// OgreWindowEventListener - asks the application skeleton to quit when its window is closed; registered and
// notified on the render thread.
#pragma once

#include <Bites/OgreWindowEventUtilities.h>

#include "Engine/Render/RenderUpdater.h"
#include "Engine/Utility/DefaultApplication.h"

namespace orvane {
namespace engine {

/// Registered with OGRE's window-event pump for the application's window, whose closing sets the
/// quit flag. OGRE runs only on the render thread, so the listener also is the one-shot job that
/// unregisters it there.
class DefaultApplication::OgreWindowEventListener : public OgreBites::WindowEventListener, public RenderUpdater {
 public:
  explicit OgreWindowEventListener(DefaultApplication* application) : m_application(application) {}

  /// Render thread: hears window's events from now on.
  void registerWindow(Ogre::RenderWindow* window);

  // OgreBites::WindowEventListener
  void windowClosed(Ogre::RenderWindow* window) override;

  // RenderUpdater
  /// Unregisters from the window.
  void update() override;

 private:
  DefaultApplication* m_application;
  Ogre::RenderWindow* m_window = nullptr;
};

}  // namespace engine
}  // namespace orvane
