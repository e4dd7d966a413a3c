// TQGLEngineDll - the plug-in library's entry points dllStartPlugin/dllStopPlugin; OGRE's main thread.
#include <OgreRoot.h>

#include "RenderSystemGL/TQGLPlugin.h"

namespace {
Ogre::TQGLPlugin* plugin = nullptr;
}

extern "C" void dllStartPlugin() {
  plugin = new Ogre::TQGLPlugin();
  Ogre::Root::getSingleton().installPlugin(plugin);
}

extern "C" void dllStopPlugin() {
  Ogre::Root::getSingleton().uninstallPlugin(plugin);
  delete plugin;
  plugin = nullptr;
}
