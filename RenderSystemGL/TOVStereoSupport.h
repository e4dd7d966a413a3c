// TOVStereoSupport - quad-buffered stereo over an OGRE render system: eye buffers, matrices, frames; render thread.
#pragma once

#include <OgreCamera.h>
#include <OgreRenderTarget.h>
#include <OgreRenderWindow.h>
#include <OgreViewport.h>

#include <cmath>
#include <map>
#include <vector>

#include "OVCommon/Matrix4.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoLeftRightDetect.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "OVStereo/Unit.h"
#include "OgreGLPrerequisites.h"
#include "RenderSystemGL/DrawBufferRecorder.h"
#include "RenderSystemGL/StereoRenderSystem.h"
#include "RenderSystemGL/XWindowUtil.h"

namespace Ogre {

/// Serves the stereo operations from the stereo window and viewport of the render window created
/// last (the most derived class sets them when it creates a window). OGRE's core here draws each
/// target once, so the frame loop is taken over: a render window with a stereo window is drawn per
/// eye (that eye's back buffer, every viewport camera given that eye's view and projection, the
/// scene) and presented once.
template <class Base>
class TOVStereoSupport : public Base, public StereoRenderSystem {
 public:
  TOVStereoSupport() = default;
  ~TOVStereoSupport() override {
    orvane::stereo::StereoLeftRightDetect::shutdown();
    releaseLatestWindow();
    dropStereoWindows();
  }

  /// The draw buffers and frame ends asked for, for inspection where the GL context has no right
  /// back buffer.
  DrawBufferRecorder& getDrawBufferRecorder() { return mDrawBufferRecorder; }

  // StereoRenderSystem
  bool isStereoEnabledOV() override { return true; }
  bool endFrameOV() override { return true; }
  bool getLeftProjectionMatrixOV(Matrix4& matrix) override {
    return getEyeMatrix(mStereoViewport, orvane::stereo::StereoFrustum::STEREO_EYE_LEFT, MATRIX_TYPE_PROJECTION,
                        matrix);
  }
  bool getRightProjectionMatrixOV(Matrix4& matrix) override {
    return getEyeMatrix(mStereoViewport, orvane::stereo::StereoFrustum::STEREO_EYE_RIGHT, MATRIX_TYPE_PROJECTION,
                        matrix);
  }
  bool getLeftViewMatrixOV(Matrix4& matrix) override {
    return getEyeMatrix(mStereoViewport, orvane::stereo::StereoFrustum::STEREO_EYE_LEFT, MATRIX_TYPE_VIEW, matrix);
  }
  bool getRightViewMatrixOV(Matrix4& matrix) override {
    return getEyeMatrix(mStereoViewport, orvane::stereo::StereoFrustum::STEREO_EYE_RIGHT, MATRIX_TYPE_VIEW, matrix);
  }
  bool selectLeftBufferOV() override { return selectDrawBuffer(mLeftDrawBuffer); }
  bool selectRightBufferOV() override { return selectDrawBuffer(mRightDrawBuffer); }
  bool toggleEyeOV() override {
    std::swap(mLeftDrawBuffer, mRightDrawBuffer);
    return true;
  }
  /// False before the first window: there is no frustum to give the pose to.
  bool setHeadPoseOV(Matrix4& pose, bool headRotation) override {
    if (!mStereoViewport) return false;
    orvane::stereo::StereoFrustum* frustum = mStereoViewport->getStereoFrustum();
    frustum->setHeadTrackingEnabled(true);
    frustum->setHeadRotationEnabled(headRotation);
    frustum->setHeadPose(toCommonMatrix(pose), orvane::stereo::Unit::TYPE_METRES);
    return true;
  }
  bool getScreenOffsetOV(Vector3& offset) override {
    const orvane::common::DisplayInfo::Display* display = mStereoWindow ? mStereoWindow->getCurrentDisplay() : nullptr;
    if (!display) return false;
    offset = Vector3(display->screenOffset.x, display->screenOffset.y, display->screenOffset.z);
    return true;
  }
  bool getDisplayIdOV(int& id) override {
    if (mStereoWindow) id = mStereoWindow->getCurrentDisplayIndex();
    return true;
  }
  void onWindowResizeOV(RenderWindow* window) override {
    unsigned int width = 0, height = 0, colourDepth = 0;
    int left = 0, top = 0;
    window->getMetrics(width, height, colourDepth, left, top);
    if (mStereoWindow) mStereoWindow->resize(width, height);
  }
  void onWindowMoveOV(RenderWindow* window) override {
    unsigned int width = 0, height = 0, colourDepth = 0;
    int left = 0, top = 0;
    window->getMetrics(width, height, colourDepth, left, top);
    // OGRE's GLX window keeps the position it was asked for; the X server knows where it is.
    void* display = nullptr;
    unsigned long xWindow = 0;
    window->getCustomAttribute("XDISPLAY", &display);
    window->getCustomAttribute("WINDOW", &xWindow);
    if (display && xWindow) XWindowUtil::getPosition(display, xWindow, left, top);
    if (mStereoWindow) mStereoWindow->move(left, top);
  }
  void setStereoWindow(RenderWindow* window, orvane::stereo::StereoWindow* stereoWindow) override {
    if (stereoWindow) stereoWindow->addReference();
    auto found = mStereoWindows.find(window);
    if (found != mStereoWindows.end()) {
      found->second->removeReference();
      mStereoWindows.erase(found);
    }
    if (stereoWindow) mStereoWindows[window] = stereoWindow;
  }
  orvane::stereo::StereoWindow* getStereoWindow(const RenderWindow* window) const override {
    auto found = mStereoWindows.find(window);
    return found == mStereoWindows.end() ? nullptr : found->second;
  }

  // Ogre::RenderSystem
  /// Debian's GL render system keeps its versions of these out of its exported symbols, so this
  /// class's own vtable must not name them: the render system over it implements them.
  void setConfigOption(const String& name, const String& value) override = 0;
  void registerThread() override = 0;
  void unregisterThread() override = 0;
  void preExtraThreadsStarted() override = 0;
  void postExtraThreadsStarted() override = 0;
  void _convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram = false) override = 0;
  void _getDepthStencilFormatFor(PixelFormat internalColourFormat, uint32* depthFormat,
                                 uint32* stencilFormat) override = 0;
  unsigned int getDisplayMonitorCount() const override = 0;

  void _updateAllRenderTargets(bool swapBuffers = true) override {
    // In priority order, so render textures are drawn before the windows that show them.
    for (auto& entry : this->mPrioritisedRenderTargets) {
      RenderTarget* target = entry.second;
      if (!target->isActive() || !target->isAutoUpdated()) continue;
      orvane::stereo::StereoWindow* stereoWindow = findStereoWindow(target);
      if (!stereoWindow || !isStereoEnabledOV()) {
        target->update(swapBuffers);
        continue;
      }
      drawEyes(*target, *stereoWindow);
      if (swapBuffers) present(*target);
    }
  }
  void _swapAllRenderTargetBuffers() override {
    for (auto& entry : this->mPrioritisedRenderTargets) {
      RenderTarget* target = entry.second;
      if (target->isActive() && target->isAutoUpdated()) present(*target);
    }
  }
  RenderTarget* detachRenderTarget(const String& name) override {
    RenderTarget* target = Base::detachRenderTarget(name);
    forgetTarget(target);
    return target;
  }
  /// OGRE's shutdown deletes the remaining targets without detaching them.
  void shutdown() override {
    releaseLatestWindow();
    dropStereoWindows();
    Base::shutdown();
  }

 protected:
  /// Makes window the latest: the stereo operations serve stereoWindow and stereoViewport from now
  /// on. Takes over the caller's reference on both.
  void setLatestWindow(RenderWindow* window, orvane::stereo::StereoWindow* stereoWindow,
                       orvane::stereo::StereoViewport* stereoViewport) {
    releaseLatestWindow();
    mWindowDC = window;
    mStereoWindow = stereoWindow;
    mStereoViewport = stereoViewport;
  }
  RenderWindow* getLatestWindow() const { return mWindowDC; }

  /// The stereo window of the render window created last; holds one reference.
  orvane::stereo::StereoWindow* mStereoWindow = nullptr;
  /// That window's stereo viewport; holds one reference.
  orvane::stereo::StereoViewport* mStereoViewport = nullptr;
  /// The render window created last, presented by endFrameOV.
  RenderWindow* mWindowDC = nullptr;
  GLenum mLeftDrawBuffer = GL_BACK_LEFT;
  GLenum mRightDrawBuffer = GL_BACK_RIGHT;

 private:
  enum MatrixType { MATRIX_TYPE_NONE = -1, MATRIX_TYPE_VIEW = 0, MATRIX_TYPE_PROJECTION = 1, NUM_MATRIX_TYPES };

  /// One camera's own matrices, put back after the eye passes.
  struct CameraState {
    Camera* camera = nullptr;
    bool customView = false;
    bool customProjection = false;
    Affine3 view;
    Matrix4 projection;
  };

  static Matrix4 toOgreMatrix(const orvane::common::Matrix4& source) {
    Matrix4 result;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) result[row][column] = source[row][column];
    return result;
  }
  static orvane::common::Matrix4 toCommonMatrix(const Matrix4& source) {
    orvane::common::Matrix4 result;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) result[row][column] = source[row][column];
    return result;
  }

  static bool isFinite(const Matrix4& matrix) {
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
        if (!std::isfinite(matrix[row][column])) return false;
    return true;
  }

  /// False, leaving matrix unchanged, without a viewport or where its frustum has nothing to look
  /// through.
  static bool getEyeMatrix(const orvane::stereo::StereoViewport* viewport, orvane::stereo::StereoFrustum::StereoEye eye,
                           MatrixType type, Matrix4& matrix) {
    if (!viewport) return false;
    orvane::common::Matrix4 eyeMatrix;
    const orvane::stereo::StereoFrustum* frustum = viewport->getStereoFrustum();
    bool valid = type == MATRIX_TYPE_VIEW ? frustum->getViewMatrix(eye, eyeMatrix)
                                          : frustum->getProjectionMatrix(eye, eyeMatrix);
    if (!valid) return false;
    matrix = toOgreMatrix(eyeMatrix);
    return true;
  }

  /// GL_BACK_RIGHT is an invalid draw buffer on a context without stereo, so there only the request
  /// is recorded and both eyes draw into the one back buffer.
  bool selectDrawBuffer(GLenum buffer) {
    mDrawBufferRecorder.recordDrawBuffer(buffer);
    GLboolean stereo = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereo);
    if (stereo) glDrawBuffer(buffer);
    return true;
  }

  orvane::stereo::StereoWindow* findStereoWindow(const RenderTarget* target) const {
    auto found = mStereoWindows.find(target);
    return found == mStereoWindows.end() ? nullptr : found->second;
  }

  /// Both eyes of target without presenting it. The eyes are two passes over the viewports of one
  /// target update, so the target's listeners hear one frame, not one per eye.
  void drawEyes(RenderTarget& target, const orvane::stereo::StereoWindow& stereoWindow) {
    std::vector<CameraState> cameras = saveCameras(target);
    orvane::stereo::StereoViewport* viewport = stereoWindow.getStereoViewport(0);
    applyClipDistances(cameras, viewport);
    target._beginUpdate();
    drawEye(target, cameras, viewport, orvane::stereo::StereoFrustum::STEREO_EYE_LEFT);
    drawEye(target, cameras, viewport, orvane::stereo::StereoFrustum::STEREO_EYE_RIGHT);
    target._endUpdate();
    restoreCameras(cameras);
  }

  void drawEye(RenderTarget& target, const std::vector<CameraState>& cameras,
               const orvane::stereo::StereoViewport* viewport, orvane::stereo::StereoFrustum::StereoEye eye) {
    // The eye's buffer belongs to the window's own context.
    this->_setRenderTarget(&target);
    const bool left = eye == orvane::stereo::StereoFrustum::STEREO_EYE_LEFT;
    if (left)
      selectLeftBufferOV();
    else
      selectRightBufferOV();
    Matrix4 eyeView, eyeProjection;
    // OGRE asserts on matrices that are not finite: such an eye draws through the camera's own.
    if (getEyeMatrix(viewport, eye, MATRIX_TYPE_VIEW, eyeView) &&
        getEyeMatrix(viewport, eye, MATRIX_TYPE_PROJECTION, eyeProjection) && isFinite(eyeView) &&
        isFinite(eyeProjection))
      applyEye(cameras, eyeView, eyeProjection);
    else
      restoreCameras(cameras);
    // The frame's statistics count the left eye's pass only.
    target._updateAutoUpdatedViewports(left);
  }

  /// The eyes see as far as the camera drawn on top (the viewport of the highest z-order) does.
  static void applyClipDistances(const std::vector<CameraState>& cameras, orvane::stereo::StereoViewport* viewport) {
    if (cameras.empty() || !viewport) return;
    const Camera* camera = cameras.back().camera;
    orvane::stereo::StereoFrustum* frustum = viewport->getStereoFrustum();
    frustum->setNearClipDistance(camera->getNearClipDistance());
    frustum->setFarClipDistance(camera->getFarClipDistance());
  }

  /// The cameras of target's viewports, each once, with their own matrices.
  static std::vector<CameraState> saveCameras(RenderTarget& target) {
    std::vector<CameraState> cameras;
    for (unsigned short index = 0; index < target.getNumViewports(); ++index) {
      Camera* camera = target.getViewport(index)->getCamera();
      if (!camera) continue;
      bool seen = false;
      for (const CameraState& state : cameras) seen = seen || state.camera == camera;
      if (seen) continue;
      CameraState state;
      state.camera = camera;
      state.customView = camera->isCustomViewMatrixEnabled();
      state.customProjection = camera->isCustomProjectionMatrixEnabled();
      state.view = camera->getViewMatrix();
      state.projection = camera->getProjectionMatrix();
      cameras.push_back(state);
    }
    return cameras;
  }

  /// The eye's view follows the camera's own: the camera's space is taken as the display's space.
  static void applyEye(const std::vector<CameraState>& cameras, const Matrix4& eyeView, const Matrix4& eyeProjection) {
    for (const CameraState& state : cameras) {
      state.camera->setCustomViewMatrix(true, Affine3(eyeView) * state.view);
      state.camera->setCustomProjectionMatrix(true, eyeProjection);
    }
  }

  static void restoreCameras(const std::vector<CameraState>& cameras) {
    for (const CameraState& state : cameras) {
      state.camera->setCustomViewMatrix(state.customView, state.view);
      state.camera->setCustomProjectionMatrix(state.customProjection, state.projection);
    }
  }

  /// The latest window ends its frame through endFrameOV, once; every other target swaps itself.
  void present(RenderTarget& target) {
    if (&target == mWindowDC && findStereoWindow(&target))
      endFrameOV();
    else
      target.swapBuffers();
  }

  void forgetTarget(const RenderTarget* target) {
    if (!target) return;
    if (target == mWindowDC) releaseLatestWindow();
    auto found = mStereoWindows.find(target);
    if (found == mStereoWindows.end()) return;
    found->second->removeReference();
    mStereoWindows.erase(found);
  }

  void releaseLatestWindow() {
    if (mStereoWindow) mStereoWindow->removeReference();
    if (mStereoViewport) mStereoViewport->removeReference();
    mStereoWindow = nullptr;
    mStereoViewport = nullptr;
    mWindowDC = nullptr;
  }

  void dropStereoWindows() {
    for (auto& entry : mStereoWindows) entry.second->removeReference();
    mStereoWindows.clear();
  }

  std::map<const RenderTarget*, orvane::stereo::StereoWindow*> mStereoWindows;
  DrawBufferRecorder mDrawBufferRecorder;
};

}  // namespace Ogre
