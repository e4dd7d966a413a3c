// OgreCameraComponent - the OGRE camera's set-up and its bits, the frustum link; render thread, created on any thread.
#include "Engine/Render/Ogre/OgreCameraComponent.h"

#include <Ogre.h>

#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Error.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "OVStereo/Unit.h"
#include "RenderSystemGL/StereoRenderSystem.h"

namespace orvane {
namespace engine {

using stereo::StereoFrustum;

namespace {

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
  if (RenderManager* renderManager = getDefaultRenderManager()) renderManager->addRenderUpdater(this, true);
}

OgreCameraComponent::~OgreCameraComponent() {
  if (!m_camera) return;
  auto* manager = dynamic_cast<RenderManager*>(getManager());
  if (!manager) manager = getDefaultRenderManager();
  Renderer* renderer = manager ? manager->getRenderer() : nullptr;
  if (auto* backEnd = renderer ? dynamic_cast<OgreRenderer*>(renderer->getRendererImpl()) : nullptr)
    backEnd->addZombieCamera(m_camera);
}

void OgreCameraComponent::update() {
  m_camera = m_sceneManager->createCamera(getName());
  m_renderSystem = Ogre::Root::getSingleton().getRenderSystem();
  updateOgreCamera(UpdateFlags().set());
}

void OgreCameraComponent::updateImpl(const UpdateFlags& flags) { updateOgreCamera(flags); }

void OgreCameraComponent::updateOgreCamera(const UpdateFlags& flags) {
  OV_CHECK(m_camera != nullptr, common::Error::CHECK_TYPE_PRECONDITION, "CameraComponent is not set up yet!");
  if (!m_camera) return;
  if (flags.test(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) applyTransform();
  if (flags.test(CAMERA_UPDATE_FLAG_RENDER_BUFFER)) linkFrustum();
  if (flags.test(CAMERA_UPDATE_FLAG_ASPECT_RATIO)) m_camera->setAspectRatio(getAspectRatio());
  if (flags.test(CAMERA_UPDATE_FLAG_NEAR_CLIP_DISTANCE)) m_camera->setNearClipDistance(getNearClipDistance());
  if (flags.test(CAMERA_UPDATE_FLAG_FAR_CLIP_DISTANCE)) m_camera->setFarClipDistance(getFarClipDistance());
  pushStereoValues(flags);
  if (flags.test(CAMERA_UPDATE_FLAG_SWAP_EYES)) applySwapEyes();
  if (flags.test(CAMERA_UPDATE_FLAG_WIRE_FRAME_MODE_ENABLED) && m_renderSystem)
    m_camera->setPolygonMode(isWireFrameModeEnabled() ? Ogre::PM_WIREFRAME : Ogre::PM_SOLID);
}

void OgreCameraComponent::applyTransform() {
  const common::Transform transform = getCachedWorldTransform();
  const common::Vector3& position = transform.getPosition();
  const common::Quaternion& orientation = transform.getOrientation();
  // OGRE 1.12 cameras are placed through a scene node; the camera's own node is made for it.
  Ogre::SceneNode* node = m_camera->getParentSceneNode();
  if (!node) {
    node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_camera);
  }
  node->setPosition(position.x, position.y, position.z);
  node->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
}

void OgreCameraComponent::linkFrustum() {
  RenderBuffer* buffer = getRenderBuffer();
  if (!buffer) {
    m_stereoFrustum = nullptr;
    return;
  }
  auto* ogreBuffer = dynamic_cast<OgreRenderBuffer*>(buffer);
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  Ogre::RenderWindow* window = ogreBuffer ? ogreBuffer->getRenderWindow() : nullptr;
  stereo::StereoWindow* stereoWindow = stereo && window ? stereo->getStereoWindow(window) : nullptr;
  stereo::StereoViewport* viewport = stereoWindow ? stereoWindow->getStereoViewport(0) : nullptr;
  if (!viewport) return;
  m_stereoFrustum = viewport->getStereoFrustum();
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
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_POSE))
    m_stereoFrustum->setHeadPose(refreshHeadPose(), stereo::Unit::TYPE_METRES);
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_ROTATION_ENABLED))
    m_stereoFrustum->setHeadRotationEnabled(isHeadRotationEnabled());
  if (flags.test(CAMERA_UPDATE_FLAG_HEAD_TRACKING_ENABLED))
    m_stereoFrustum->setHeadTrackingEnabled(isHeadTrackingEnabled());
}

void OgreCameraComponent::applySwapEyes() {
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  if (!stereo || isSwapEyes() == isSwapEyesApplied()) return;
  stereo->toggleEyeOV();
  setSwapEyesApplied(isSwapEyes());
}

bool OgreCameraComponent::isStereoEnabled() {
  Ogre::StereoRenderSystem* stereo = asStereo(m_renderSystem);
  return stereo && stereo->isStereoEnabledOV();
}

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
