// OgreCameraComponent - the OGRE camera's set-up and its bits, the frustum link; render thread, created on any thread.
#include "Engine/Render/Ogre/OgreCameraComponent.h"

#include <Ogre.h>

#include <string>

#include "Engine/Render/Ogre/DefaultOgreRenderer.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "OVStereo/Unit.h"
#include "RenderSystemGL/StereoRenderSystem.h"

namespace orvane {
namespace engine {

using common::Log;
using stereo::StereoFrustum;

namespace {

// Drives an OGRE camera and the stereo frustum of the window it draws into from the values of a
// camera component. The constructor ties the component to the back end and registers it as a
// render updater; update then makes the OGRE camera and applies every value, or waits until the
// back end reports the first window. Later changes arrive as update bits and go to the camera, its
// scene node, the frustum or the render system. The eye matrices take the other way, from the
// frustum into members of the component. When OGRE shuts down first, the pointers are cleared and
// updates end early.
Ogre::StereoRenderSystem* asStereo(Ogre::RenderSystem* renderSystem) {
  return dynamic_cast<Ogre::StereoRenderSystem*>(renderSystem);
}

RenderManager* getDefaultRenderManager() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  return world ? world->getRenderManager() : nullptr;
}

}  // namespace

OgreCameraComponent::OgreCameraComponent(Ogre::SceneManager* sceneManager, const char* name, float aspectRatio,
                                         float nearClip, float farClip)
    : CameraComponent(name, aspectRatio, nearClip, farClip), m_sceneManager(sceneManager) {
  // The link is made before the updater is registered, so that a set-up which has to wait can
  // already be woken by the ready call. That call repeats update only while the component waits.
  m_backEndLink.attach(
      DefaultOgreRenderer::get(), [this] { releaseOgreObjects(); },
      [this] {
        if (m_waitingForRenderSystem) update();
      });
  if (RenderManager* renderManager = getDefaultRenderManager()) renderManager->addRenderUpdater(this, true);
}

OgreCameraComponent::~OgreCameraComponent() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) {
    if (!m_camera) return;
    // The node is read before the camera is handed over. It is null when no transform was ever
    // applied, as applyTransform makes it.
    Ogre::SceneNode* node = m_camera->getParentSceneNode();
    backEnd.addZombieCamera(m_camera);
    if (node) backEnd.addZombieSceneNode(node);
  });
}

void OgreCameraComponent::releaseOgreObjects() {
  // Nothing is destroyed here, OGRE does that itself. The null scene manager and camera make
  // update and updateOgreCamera return at once.
  m_camera = nullptr;
  m_renderSystem = nullptr;
  m_stereoFrustum = nullptr;
  m_sceneManager = nullptr;
}

void OgreCameraComponent::update() {
  // A second call after a successful set-up changes nothing, so no second OGRE camera is made.
  if (!m_sceneManager || m_camera) return;
  // OGRE's cameras need the buffer manager that the render system makes with its first window.
  m_waitingForRenderSystem = !OgreRenderer::isRenderSystemReady();
  if (m_waitingForRenderSystem) {
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Camera '%s' waits for the first window to be made in OGRE.\n",
               getName().c_str());
    return;
  }
  OgreUpdateGuard::run(getName(), [this] {
    m_camera = m_sceneManager->createCamera(getUniqueCameraName());
    m_renderSystem = Ogre::Root::getSingleton().getRenderSystem();
  });
  // The camera is still null when OGRE refused to create it. Otherwise all bits are set, because
  // changes that came before the set-up were not applied.
  if (m_camera) updateOgreCamera(UpdateFlags().set());
}

std::string OgreCameraComponent::getUniqueCameraName() const {
  std::string name = getName();
  // With "Main" and "Main#1" in the scene manager, the result is "Main#2". OGRE refuses a second
  // camera of the same name.
  for (unsigned int n = 1; m_sceneManager->hasCamera(name); ++n) name = getName() + "#" + std::to_string(n);
  if (name != getName())
    Log::write(Log::ENTRY_TYPE_WARNING, "Camera '%s' exists already; the camera component uses the OGRE name '%s'.\n",
               getName().c_str(), name.c_str());
  return name;
}

void OgreCameraComponent::updateImpl(const UpdateFlags& flags) { updateOgreCamera(flags); }

void OgreCameraComponent::updateOgreCamera(const UpdateFlags& flags) {
  // Waiting for the first window, or OGRE gone: the set-up applies every value when it runs.
  if (m_waitingForRenderSystem || (!m_sceneManager && !m_camera)) return;
  OV_CHECK(m_camera != nullptr, common::Error::CHECK_TYPE_PRECONDITION, "CameraComponent is not set up yet!");
  if (!m_camera) return;
  OgreUpdateGuard::run(getName(), [&] {
    if (flags.test(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) applyTransform();
    // The frustum is linked before the clip distances and stereo values are applied below, so that
    // they reach the new frustum within the same update.
    if (flags.test(CAMERA_UPDATE_FLAG_RENDER_BUFFER)) linkFrustum();
    if (flags.test(CAMERA_UPDATE_FLAG_ASPECT_RATIO)) m_camera->setAspectRatio(getAspectRatio());
  });
  applyClipDistances(flags);
  pushStereoValues(flags);
  if (flags.test(CAMERA_UPDATE_FLAG_SWAP_EYES)) applySwapEyes();
  if (flags.test(CAMERA_UPDATE_FLAG_WIRE_FRAME_MODE_ENABLED) && m_renderSystem)
    m_camera->setPolygonMode(isWireFrameModeEnabled() ? Ogre::PM_WIREFRAME : Ogre::PM_SOLID);
}

void OgreCameraComponent::applyClipDistances(const UpdateFlags& flags) {
  const bool nearClip = flags.test(CAMERA_UPDATE_FLAG_NEAR_CLIP_DISTANCE);
  const bool farClip = flags.test(CAMERA_UPDATE_FLAG_FAR_CLIP_DISTANCE);
  // The values are not checked: OGRE refuses a near distance of 0 or less, and keeps its last one.
  if (nearClip) OgreUpdateGuard::run(getName(), [this] { m_camera->setNearClipDistance(getNearClipDistance()); });
  // Each distance has a guard of its own, so a refused near distance does not keep the far one
  // from being set.
  if (farClip) OgreUpdateGuard::run(getName(), [this] { m_camera->setFarClipDistance(getFarClipDistance()); });
  if (!m_stereoFrustum) return;
  if (nearClip) m_stereoFrustum->setNearClipDistance(getNearClipDistance());
  if (farClip) m_stereoFrustum->setFarClipDistance(getFarClipDistance());
}

void OgreCameraComponent::applyTransform() {
  // A copy, held for the whole method because position and orientation refer into it.
  const common::Transform transform = getCachedWorldTransform();
  const common::Vector3& position = transform.getPosition();
  const common::Quaternion& orientation = transform.getOrientation();
  // OGRE 1.12 cameras are placed through a scene node; the camera's own node is made for it.
  Ogre::SceneNode* node = m_camera->getParentSceneNode();
  if (!node) {
    // The node hangs directly below the root, so the world transform can be set as its local one.
    // Later calls find it again through getParentSceneNode.
    node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_camera);
  }
  node->setPosition(position.x, position.y, position.z);
  // OGRE takes the quaternion with w first.
  node->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
}

void OgreCameraComponent::linkFrustum() {
  RenderBuffer* buffer = getRenderBuffer();
  if (!buffer) {
    m_stereoFrustum = nullptr;
    return;
  }
  // Each step of this chain can give null: a buffer that is not OGRE's, a render system without
  // stereo support, a buffer without a window or a window without a stereo window. The next step
  // tests for it, and without a viewport nothing new is linked.
  auto* ogreBuffer = dynamic_cast<OgreRenderBuffer*>(buffer);
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  Ogre::RenderWindow* window = ogreBuffer ? ogreBuffer->getRenderWindow() : nullptr;
  stereo::StereoWindow* stereoWindow = stereo && window ? stereo->getStereoWindow(window) : nullptr;
  stereo::StereoViewport* viewport = stereoWindow ? stereoWindow->getStereoViewport(0) : nullptr;
  if (!viewport) return;
  m_stereoFrustum = viewport->getStereoFrustum();
  m_stereoFrustum->setNearClipDistance(getNearClipDistance());
  m_stereoFrustum->setFarClipDistance(getFarClipDistance());
  // A new frustum knows none of the component's values, and the update may carry only the render
  // buffer bit, so the five stereo bits are set here. Swapped eyes and wire frame are left out
  // since they do not go to the frustum.
  UpdateFlags stereoBits;
  stereoBits.set(CAMERA_UPDATE_FLAG_PUPILLARY_DISTANCE)
      .set(CAMERA_UPDATE_FLAG_STEREO_LEVEL)
      .set(CAMERA_UPDATE_FLAG_HEAD_POSE)
      .set(CAMERA_UPDATE_FLAG_HEAD_ROTATION_ENABLED)
      .set(CAMERA_UPDATE_FLAG_HEAD_TRACKING_ENABLED);
  pushStereoValues(stereoBits);
}

void OgreCameraComponent::pushStereoValues(const UpdateFlags& flags) {
  if (!m_stereoFrustum) return;
  if (flags.test(CAMERA_UPDATE_FLAG_PUPILLARY_DISTANCE))
    m_stereoFrustum->setInterPupillaryDistance(getPupillaryDistance(), stereo::Unit::TYPE_METRES);
  if (flags.test(CAMERA_UPDATE_FLAG_STEREO_LEVEL)) m_stereoFrustum->setStereoLevel(getStereoLevel());
  OgreRenderer* backEnd = m_backEndLink.getBackEnd();
  // The head pose passes only when the back end accepts it, and getBackEnd is null once OGRE has
  // gone. The other values need no such consent.
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_POSE) && backEnd && backEnd->acceptHeadPose(refreshHeadPose()))
    m_stereoFrustum->setHeadPose(refreshHeadPose(), stereo::Unit::TYPE_METRES);
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_ROTATION_ENABLED))
    m_stereoFrustum->setHeadRotationEnabled(isHeadRotationEnabled());
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_TRACKING_ENABLED))
    m_stereoFrustum->setHeadTrackingEnabled(isHeadTrackingEnabled());
}

void OgreCameraComponent::applySwapEyes() {
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  // The render system offers only a toggle, so the state last applied is remembered. With swap
  // wanted and not yet applied it toggles once; a repeated update finds both equal and must not
  // toggle back.
  if (!stereo || isSwapEyes() == isSwapEyesApplied()) return;
  stereo->toggleEyeOV();
  setSwapEyesApplied(isSwapEyes());
}

bool OgreCameraComponent::isStereoEnabled() {
  // Before the set-up and after the shutdown m_renderSystem is null; the cast then gives null and
  // the answer is false.
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  return stereo && stereo->isStereoEnabledOV();
}

// Returns the member it was given, so a caller's reference sees the next fill of the same matrix.
// The eye is an int because the header only forward-declares StereoFrustum and cannot name its
// enum.
const common::Matrix4& OgreCameraComponent::fillEyeMatrix(common::Matrix4& matrix, int eye, bool projection) {
  if (!m_stereoFrustum) return matrix;
  const auto stereoEye = static_cast<StereoFrustum::StereoEye>(eye);
  if (projection)
    m_stereoFrustum->getProjectionMatrix(stereoEye, matrix);
  else
    m_stereoFrustum->getViewMatrix(stereoEye, matrix);
  return matrix;
}

const common::Matrix4& OgreCameraComponent::getLeftEyeProjection() {
  return fillEyeMatrix(m_leftEyeProjection, StereoFrustum::STEREO_EYE_LEFT, true);
}

const common::Matrix4& OgreCameraComponent::getRightEyeProjection() {
  return fillEyeMatrix(m_rightEyeProjection, StereoFrustum::STEREO_EYE_RIGHT, true);
}

const common::Matrix4& OgreCameraComponent::getLeftEyeViewTranslation() {
  return fillEyeMatrix(m_leftEyeViewTranslation, StereoFrustum::STEREO_EYE_LEFT, false);
}

const common::Matrix4& OgreCameraComponent::getRightEyeViewTranslation() {
  return fillEyeMatrix(m_rightEyeViewTranslation, StereoFrustum::STEREO_EYE_RIGHT, false);
}

}  // namespace engine
}  // namespace orvane
