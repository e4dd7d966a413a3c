// OgreRenderBuffer - a render buffer as an OGRE render window or render texture with its viewport; set up and drawn
// on the render thread, created on any thread.
#pragma once

#include <OgreCommon.h>
#include <OgreConfigOptionMap.h>
#include <OgreRenderTargetListener.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderUpdater.h"
#include "OVCommon/DisplayInfo.h"

namespace orvane {
namespace engine {

class OgreRenderer;
class OgreWindowEventListener;

/// A window buffer becomes a render window made from the render system's options on the chosen
/// display; a texture buffer a render-target texture "RenderBuffer:TextureData<n>". The viewport is
/// made when a camera is first seen. The stereo window of a render window belongs to the render
/// system's map, which holds its own reference: the buffer only looks it up.
class OgreRenderBuffer : public RenderBuffer, public Ogre::RenderTargetListener, public RenderUpdater {
 public:
  /// Blocks until update ran on the render thread (runs it at once there).
  OgreRenderBuffer(Ogre::Root* root, const char* name, BufferType type, unsigned int width, unsigned int height,
                   bool explicitMode, unsigned long windowHandle, long windowParameter, OgreRenderer* backEnd,
                   int order);
  /// Hands the render window to the back end's zombie list (nothing once OGRE has gone); releases
  /// the texture data.
  ~OgreRenderBuffer() override;

  /// What the render system's options make of a window: fills parameters with OGRE's window-creation
  /// parameters and returns whether it is full screen. A debugger keeps it windowed. vsync receives
  /// the "VSync" option. Without any display record no "monitorIndex" or "displayFrequency" is set.
  static bool parseOptions(const Ogre::ConfigOptionMap& options, const common::DisplayInfo& displays,
                           unsigned long windowHandle, bool debuggerAttached, Ogre::NameValuePairList& parameters,
                           bool& vsync);
  /// True while a tracer is attached to the process.
  static bool isDebuggerAttached();

  /// Render thread, before the buffer is drawn: makes the viewport when the camera is new, and sets
  /// the background colour.
  void updateCameraViewport();
  /// Texture buffers, render thread: saves the texture's level 0 to fileName (format by extension).
  void writeImage(const char* fileName);

  /// Null for texture buffers.
  Ogre::RenderWindow* getRenderWindow() const { return m_renderWindow; }
  /// Null until a camera was attached.
  Ogre::RenderTarget* getTextureRenderTarget() const { return m_textureRenderTarget; }
  Ogre::Viewport* getViewport() const { return m_viewport; }

  // RenderBuffer
  unsigned long getWindowHandle() const override { return m_windowHandle; }
  TextureData* getTextureData() const override;
  /// The display under the window's stereo window, or null.
  const common::DisplayInfo::Display* getDisplay() const override;

  // Ogre::RenderTargetListener
  void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
  void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

  // RenderUpdater
  /// Makes the window or the texture data, once.
  void update() override;

 private:
  void createWindow(const Ogre::ConfigOptionMap& options);
  /// The buffer's name, or the first of name#1, name#2, ... that no render target has (logged).
  std::string getUniqueWindowName() const;
  /// Render thread: OGRE stops calling this buffer, and the window's events go unheard.
  void detachFromOgre();
  /// Render thread, OGRE shutting down: forgets the OGRE objects, which go with OGRE.
  void releaseOgreObjects();
  void createTextureData();
  /// The window's native id when the back end had none; raises it.
  void takeWindowHandle();
  void initializeGpuInfo();
  void logGpuInfo() const;
  /// The target the camera's viewport goes on; null (logged) when the texture has no target.
  Ogre::RenderTarget* prepareTarget();

  BufferType m_bufferType;
  Ogre::Root* m_root;
  Ogre::RenderWindow* m_renderWindow = nullptr;
  OgreRenderer* m_backEnd;
  unsigned long m_windowHandle;
  long m_windowParameter;
  bool m_explicit;
  Ogre::RenderTarget* m_textureRenderTarget = nullptr;
  Ogre::Viewport* m_viewport = nullptr;
  CameraComponent* m_lastCamera = nullptr;
  std::recursive_mutex m_viewportLock;
  TextureData* m_textureData = nullptr;
  std::unique_ptr<OgreWindowEventListener> m_windowEvents;
  OgreBackEndLink m_backEndLink;

  /// The last viewport z-order handed out, process-wide.
  static unsigned int m_currentZOrder;
  /// Numbers the texture data of texture buffers, process-wide.
  static std::atomic<unsigned int> m_textureCounter;
};

}  // namespace engine
}  // namespace orvane
