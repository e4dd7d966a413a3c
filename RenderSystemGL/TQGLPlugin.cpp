// TQGLPlugin - the OGRE plug-in object that installs the stereo GL render system; OGRE's main thread.
#include "RenderSystemGL/TQGLPlugin.h"

#include <OgreRoot.h>

#include "RenderSystemGL/RenderSystem_TQ_GL.h"

namespace Ogre {

TQGLPlugin::TQGLPlugin() = default;

const String& TQGLPlugin::getName() const { return RenderSystem_TQ_GL::NAME; }

void TQGLPlugin::install() {
  mRenderSystem = new RenderSystem_TQ_GL(RenderSystem_TQ_GL::PIXEL_FORMAT_FLAGS);
  Root::getSingleton().addRenderSystem(mRenderSystem);
}

void TQGLPlugin::uninstall() {
  delete mRenderSystem;
  mRenderSystem = nullptr;
}

}  // namespace Ogre
