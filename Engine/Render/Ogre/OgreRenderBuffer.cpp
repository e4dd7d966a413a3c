// OgreRenderBuffer - the OGRE window or render texture of a buffer, its viewport and the card's report; render thread,
// created on any thread.
#include "Engine/Render/Ogre/OgreRenderBuffer.h"

#include <Ogre.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Render/BufferListener.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Ogre/OgreCameraComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/Ogre/OgreWindowEventListener.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"
#include "OVStereo/StereoWindow.h"
#include "RenderSystemGL/StereoRenderSystem.h"

// GL and X11 last: their macros clash with OGRE's names.
#include <GL/gl.h>
#include <X11/Xlib.h>

namespace orvane {
namespace engine {

using common::Log;

// Turns an engine render buffer into an OGRE window or render texture with a viewport. The
// constructor joins the back end's link and then waits while update, on the render thread, makes
// the window or the texture data. Before drawing, updateCameraViewport puts a viewport for a new
// camera on the target that prepareTarget supplies, and for a texture that is when the OGRE target
// is first fetched. Making a window also brings the GL context that the card report needs. At the
// end the listeners come off on the render thread before the window goes to the zombie list.
unsigned int OgreRenderBuffer::m_currentZOrder = 0;
std::atomic<unsigned int> OgreRenderBuffer::m_textureCounter{0};

namespace {

// Query tokens of the vendors' memory extensions. They mean something only to a driver with the
// matching extension, so initializeGpuInfo looks at the vendor before it uses them.
constexpr GLenum GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX = 0x9048;
constexpr GLenum GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX = 0x9049;
constexpr GLenum TEXTURE_FREE_MEMORY_ATI = 0x87FC;
const char* const DASHES = "------------------------------------------------------\n";

/// The option's current value; "" when the render system has no such option.
Ogre::String getOption(const Ogre::ConfigOptionMap& options, const char* name) {
  auto found = options.find(name);
  return found == options.end() ? Ogre::String() : found->second.currentValue;
}

/// The first display flagged as stereo with a display number, else record 0 as display 1 (logged);
/// null without records.
const common::DisplayInfo::Display* chooseDisplay(const common::DisplayInfo& displays, int& displayNumber) {
  for (int index = 0; index < displays.getNumDisplays(); ++index) {
    const common::DisplayInfo::Display* display = displays.getDisplay(index);
    if (!display->stereoDisplay) continue;
    if (display->displayNumber == 0) break;
    displayNumber = display->displayNumber;
    return display;
  }
  Log::write(Log::ENTRY_TYPE_WARNING, "No Orvane displays detected for OGRE window.\n");
  displayNumber = 1;
  return displays.getDisplay(0);
}

/// Runs a buffer's detachment from OGRE on the render thread.
class OgreDetachment : public RenderUpdater {
 public:
  explicit OgreDetachment(std::function<void()> detach) : m_detach(std::move(detach)) {}
  // RenderUpdater
  void update() override {
    m_detach();
    // Set after the work, so a detachment that throws still counts as not done.
    m_done = true;
  }
  bool isDone() const { return m_done; }

 private:
  std::function<void()> m_detach;
  bool m_done = false;
};

Ogre::StereoRenderSystem* getStereoRenderSystem(Ogre::Root* root) {
  // Null when the loaded render system is not the stereo one, and also for a null root, which is
  // what releaseOgreObjects leaves behind. Callers have to test the result.
  return root ? dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()) : nullptr;
}

}  // namespace

OgreRenderBuffer::OgreRenderBuffer(Ogre::Root* root, const char* name, BufferType type, unsigned int width,
                                   unsigned int height, bool explicitMode, unsigned long windowHandle,
                                   long windowParameter, OgreRenderer* backEnd, int order)
    : RenderBuffer(name, type, width, height, order),
      m_bufferType(type),
      m_root(root),
      m_backEnd(backEnd),
      m_windowHandle(windowHandle),
      m_windowParameter(windowParameter),
      m_explicit(explicitMode) {
  // Attached before the blocking call below, so the buffer is already linked to the back end when
  // update runs and createWindow notifies it.
  m_backEndLink.attach(backEnd, [this] { releaseOgreObjects(); });
  WorldManager* world = WorldManager::getDefaultWorldManager();
  // Blocks until update has run, so every member that update reads must be set by now. Without a
  // world or render manager nothing is made, and the buffer stays without window and texture data.
  if (world && world->getRenderManager()) world->getRenderManager()->addRenderUpdater(this, true);
}

OgreRenderBuffer::~OgreRenderBuffer() {
  // OGRE must not call this buffer once it is gone, and OGRE is called on the render thread only.
  // Not under the link: the wait for the render thread must not hold it.
  OgreDetachment detachment([this] { detachFromOgre(); });
  // With neither target no listener was registered, for example after releaseOgreObjects, so there
  // is no reason to wait for the render thread.
  if (m_renderWindow || m_textureRenderTarget) {
    WorldManager* world = WorldManager::getDefaultWorldManager();
    if (world && world->getRenderManager()) world->getRenderManager()->addRenderUpdater(&detachment, true);
  }
  m_backEndLink.detach([&](OgreRenderer& backEnd) {
    // No render loop is left to run it, but OGRE still is: no frame can run meanwhile.
    if (!detachment.isDone()) detachment.update();
    // The stereo window stays with the render system's map, which releases it with the window.
    if (m_renderWindow) backEnd.addZombieRenderWindow(m_renderWindow);
  });
  // Gives back the reference held since createTextureData. This stands outside the link because it
  // is due whether or not OGRE is still there.
  if (m_textureData) m_textureData->removeReference();
}

void OgreRenderBuffer::detachFromOgre() {
  if (m_renderWindow) m_renderWindow->removeListener(this);
  if (m_textureRenderTarget) m_textureRenderTarget->removeListener(this);
  m_windowEvents.reset();
}

void OgreRenderBuffer::releaseOgreObjects() {
  // The listeners come off first, while the pointers still lead to their targets. Once these are
  // null, detachFromOgre would find nothing to unhook.
  detachFromOgre();
  m_renderWindow = nullptr;
  m_textureRenderTarget = nullptr;
  m_viewport = nullptr;
  m_root = nullptr;
  m_backEnd = nullptr;
}

TextureData* OgreRenderBuffer::getTextureData() const {
  return m_bufferType == BUFFER_TYPE_TEXTURE ? m_textureData : nullptr;
}

const common::DisplayInfo::Display* OgreRenderBuffer::getDisplay() const {
  Ogre::StereoRenderSystem* stereo = getStereoRenderSystem(m_root);
  stereo::StereoWindow* stereoWindow = stereo && m_renderWindow ? stereo->getStereoWindow(m_renderWindow) : nullptr;
  return stereoWindow ? stereoWindow->getCurrentDisplay() : nullptr;
}

void OgreRenderBuffer::preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) {
  if (BufferListener* listener = getBufferListener()) listener->preRender(this);
}

void OgreRenderBuffer::postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) {
  if (BufferListener* listener = getBufferListener()) listener->postRender(this);
}

// Set-up.

void OgreRenderBuffer::update() {
  // A window OGRE refuses leaves the buffer without one: logged, and the render thread goes on.
  OgreUpdateGuard::run(getName(), [this] {
    // When window creation throws, m_renderWindow stays null. prepareTarget then returns null, and
    // updateCameraViewport makes no viewport.
    const Ogre::ConfigOptionMap options = m_root->getRenderSystem()->getConfigOptions();
    if (m_bufferType == BUFFER_TYPE_WINDOW)
      createWindow(options);
    else if (m_bufferType == BUFFER_TYPE_TEXTURE)
      createTextureData();
  });
}

bool OgreRenderBuffer::isDebuggerAttached() {
  // The kernel reports the tracer's process id here. "TracerPid:" is 10 characters, so substr(10)
  // leaves the tab and the number, and stol skips the tab: a value of 0 gives false, 4242 gives
  // true. If the file cannot be opened, the loop does not run and the answer is false.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 10, "TracerPid:") == 0) return std::stol(line.substr(10)) != 0;
  return false;
}

bool OgreRenderBuffer::parseOptions(const Ogre::ConfigOptionMap& options, const common::DisplayInfo& displays,
                                    unsigned long windowHandle, bool debuggerAttached,
                                    Ogre::NameValuePairList& parameters, bool& vsync) {
  const Ogre::String fullScreenOption = getOption(options, "Full Screen");
  // The match is exact. "Fake" therefore gives false here and becomes an ordinary window without a
  // border further down.
  const bool fullScreen = !debuggerAttached && fullScreenOption == "Yes";
  // Passing the text through a number normalises it: "32" stays "32", while a missing option
  // arrives as "" and becomes "0".
  parameters["colourDepth"] = Ogre::StringConverter::toString(
      static_cast<unsigned long>(std::strtoul(getOption(options, "Colour Depth").c_str(), nullptr, 10)));
  vsync = getOption(options, "VSync") == "Yes";
  parameters["vsync"] = vsync ? "true" : "false";
  parameters["vsyncInterval"] = getOption(options, "VSync Interval");
  const Ogre::StringVector fsaa = Ogre::StringUtil::split(getOption(options, "FSAA"), " ");
  parameters["FSAA"] = "4";
  parameters["FSAAHint"] = fsaa.size() > 1 ? fsaa[1] : "";
  parameters["gamma"] = getOption(options, "sRGB Gamma Conversion") == "Yes" ? "true" : "false";
  if (fullScreenOption == "Fake") parameters["border"] = "none";
  int displayNumber = 0;
  // The record is turned into strings at once and not kept, because createWindow passes a
  // temporary DisplayInfo that ends with the call.
  if (const common::DisplayInfo::Display* display = chooseDisplay(displays, displayNumber)) {
    parameters["monitorIndex"] = Ogre::StringConverter::toString(displayNumber);
    parameters["displayFrequency"] = Ogre::StringConverter::toString(display->refreshRate);
  }
  // Handle 0 means that OGRE makes its own window. Any other value makes OGRE adopt that window
  // and leaves buffer swapping to its owner.
  if (windowHandle != 0) {
    parameters["externalWindowHandle"] = Ogre::StringConverter::toString(windowHandle);
    parameters["externalGLControl"] = "true";
  }
  return fullScreen;
}

void OgreRenderBuffer::createWindow(const Ogre::ConfigOptionMap& options) {
  Ogre::NameValuePairList parameters;
  bool vsync = false;
  const bool fullScreen =
      parseOptions(options, common::DisplayInfo(), m_windowHandle, isDebuggerAttached(), parameters, vsync);
  m_renderWindow = m_root->createRenderWindow(getUniqueWindowName(), getWidth(), getHeight(), fullScreen, &parameters);
  // A handle given from outside is kept as it is. Only a window that OGRE made itself needs its
  // native id fetched.
  if (m_windowHandle == 0) takeWindowHandle();
  m_renderWindow->setVisible(true);
  m_renderWindow->addListener(this);
  // OGRE keeps the priority in one byte and updates lower values first, so the order has to stay
  // within 0 to 255 to keep its meaning.
  m_renderWindow->setPriority(static_cast<Ogre::uchar>(getOrder()));
  m_windowEvents.reset(new OgreWindowEventListener(m_renderWindow));
  // Has to follow createRenderWindow, since the GL queries inside need a current context.
  initializeGpuInfo();
  // The first window brings the GL context: what waited for it is made now.
  if (m_backEnd) m_backEnd->notifyRenderSystemReady();
}

std::string OgreRenderBuffer::getUniqueWindowName() const {
  Ogre::RenderSystem* renderSystem = m_root->getRenderSystem();
  const std::string wanted = getName();
  std::string name = wanted;
  // Tries the plain name first, then numbered ones, because OGRE refuses a second render target of
  // the same name. With "Main" and "Main#1" taken, the loop ends at "Main#2".
  for (unsigned int n = 1; renderSystem->getRenderTarget(name); ++n) name = wanted + "#" + std::to_string(n);
  if (name != wanted)
    Log::write(Log::ENTRY_TYPE_WARNING, "Render window '%s' exists already; the buffer uses the OGRE name '%s'.\n",
               getName(), name.c_str());
  return name;
}

void OgreRenderBuffer::takeWindowHandle() {
  ::Window window = 0;
  // OGRE writes through an untyped pointer, so the variable must have exactly the X11 type. Both
  // variables start at zero so that an attribute left unfilled is caught by the test below.
  m_renderWindow->getCustomAttribute("WINDOW", &window);
  m_windowHandle = window;
  ::Display* display = nullptr;
  m_renderWindow->getCustomAttribute("XDISPLAY", &display);
  if (!window || !display) return;
  // To the bottom and back to the top: in front of every other window.
  XLowerWindow(display, window);
  XRaiseWindow(display, window);
  // Xlib buffers requests. Without the flush the restacking could wait until some later call sends
  // it.
  XFlush(display);
}

void OgreRenderBuffer::createTextureData() {
  // The number is taken from the increment itself, since reading the counter again could return
  // one drawn by another buffer. The first texture gets 1.
  const unsigned int number = ++m_textureCounter;
  const std::string name = "RenderBuffer:TextureData" + std::to_string(number);
  auto* textureData = new OgreTextureData(name.c_str(), TextureData::TEXTURE_USAGE_RENDER_TARGET);
  // Only the description is filled in here. Size and format must be in place before prepareTarget
  // asks for the OGRE texture.
  textureData->setImageWidth(getWidth());
  textureData->setImageHeight(getHeight());
  textureData->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  m_textureData = textureData;
}

void OgreRenderBuffer::initializeGpuInfo() {
  GpuInfo& info = getWritableGpuInfo();
  const Ogre::RenderSystemCapabilities* capabilities = m_root->getRenderSystem()->getCapabilities();
  if (capabilities) {
    info.setDeviceName(capabilities->getDeviceName().c_str());
    info.setDriverVersion(capabilities->getDriverVersion().toString().c_str());
    const int vendor = capabilities->getVendor();
    // OGRE counts vendors from 1 with 0 for unknown, the engine from 0, so 1 becomes 0 and 10
    // becomes 9. Values outside 1 to 10 become GPU_VENDOR_NONE. The two enums must keep the same
    // order for this to hold.
    info.setGpuVendor(vendor >= 1 && vendor <= 10 ? static_cast<GpuInfo::GpuVendor>(vendor - 1)
                                                  : GpuInfo::GPU_VENDOR_NONE);
  }
  // glGetString returns null when it fails, for instance without a current context, hence the
  // fallback text.
  const GLubyte* shadingLanguage = glGetString(GL_SHADING_LANGUAGE_VERSION);
  info.setShaderModel(shadingLanguage ? reinterpret_cast<const char*>(shadingLanguage) : "Unknown");
  if (info.getGpuVendor() == GpuInfo::GPU_VENDOR_NVIDIA) {
    // A query the driver does not know writes nothing, so -1 survives and appears in the report as
    // "not available".
    GLint total = -1, current = -1;
    glGetIntegerv(GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &total);
    glGetIntegerv(GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, &current);
    info.setTotalAvailableGpuMemory(total);
    info.setCurrentAvailableGpuMemory(current);
  } else if (info.getGpuVendor() == GpuInfo::GPU_VENDOR_ATI) {
    GLint memory[4] = {-1, -1, -1, -1};
    glGetIntegerv(TEXTURE_FREE_MEMORY_ATI, memory);
    info.setCurrentAvailableGpuMemory(memory[0]);
    info.setTotalAvailableGpuMemory(memory[2]);
  }
  logGpuInfo();
}

void OgreRenderBuffer::logGpuInfo() const {
  Log* log = Log::get();
  if (!log) return;
  const GpuInfo& info = getGpuInfo();
  const Ogre::RenderSystemCapabilities* capabilities = m_root->getRenderSystem()->getCapabilities();
  // Named from OGRE's own value, so the report can still tell the vendor when GpuInfo holds
  // GPU_VENDOR_NONE.
  const Ogre::String vendorName = capabilities
                                      ? Ogre::RenderSystemCapabilities::vendorToString(capabilities->getVendor())
                                      : Ogre::String("unknown");
  log->logText(Log::ENTRY_TYPE_INFORMATION, DASHES);
  log->log(Log::ENTRY_TYPE_INFORMATION, "GPU Information for %s:\n", getName());
  log->logText(Log::ENTRY_TYPE_INFORMATION, DASHES);
  log->log(Log::ENTRY_TYPE_INFORMATION, "Device Name:              %s\n", info.getDeviceName());
  log->log(Log::ENTRY_TYPE_INFORMATION, "Driver Version:           %s\n", info.getDriverVersion());
  log->log(Log::ENTRY_TYPE_INFORMATION, "GPU Vendor:               %s\n", vendorName.c_str());
  log->log(Log::ENTRY_TYPE_INFORMATION, "Total Available Memory:   %d KB\n", info.getTotalAvailableGpuMemory());
  log->log(Log::ENTRY_TYPE_INFORMATION, "Current Available Memory: %d KB\n", info.getCurrentAvailableGpuMemory());
  log->logText(Log::ENTRY_TYPE_INFORMATION, DASHES);
}

// Drawing.

void OgreRenderBuffer::updateCameraViewport() {
  CameraComponent* camera = getCameraComponent();
  // Cameras are compared by address. Without a camera, the viewport of the last one stays in use.
  if (camera && camera != m_lastCamera) {
    // Lock: viewport lock.
    std::lock_guard<std::recursive_mutex> viewportLock(m_viewportLock);
    auto* ogreCamera = dynamic_cast<OgreCameraComponent*>(camera);
    Ogre::RenderTarget* target = ogreCamera && ogreCamera->getCamera() ? prepareTarget() : nullptr;
    if (target) {
      // OGRE rejects two viewports with the same z-order on one target. A counter that just rises
      // avoids that, and it puts a newer viewport above the older ones.
      ++m_currentZOrder;
      m_viewport = target->addViewport(ogreCamera->getCamera(), static_cast<int>(m_currentZOrder), 0, 0, 1, 1);
      // In explicit mode the mask is 0, so the viewport clears no buffer by itself. Otherwise
      // colour and depth are cleared each frame.
      m_viewport->setClearEveryFrame(true, m_explicit ? 0 : Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
      m_viewport->setOverlaysEnabled(isOverlayEnabled());
      m_viewport->setCamera(ogreCamera->getCamera());
      // The casts prevent an integer division: 1920 by 1080 must give about 1.78, not 1.
      ogreCamera->getCamera()->setAspectRatio(static_cast<Ogre::Real>(getWidth()) /
                                              static_cast<Ogre::Real>(getHeight()));
      target->setActive(true);
      m_viewport->update();
      // Remembered only after success. If the camera had no OGRE camera yet, or the texture no
      // target, the next call tries again.
      m_lastCamera = camera;
    }
  }
  if (m_viewport) {
    // Done on every call, not just for a new camera, so that a changed background colour shows in
    // the next frame.
    float colour[4];
    getBackgroundColor(colour);
    m_viewport->setBackgroundColour(Ogre::ColourValue(colour[0], colour[1], colour[2], colour[3]));
  }
}

Ogre::RenderTarget* OgreRenderBuffer::prepareTarget() {
  if (m_bufferType == BUFFER_TYPE_WINDOW) return m_renderWindow;
  // The cast also yields null when m_textureData is null, as it is when update failed.
  auto* textureData = dynamic_cast<OgreTextureData*>(m_textureData);
  if (!textureData) return nullptr;
  // The texture first: the target belongs to it.
  textureData->getOgreTexture();
  m_textureRenderTarget = textureData->getOgreRenderTarget();
  if (!m_textureRenderTarget) {
    Log::write(Log::ENTRY_TYPE_ERROR, "OgreRenderBuffer: texture '%s' has no render target.\n",
               textureData->getName().c_str());
    return nullptr;
  }
  m_textureRenderTarget->addListener(this);
  m_textureRenderTarget->setAutoUpdated(true);
  m_textureRenderTarget->setPriority(static_cast<Ogre::uchar>(getOrder()));
  return m_textureRenderTarget;
}

void OgreRenderBuffer::writeImage(const char* fileName) {
  if (m_bufferType != BUFFER_TYPE_TEXTURE || !m_textureData) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  if (!world || !world->getRenderManager()) return;
  // Released also when OGRE's save throws.
  std::unique_ptr<Image, void (*)(Image*)> image(world->getRenderManager()->createImage(getName()),
                                                 [](Image* created) { created->removeReference(); });
  // setData receives a pointer without a length, so size and format must already describe the
  // bytes.
  image->setWidth(m_textureData->getImageWidth());
  image->setHeight(m_textureData->getImageHeight());
  image->setFormat(m_textureData->getImageFormat());
  image->setData(m_textureData->getImageData(0));
  image->save(fileName);
}

}  // namespace engine
}  // namespace orvane
