// RenderSystem_TQ_GL - OGRE's GL render system drawing quad-buffered stereo, with its display options; render thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "OgreGLRenderSystem.h"
#include "RenderSystemGL/GLXContextSaver.h"
#include "RenderSystemGL/StereoGLSupport.h"
#include "RenderSystemGL/TOVStereoSupport.h"

namespace Ogre {

/// Each render window it creates gets a stereo window with one stereo viewport covering it. The
/// configuration options are those of StereoGLSupport. Debian's GL render system keeps eight of its
/// inherited overrides out of its exported symbols, so they are implemented here again.
class RenderSystem_TQ_GL : public TOVStereoSupport<GLRenderSystem> {
 public:
  /// The name of the render system and of its plug-in.
  static const String NAME;
  /// Double-buffered, stereo, drawing to a window, with OpenGL.
  static constexpr unsigned int PIXEL_FORMAT_FLAGS =
      StereoGLSupport::PIXEL_FORMAT_FLAG_DOUBLE_BUFFER | StereoGLSupport::PIXEL_FORMAT_FLAG_STEREO |
      StereoGLSupport::PIXEL_FORMAT_FLAG_DRAW_TO_WINDOW | StereoGLSupport::PIXEL_FORMAT_FLAG_SUPPORT_OPENGL;

  explicit RenderSystem_TQ_GL(unsigned int pixelFormatFlags);
  ~RenderSystem_TQ_GL() override;

  const StereoGLSupport& getStereoGLSupport() const { return *mStereoGLSupport; }

  /// The parameters a window is made with: given, completed from options ("border" "none" for
  /// "Full Screen" "Fake"; "monitorIndex" from the first character of "Rendering Device", "-1"
  /// without one) and placed ("left", "top" centring the window on display monitorIndex of
  /// displays, numbered from 1) where the caller said nothing. Throws OGRE's invalid-parameters
  /// exception without a "Full Screen" option.
  static NameValuePairList makeWindowParameters(const ConfigOptionMap& options,
                                                const std::vector<StereoGLSupport::DisplayDeviceInfo>& displays,
                                                unsigned int width, unsigned int height,
                                                const NameValuePairList* given);

  // Ogre::RenderSystem
  const String& getName() const override;
  /// On an X window of a stereo framebuffer configuration where the display offers one, else on
  /// OGRE's own (mono) window; borderless for "border" "none"; then its stereo window and viewport.
  RenderWindow* _createRenderWindow(const String& name, unsigned int width, unsigned int height, bool fullScreen,
                                    const NameValuePairList* miscParams = 0) override;
  void setConfigOption(const String& name, const String& value) override;
  /// Destroys the X window made for the target as well, after OGRE let go of it.
  void destroyRenderTarget(const String& name) override;
  void shutdown() override;
  /// OGRE runs on the render thread only, so no other thread needs a context of its own.
  void registerThread() override {}
  void unregisterThread() override {}
  void preExtraThreadsStarted() override {}
  void postExtraThreadsStarted() override {}
  /// GL's depth range is OGRE's (-1..1): nothing to convert.
  void _convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram = false) override;
  void _getDepthStencilFormatFor(PixelFormat internalColourFormat, uint32* depthFormat, uint32* stencilFormat) override;
  unsigned int getDisplayMonitorCount() const override;

  // StereoRenderSystem
  /// Presents the latest window, then lets left/right detection see the frame.
  bool endFrameOV() override;
  /// Remembers the calling thread's GL context, then makes OGRE's current one current.
  void saveContext() override;
  void restoreContext() override;

 protected:
  // Ogre::RenderSystem
  void initConfigOptions() override;

 private:
  /// Makes an X window of a stereo configuration and names it "externalWindowHandle" in parameters;
  /// false (logged) where the display has no such configuration.
  bool createStereoXWindow(const String& name, unsigned int width, unsigned int height, NameValuePairList& parameters);
  void destroyOwnWindow(const RenderTarget* target);
  void closeXDisplay();

  std::unique_ptr<StereoGLSupport> mStereoGLSupport;
  /// The connection the plug-in's own windows belong to (an X Display*); open while any exists.
  void* mXDisplay = nullptr;
  /// The X windows the plug-in made, by the render window drawn on each.
  std::map<const RenderTarget*, unsigned long> mOwnWindows;
  GLXContextSaver mSavedContext;
};

}  // namespace Ogre
