// RenderSystem_TQ_GL - OGRE's GL render system drawing quad-buffered stereo, with its display options; render thread.
#include "RenderSystemGL/RenderSystem_TQ_GL.h"

#include <OgreLogManager.h>

#include <cstring>

#include "OgreGLContext.h"
#include "OgreGLFBORenderTexture.h"

namespace Ogre {

namespace {

/// Read from GL itself: OGRE's extension helpers are not exported.
bool hasFramebufferObjects() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, "GL_EXT_framebuffer_object") != nullptr;
}

}  // namespace

const String RenderSystem_TQ_GL::NAME = "TQ GL RenderSystem";

RenderSystem_TQ_GL::RenderSystem_TQ_GL(unsigned int pixelFormatFlags)
    : mStereoGLSupport(new StereoGLSupport(pixelFormatFlags)) {
  // OGRE's constructor filled the options with its own rules.
  initConfigOptions();
}

RenderSystem_TQ_GL::~RenderSystem_TQ_GL() = default;

const String& RenderSystem_TQ_GL::getName() const { return NAME; }

RenderWindow* RenderSystem_TQ_GL::_createRenderWindow(const String& name, unsigned int width, unsigned int height,
                                                      bool fullScreen, const NameValuePairList* miscParams) {
  RenderWindow* window = GLRenderSystem::_createRenderWindow(name, width, height, fullScreen, miscParams);
  unsigned int windowWidth = 0, windowHeight = 0, colourDepth = 0;
  int left = 0, top = 0;
  window->getMetrics(windowWidth, windowHeight, colourDepth, left, top);

  auto* stereoWindow = new orvane::stereo::StereoWindow(left, top, windowWidth, windowHeight);
  orvane::stereo::StereoLeftRightDetect::initialize(stereoWindow,
                                                    orvane::stereo::StereoLeftRightDetect::WINDOW_TYPE_OPENGL);
  auto* stereoViewport = new orvane::stereo::StereoViewport();
  stereoViewport->setUsingWindowSize(true);
  stereoWindow->addStereoViewport(stereoViewport, orvane::stereo::StereoWindow::INDEX_APPEND);
  setLatestWindow(window, stereoWindow, stereoViewport);
  setStereoWindow(window, stereoWindow);

  GLboolean stereo = GL_FALSE;
  glGetBooleanv(GL_STEREO, &stereo);
  if (!stereo)
    LogManager::getSingleton().logMessage(
        "Render window '" + name + "' has no quad-buffered visual: both eyes draw into its back buffer.", LML_NORMAL);
  return window;
}

void RenderSystem_TQ_GL::setConfigOption(const String& name, const String& value) {
  mStereoGLSupport->setConfigOption(mOptions, name, value);
}

void RenderSystem_TQ_GL::_convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram) {
  dest = matrix;
}

void RenderSystem_TQ_GL::_getDepthStencilFormatFor(PixelFormat internalColourFormat, uint32* depthFormat,
                                                   uint32* stencilFormat) {
  // OGRE's render-texture manager is the FBO manager exactly when the GL implementation has FBOs.
  if (mRTTManager && hasFramebufferObjects()) {
    static_cast<GLFBOManager*>(mRTTManager)->getBestDepthStencil(internalColourFormat, depthFormat, stencilFormat);
    return;
  }
  *depthFormat = GL_NONE;
  *stencilFormat = GL_NONE;
}

unsigned int RenderSystem_TQ_GL::getDisplayMonitorCount() const {
  return static_cast<unsigned int>(mStereoGLSupport->getDisplayDevices().size());
}

bool RenderSystem_TQ_GL::endFrameOV() {
  getDrawBufferRecorder().recordEndFrame();
  if (RenderWindow* window = getLatestWindow()) window->swapBuffers();
  orvane::stereo::StereoLeftRightDetect::update();
  return true;
}

void RenderSystem_TQ_GL::saveContext() {
  mSavedContext.save();
  if (mCurrentContext) mCurrentContext->setCurrent();
}

void RenderSystem_TQ_GL::restoreContext() { mSavedContext.restore(); }

void RenderSystem_TQ_GL::initConfigOptions() { mStereoGLSupport->addConfig(mOptions); }

}  // namespace Ogre
