// CameraComponent - the eye point with the viewer's stereo parameters, drawing into one render buffer; setters on any
// thread, applied on the render thread.
#pragma once

#include "Engine/World/Component.h"
#include "OVCommon/Matrix4.h"

namespace orvane {
namespace engine {

class InputComponent6Dof;
class RenderBuffer;

/// Component type 8. Plain state: each setter stores its value under the update lock and raises its
/// bit, equal values included; the back end applies the bits. The camera and its buffer point at each
/// other; the camera holds the reference. There is no field of view: each eye's projection comes from
/// the stereo frustum of the window drawn into.
class CameraComponent : public Component {
 public:
  enum CameraUpdateFlag {
    CAMERA_UPDATE_FLAG_NONE = -1,
    CAMERA_UPDATE_FLAG_ASPECT_RATIO = 0,
    CAMERA_UPDATE_FLAG_NEAR_CLIP_DISTANCE = 1,
    CAMERA_UPDATE_FLAG_FAR_CLIP_DISTANCE = 2,
    CAMERA_UPDATE_FLAG_PUPILLARY_DISTANCE = 3,
    CAMERA_UPDATE_FLAG_STEREO_LEVEL = 4,
    CAMERA_UPDATE_FLAG_HEAD_TRACKING_ENABLED = 5,
    CAMERA_UPDATE_FLAG_HEAD_ROTATION_ENABLED = 6,
    CAMERA_UPDATE_FLAG_HEAD_INPUT_COMPONENT = 7,
    CAMERA_UPDATE_FLAG_HEAD_POSE = 8,
    CAMERA_UPDATE_FLAG_SWAP_EYES = 10,
    CAMERA_UPDATE_FLAG_RENDER_BUFFER = 11,
    CAMERA_UPDATE_FLAG_WIRE_FRAME_MODE_ENABLED = 12,
    NUM_CAMERA_UPDATE_FLAGS
  };

  /// The projection values default for callers that have none of their own.
  explicit CameraComponent(const char* name, float aspectRatio = 4.0f / 3.0f, float nearClip = 0.1f,
                           float farClip = 1000.0f);
  CameraComponent(const CameraComponent&) = delete;
  CameraComponent& operator=(const CameraComponent&) = delete;
  /// Detaches and releases the render buffer and releases the head input component.
  ~CameraComponent() override;

  // Component
  /// One information entry "  CameraComponent:\n" with one indented line per value.
  void print() override;

  virtual void setAspectRatio(float aspectRatio);
  virtual float getAspectRatio() const { return m_aspectRatio; }
  virtual void setNearClipDistance(float distance);
  virtual float getNearClipDistance() const { return m_nearClipDistance; }
  virtual void setFarClipDistance(float distance);
  virtual float getFarClipDistance() const { return m_farClipDistance; }
  /// The base never changes them: identity.
  virtual const common::Matrix4& getLeftEyeProjection() { return m_leftEyeProjection; }
  virtual const common::Matrix4& getRightEyeProjection() { return m_rightEyeProjection; }
  virtual const common::Matrix4& getLeftEyeViewTranslation() { return m_leftEyeViewTranslation; }
  virtual const common::Matrix4& getRightEyeViewTranslation() { return m_rightEyeViewTranslation; }
  /// Metres.
  virtual void setPupillaryDistance(float distance);
  virtual float getPupillaryDistance() const { return m_pupillaryDistance; }
  virtual void setStereoLevel(float level);
  virtual float getStereoLevel() const { return m_stereoLevel; }
  virtual void setHeadTrackingEnabled(bool enabled);
  virtual bool isHeadTrackingEnabled() const { return m_headTrackingEnabled; }
  virtual void setHeadRotationEnabled(bool enabled);
  virtual bool isHeadRotationEnabled() const { return m_headRotationEnabled; }
  /// Takes a reference on input (null allowed) and drops the one on the previous.
  virtual void setHeadInputComponent(InputComponent6Dof* input);
  virtual InputComponent6Dof* getHeadInputComponent() { return m_headInputComponent; }
  /// Tracker pose in metres.
  virtual void setHeadPose(const common::Matrix4& pose);
  /// Under the update lock: with a head input component its current pose first replaces the stored
  /// one (no bit raised).
  virtual const common::Matrix4& getHeadPose();
  /// False: the base draws nothing in stereo.
  virtual bool isStereoEnabled();
  virtual void setSwapEyes(bool swap);
  virtual bool isSwapEyes() { return m_swapEyes; }
  /// The new buffer names this camera and gets a reference; a different previous buffer forgets the
  /// camera and loses its reference. The same buffer again changes neither.
  virtual void setRenderBuffer(RenderBuffer* buffer);
  virtual RenderBuffer* getRenderBuffer() const { return m_renderBuffer; }
  virtual void setWireFrameModeEnabled(bool enabled);
  virtual bool isWireFrameModeEnabled() { return m_wireFrameModeEnabled; }

 protected:
  /// Written by the back end only: whether it has the eyes swapped now.
  bool isSwapEyesApplied() const { return m_swapEyesApplied; }
  void setSwapEyesApplied(bool applied) { m_swapEyesApplied = applied; }
  /// getHeadPose for a caller that holds the update lock already (updateImpl does).
  const common::Matrix4& refreshHeadPose();

  common::Matrix4 m_leftEyeProjection;
  common::Matrix4 m_rightEyeProjection;
  common::Matrix4 m_leftEyeViewTranslation;
  common::Matrix4 m_rightEyeViewTranslation;

 private:
  /// Stores value and raises flag under the update lock.
  template <class T>
  void setValue(T& member, const T& value, CameraUpdateFlag flag);
  /// Swaps in buffer; the caller holds the update lock (or is the destructor).
  void replaceRenderBuffer(RenderBuffer* buffer);
  void replaceHeadInputComponent(InputComponent6Dof* input);

  float m_aspectRatio;
  float m_nearClipDistance;
  float m_farClipDistance;
  InputComponent6Dof* m_headInputComponent = nullptr;
  float m_pupillaryDistance = 0.06f;
  float m_stereoLevel = 1.0f;
  bool m_headTrackingEnabled = true;
  bool m_headRotationEnabled = true;
  common::Matrix4 m_headPose;
  bool m_swapEyes = false;
  bool m_swapEyesApplied = false;
  RenderBuffer* m_renderBuffer = nullptr;
  bool m_wireFrameModeEnabled = false;
};

}  // namespace engine
}  // namespace orvane
