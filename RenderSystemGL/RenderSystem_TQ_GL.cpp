// RenderSystem_TQ_GL - OGRE's GL render system drawing quad-buffered stereo, with its display options; render thread.
#include "RenderSystemGL/RenderSystem_TQ_GL.h"

#include <OgreLogManager.h>

#include <cstring>

#include "OgreGLContext.h"
#include "OgreGLFBORenderTexture.h"
#include "RenderSystemGL/GLXPixelFormat.h"
#include "RenderSystemGL/XWindowUtil.h"

namespace Ogre {

namespace {

/// Read from GL itself: OGRE's extension helpers are not exported.
bool hasFramebufferObjects() {
  // glGetString gives null when no context is current, which counts here as having no framebuffer
  // objects.
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, "GL_EXT_framebuffer_object") != nullptr;
}

}  // namespace

const String RenderSystem_TQ_GL::NAME = "TQ GL RenderSystem";

// The support object is built in the initialiser list because initConfigOptions dereferences it.
// The call has to be made here: while the base constructor runs, virtual calls do not reach this
// class's override.
RenderSystem_TQ_GL::RenderSystem_TQ_GL(unsigned int pixelFormatFlags)
    : mStereoGLSupport(new StereoGLSupport(pixelFormatFlags)) {
  // OGRE's constructor filled the options with its own rules.
  initConfigOptions();
}

RenderSystem_TQ_GL::~RenderSystem_TQ_GL() { closeXDisplay(); }

const String& RenderSystem_TQ_GL::getName() const { return NAME; }

NameValuePairList RenderSystem_TQ_GL::makeWindowParameters(
    const ConfigOptionMap& options, const std::vector<StereoGLSupport::DisplayDeviceInfo>& displays, unsigned int width,
    unsigned int height, const NameValuePairList* given) {
  // Starts from a copy of the caller's parameters, and each later step fills in only keys that are
  // absent, so a given value wins over the options.
  NameValuePairList parameters;
  if (given) parameters = *given;
  auto fullScreen = options.find("Full Screen");
  if (fullScreen == options.end())
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Can't find full screen options (second time)!",
                "Win32GLSupport::createWindow");
  if (fullScreen->second.currentValue == "Fake" && !parameters.count("border")) parameters["border"] = "none";
  // Only one character of the device option is used, so "2" and any text starting with 2 both give
  // "2". A "monitorIndex" from the caller is parsed whole.
  if (!parameters.count("monitorIndex")) {
    auto device = options.find("Rendering Device");
    parameters["monitorIndex"] = device == options.end() || device->second.currentValue.empty()
                                     ? String("-1")
                                     : device->second.currentValue.substr(0, 1);
  }
  // Display numbers start at 1 while the vector starts at 0. With -1, 0 or a number beyond the
  // list no position is added, and a caller giving just one of "left" and "top" also turns
  // centring off.
  const int monitor = StringConverter::parseInt(parameters["monitorIndex"], -1);
  if (monitor >= 1 && static_cast<size_t>(monitor) <= displays.size() && !parameters.count("left") &&
      !parameters.count("top")) {
    const StereoGLSupport::DisplayDeviceInfo& display = displays[static_cast<size_t>(monitor - 1)];
    // The casts to int keep the difference signed when the window is larger than the display. For
    // a display at left 1920, 1920 wide, a 1280 window gets 1920 + 320 = 2240; a 2560 window gets
    // 1920 - 320 = 1600, which the max below raises to 1920 so its left edge stays on that
    // display.
    const int left = display.left + (static_cast<int>(display.width) - static_cast<int>(width)) / 2;
    const int top = display.top + (static_cast<int>(display.height) - static_cast<int>(height)) / 2;
    parameters["left"] = StringConverter::toString(std::max(left, display.left));
    parameters["top"] = StringConverter::toString(std::max(top, display.top));
  }
  return parameters;
}

RenderWindow* RenderSystem_TQ_GL::_createRenderWindow(const String& name, unsigned int width, unsigned int height,
                                                      bool fullScreen, const NameValuePairList* miscParams) {
  NameValuePairList parameters =
      makeWindowParameters(mOptions, mStereoGLSupport->getDisplayDevices(), width, height, miscParams);
  // An own window is tried only if the caller supplied no window to draw in or under. On success
  // the call has put the new handle into parameters, so the base class below draws on that window;
  // on failure the base class makes its own.
  const bool ownWindow = !parameters.count("externalWindowHandle") && !parameters.count("parentWindowHandle") &&
                         createStereoXWindow(name, width, height, parameters);
  RenderWindow* window = GLRenderSystem::_createRenderWindow(name, width, height, fullScreen, &parameters);
  // Remembered by render window so that destroyRenderTarget and shutdown can find the X window
  // again.
  if (ownWindow) mOwnWindows[window] = StringConverter::parseSizeT(parameters["externalWindowHandle"]);

  void* display = nullptr;
  unsigned long xWindow = 0;
  window->getCustomAttribute("XDISPLAY", &display);
  window->getCustomAttribute("WINDOW", &xWindow);
  auto border = parameters.find("border");
  if (border != parameters.end() && border->second == "none" && display && xWindow)
    XWindowUtil::setBorderless(display, xWindow);
  // OGRE's GLX window does not always keep the place asked for; a window of the plug-in's own has it.
  auto left = parameters.find("left"), top = parameters.find("top");
  if (!fullScreen && !ownWindow && !parameters.count("externalWindowHandle") && left != parameters.end() &&
      top != parameters.end() && display && xWindow)
    XWindowUtil::move(display, xWindow, StringConverter::parseInt(left->second),
                      StringConverter::parseInt(top->second));

  // Size comes from OGRE's metrics; the position is then corrected from X before the stereo window
  // is built with both.
  unsigned int windowWidth = 0, windowHeight = 0, colourDepth = 0;
  int windowLeft = 0, windowTop = 0;
  window->getMetrics(windowWidth, windowHeight, colourDepth, windowLeft, windowTop);
  // OGRE's GLX window reports the position it was asked for, not where the window is.
  XWindowUtil::getPosition(display, xWindow, windowLeft, windowTop);

  auto* stereoWindow = new orvane::stereo::StereoWindow(windowLeft, windowTop, windowWidth, windowHeight);
  orvane::stereo::StereoLeftRightDetect::initialize(stereoWindow,
                                                    orvane::stereo::StereoLeftRightDetect::WINDOW_TYPE_OPENGL);
  auto* stereoViewport = new orvane::stereo::StereoViewport();
  stereoViewport->setUsingWindowSize(true);
  stereoWindow->addStereoViewport(stereoViewport, orvane::stereo::StereoWindow::INDEX_APPEND);
  // The map takes a reference of its own; the latest-window slot keeps the creation reference.
  setStereoWindow(window, stereoWindow);
  setLatestWindow(window, stereoWindow, stereoViewport);

  // Starts as GL_FALSE, so a query that writes nothing counts as mono. The result only decides the
  // log line: the stereo window and viewport are set up either way.
  GLboolean stereo = GL_FALSE;
  glGetBooleanv(GL_STEREO, &stereo);
  if (!stereo)
    LogManager::getSingleton().logMessage(
        "Render window '" + name + "' has no quad-buffered visual: both eyes draw into its back buffer.", LML_NORMAL);
  return window;
}

// A false return is not an error for the caller, which goes on to a window made by OGRE. Only the
// missing configuration is logged here; a missing stereo flag, display connection or window
// returns quietly.
bool RenderSystem_TQ_GL::createStereoXWindow(const String& name, unsigned int width, unsigned int height,
                                             NameValuePairList& parameters) {
  const unsigned int flags = mStereoGLSupport->getPixelFormatFlags();
  if (!(flags & StereoGLSupport::PIXEL_FORMAT_FLAG_STEREO)) return false;
  // Opened on first need and then shared by later windows; if opening fails, the next window tries
  // again.
  if (!mXDisplay) mXDisplay = XWindowUtil::openDisplay();
  if (!mXDisplay) return false;
  // Absent parameters parse as empty text and take the defaults: depth 32, hence 8 bits per
  // channel, no multisampling and no gamma. The final true means "gamma" alone decides whether
  // sRGB is asked for.
  const std::vector<int> attributes = GLXPixelFormat::makeAttributeList(
      flags, StringConverter::parseInt(parameters["colourDepth"], 32), StringConverter::parseInt(parameters["FSAA"], 0),
      StringConverter::parseBool(parameters["gamma"], false), true);
  unsigned long visualId = 0;
  const int screen = XWindowUtil::getDefaultScreen(mXDisplay);
  void* config = GLXPixelFormat::chooseConfig(mXDisplay, screen, attributes, visualId);
  if (!config) {
    LogManager::getSingleton().logMessage(
        "Render window '" + name + "': the display has no stereo framebuffer configuration; OGRE makes a mono window.",
        LML_NORMAL);
    return false;
  }
  // The window is created with the visual of the chosen configuration, since a GLX context can
  // only be bound to a drawable compatible with it.
  const unsigned long window =
      XWindowUtil::createWindow(mXDisplay, screen, visualId, StringConverter::parseInt(parameters["left"], 0),
                                StringConverter::parseInt(parameters["top"], 0), width, height, name);
  if (!window) return false;
  // Passed on as decimal text, which _createRenderWindow parses back for its own record.
  parameters["externalWindowHandle"] = StringConverter::toString(static_cast<size_t>(window));
  return true;
}

void RenderSystem_TQ_GL::destroyRenderTarget(const String& name) {
  // Looked up first, because the name no longer leads to the target once the base class has
  // destroyed it. Afterwards the pointer serves only as a map key and is not dereferenced.
  const RenderTarget* target = getRenderTarget(name);
  TOVStereoSupport<GLRenderSystem>::destroyRenderTarget(name);
  destroyOwnWindow(target);
}

// The base class goes first so that OGRE is done with its render windows before the X windows
// beneath them disappear. Each destroyOwnWindow call erases its entry, which ends the loop.
void RenderSystem_TQ_GL::shutdown() {
  TOVStereoSupport<GLRenderSystem>::shutdown();
  while (!mOwnWindows.empty()) destroyOwnWindow(mOwnWindows.begin()->first);
}

void RenderSystem_TQ_GL::destroyOwnWindow(const RenderTarget* target) {
  auto found = mOwnWindows.find(target);
  // Targets without an X window of the plug-in's own, such as textures or OGRE's mono windows, end
  // here.
  if (found == mOwnWindows.end()) return;
  XWindowUtil::destroyWindow(mXDisplay, found->second);
  mOwnWindows.erase(found);
}

void RenderSystem_TQ_GL::closeXDisplay() {
  XWindowUtil::closeDisplay(mXDisplay);
  mXDisplay = nullptr;
}

void RenderSystem_TQ_GL::setConfigOption(const String& name, const String& value) {
  mStereoGLSupport->setConfigOption(mOptions, name, value);
}

void RenderSystem_TQ_GL::_convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram) {
  dest = matrix;
}

// Both formats come back as GL_NONE while there is no render-texture manager or no framebuffer
// object extension. The cast below is unchecked and relies on that extension test.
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

// Counts the same list that makeWindowParameters indexes, so valid "monitorIndex" values run from
// 1 to this number.
unsigned int RenderSystem_TQ_GL::getDisplayMonitorCount() const {
  return static_cast<unsigned int>(mStereoGLSupport->getDisplayDevices().size());
}

bool RenderSystem_TQ_GL::endFrameOV() {
  // Recorded before the swap and even when there is no latest window, so the events show each
  // frame end that was requested.
  getDrawBufferRecorder().recordEndFrame();
  if (RenderWindow* window = getLatestWindow()) window->swapBuffers();
  orvane::stereo::StereoLeftRightDetect::update();
  return true;
}

void RenderSystem_TQ_GL::saveContext() {
  // Must come before setCurrent, otherwise OGRE's own context would be the one remembered. With no
  // current OGRE context the caller's stays in place. There is one slot, so a second save before
  // restoreContext overwrites the first.
  mSavedContext.save();
  if (mCurrentContext) mCurrentContext->setCurrent();
}

void RenderSystem_TQ_GL::restoreContext() { mSavedContext.restore(); }

void RenderSystem_TQ_GL::initConfigOptions() { mStereoGLSupport->addConfig(mOptions); }

}  // namespace Ogre
