// StereoRenderSystem - the stereo operations a render system adds to OGRE's; render thread.
#pragma once

#include <OgreMatrix4.h>
#include <OgreRenderWindow.h>
#include <OgreVector.h>

namespace orvane {
namespace stereo {
class StereoWindow;
}
}  // namespace orvane

namespace Ogre {

/// OGRE's core here has no stereo operations, so a stereo render system offers them through this
/// interface beside Ogre::RenderSystem; the engine reaches it with
/// dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()). Every operation runs on the
/// thread that draws with OGRE. The defaults are those of a render system without stereo: nothing is
/// done and false is returned. Matrices are row-major and not transposed.
class StereoRenderSystem {
 public:
  virtual ~StereoRenderSystem() = default;

  /// True while the render system draws in stereo.
  virtual bool isStereoEnabledOV() { return false; }
  /// Called once per frame after both eyes; presents the frame.
  virtual bool endFrameOV() { return false; }
  /// That eye's matrix of the latest window's stereo viewport.
  virtual bool getLeftProjectionMatrixOV(Matrix4& matrix) { return false; }
  virtual bool getRightProjectionMatrixOV(Matrix4& matrix) { return false; }
  virtual bool getLeftViewMatrixOV(Matrix4& matrix) { return false; }
  virtual bool getRightViewMatrixOV(Matrix4& matrix) { return false; }
  /// Later drawing goes to that eye's back buffer.
  virtual bool selectLeftBufferOV() { return false; }
  virtual bool selectRightBufferOV() { return false; }
  /// Swaps the eyes' buffers.
  virtual bool toggleEyeOV() { return false; }
  /// The tracker's head pose (metres); headRotation says whether the eyes turn with the head.
  virtual bool setHeadPoseOV(Matrix4& pose, bool headRotation) { return false; }
  virtual bool setHeadOffsetOV(Vector3& offset) { return false; }
  /// Screen offset (metres) of the latest window's display; false without one.
  virtual bool getScreenOffsetOV(Vector3& offset) { return false; }
  /// Index of the latest window's display; id stays unchanged without one.
  virtual bool getDisplayIdOV(int& id) { return false; }
  /// Remembers the calling thread's current GL context and makes OGRE's current.
  virtual void saveContext() {}
  /// Makes the context remembered by saveContext current again.
  virtual void restoreContext() {}
  /// Called after window was resized or moved.
  virtual void onWindowResizeOV(RenderWindow* window) {}
  virtual void onWindowMoveOV(RenderWindow* window) {}

  /// Keeps stereoWindow (null to drop) as the stereo window of window, with a reference of its own,
  /// until the window is destroyed. The render system sets it when it creates the window.
  virtual void setStereoWindow(RenderWindow* window, orvane::stereo::StereoWindow* stereoWindow) {}
  /// The stereo window of window, or null.
  virtual orvane::stereo::StereoWindow* getStereoWindow(const RenderWindow* window) const { return nullptr; }
};

}  // namespace Ogre
