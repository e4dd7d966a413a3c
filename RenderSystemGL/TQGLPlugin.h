// TQGLPlugin - the OGRE plug-in object that installs the stereo GL render system; OGRE's main thread.
#pragma once

#include <OgrePlugin.h>

namespace Ogre {

class RenderSystem_TQ_GL;

class TQGLPlugin : public Plugin {
 public:
  TQGLPlugin();

  // Ogre::Plugin
  /// "TQ GL RenderSystem", the render system's name.
  const String& getName() const override;
  /// Creates the render system with the stereo pixel-format flags and registers it with the root.
  void install() override;
  void initialise() override {}
  void shutdown() override {}
  /// Deletes the render system.
  void uninstall() override;

 private:
  RenderSystem_TQ_GL* mRenderSystem = nullptr;
};

}  // namespace Ogre
