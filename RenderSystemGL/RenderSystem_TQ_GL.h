// RenderSystem_TQ_GL - OGRE's GL render system drawing quad-buffered stereo, with its display options; render thread.
#pragma once

#include <memory>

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

  // Ogre::RenderSystem
  const String& getName() const override;
  RenderWindow* _createRenderWindow(const String& name, unsigned int width, unsigned int height, bool fullScreen,
                                    const NameValuePairList* miscParams = 0) override;
  void setConfigOption(const String& name, const String& value) override;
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
  std::unique_ptr<StereoGLSupport> mStereoGLSupport;
  GLXContextSaver mSavedContext;
};

}  // namespace Ogre
