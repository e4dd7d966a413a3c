// OgreCameraComponent - a camera as an Ogre::Camera linked to the stereo frustum of its window; set up and updated
// on the render thread, created on any thread.
#pragma once

#include <OgrePrerequisites.h>

#include <string>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/RenderUpdater.h"

namespace orvane {
namespace stereo {
class StereoFrustum;
}

namespace engine {

/// The stereo values and the clip distances reach the frustum of the render window drawn into (its
/// stereo window's viewport 0); each eye's matrices come back from it. OGRE cannot make a camera
/// before the render system has its first window: the set-up then waits for it, and the bits wait
/// with it.
class OgreCameraComponent : public CameraComponent, public RenderUpdater {
 public:
  /// Blocks until the set-up ran on the render thread (runs it at once there).
  OgreCameraComponent(Ogre::SceneManager* sceneManager, const char* name, float aspectRatio, float nearClip,
                      float farClip);
  /// The OGRE camera goes through the back end's zombie list (nothing once OGRE has gone).
  ~OgreCameraComponent() override;

  /// Null before the set-up.
  Ogre::Camera* getCamera() const { return m_camera; }
  /// Null while no window's frustum is linked.
  stereo::StereoFrustum* getStereoFrustum() const { return m_stereoFrustum; }

  // CameraComponent
  /// Filled from the frustum while linked; else the matrix last filled.
  const common::Matrix4& getLeftEyeProjection() override;
  const common::Matrix4& getRightEyeProjection() override;
  const common::Matrix4& getLeftEyeViewTranslation() override;
  const common::Matrix4& getRightEyeViewTranslation() override;
  /// The stereo render system's answer once known; false before.
  bool isStereoEnabled() override;

  // RenderUpdater
  /// Creates the OGRE camera and applies every bit; logged and left for later before the first window.
  void update() override;

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override;

 private:
  /// Render thread. An OGRE refusal of one value is logged and the other values still apply.
  void updateOgreCamera(const UpdateFlags& flags);
  /// The component's name, or the first of name#1, name#2, ... that no OGRE camera has (logged).
  std::string getUniqueCameraName() const;
  void applyClipDistances(const UpdateFlags& flags);
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();
  void applyTransform();
  /// Links the frustum of the render buffer's window (or drops the link without a buffer) and pushes
  /// the five stereo values to a new link.
  void linkFrustum();
  void pushStereoValues(const UpdateFlags& flags);
  void applySwapEyes();
  /// Fills matrix from the frustum while linked.
  const common::Matrix4& fillEyeMatrix(common::Matrix4& matrix, int eye, bool projection);

  Ogre::SceneManager* m_sceneManager;
  Ogre::RenderSystem* m_renderSystem = nullptr;
  Ogre::Camera* m_camera = nullptr;
  stereo::StereoFrustum* m_stereoFrustum = nullptr;
  /// The set-up came before the render system could make cameras.
  bool m_waitingForRenderSystem = false;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
