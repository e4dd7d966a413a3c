// StereoFrustum - per-eye view and projection of a stereo viewport from the viewer's head; any thread.
#pragma once

#include "OVCommon/Matrix4.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Vector3.h"
#include "OVStereo/Unit.h"

namespace orvane {
namespace stereo {

class StereoViewport;

/// The viewport's rectangle on its display is a window through which each eye looks: each eye gets
/// the generalized off-axis perspective projection (Kooima) of that rectangle.
///
/// Conventions:
/// - Camera space is the current display's own space: metres, origin at the display's centre, +X
///   right and +Y up along the screen, +Z out of it toward the viewer; the screen is the z = 0 plane.
/// - The head pose is a tracker pose (metres, row-major, translation in the last column); it is taken
///   into camera space with DisplayInfo::getTrackerToCameraSpaceTransform of the current display, so a
///   display's tilt and screen offset act here.
/// - The eyes lie (inter-pupillary distance x stereo level) apart, centred on the head's position,
///   along the head's own X axis with head rotation enabled, along camera +X without it. Eye 0 is the
///   left (toward -X), eye 1 the right.
/// - With head tracking disabled the head pose is ignored: the head sits DEFAULT_VIEWING_DISTANCE in
///   front of the display's centre (the window's centre on no display), looking straight at the screen.
/// - Matrices are row-major for column vectors (clip = projection * view * point). The view matrix
///   is the rotation into the screen's basis times the translation by minus the eye; the projection
///   is glFrustum's of the screen rectangle seen from the eye, depth mapped to -1 (near) ... +1 (far).
///
/// Every setter keeps the value as given (no validation). The getters read the window's placement and
/// the frustum's values each whole, so they may run on any thread while the render thread moves the
/// window or sets the head pose. The frustum's lock is taken alone, never with another.
class StereoFrustum {
 public:
  enum StereoEye { STEREO_EYE_NONE = -1, STEREO_EYE_LEFT = 0, STEREO_EYE_RIGHT = 1, NUM_STEREO_EYES };

  /// Metres between the display's centre and the head while head tracking is disabled.
  static constexpr float DEFAULT_VIEWING_DISTANCE = 0.6f;
  static constexpr float DEFAULT_INTER_PUPILLARY_DISTANCE = 0.06f;
  static constexpr float DEFAULT_NEAR_CLIP_DISTANCE = 0.01f;
  static constexpr float DEFAULT_FAR_CLIP_DISTANCE = 100.0f;

  /// A frustum through viewport's rectangle; the viewport owns it and outlives it.
  explicit StereoFrustum(const StereoViewport& viewport);
  StereoFrustum(const StereoFrustum&) = delete;
  StereoFrustum& operator=(const StereoFrustum&) = delete;

  /// False, keeping the former distance, for an unknown unit.
  bool setInterPupillaryDistance(float distance, Unit::Type unit);
  /// Metres.
  float getInterPupillaryDistance() const;
  /// Scales the eye separation: 0 puts both eyes on the head's position, 1 is the natural separation.
  void setStereoLevel(float level);
  float getStereoLevel() const;
  /// The translation is read in unit; false, keeping the former pose, for an unknown unit.
  bool setHeadPose(const common::Matrix4& pose, Unit::Type unit);
  /// In metres; at first DEFAULT_VIEWING_DISTANCE in front of the tracker's origin.
  common::Matrix4 getHeadPose() const;
  /// Off at first: without a tracker the default head position is the sensible viewer.
  void setHeadTrackingEnabled(bool enabled);
  bool isHeadTrackingEnabled() const;
  /// On at first.
  void setHeadRotationEnabled(bool enabled);
  bool isHeadRotationEnabled() const;
  /// Metres from the eye, along its view direction.
  void setNearClipDistance(float distance);
  float getNearClipDistance() const;
  void setFarClipDistance(float distance);
  float getFarClipDistance() const;

  /// Fills all 16 elements. Identity, and false, for an eye outside the two or while the viewport
  /// covers no rectangle of a screen (not on a window, or of zero size).
  bool getProjectionMatrix(StereoEye eye, common::Matrix4& projection) const;
  bool getViewMatrix(StereoEye eye, common::Matrix4& view) const;

  /// The generalized perspective projection of the screen rectangle with lower-left corner pa,
  /// lower-right pb and upper-left pc seen from eye pe, near and far distances n and f. An eye on
  /// or behind the screen's plane is moved along the screen's normal to MINIMUM_SCREEN_DISTANCE in
  /// front of it (there is no frustum through the screen from behind).
  static void computeOffAxis(const common::Vector3& pa, const common::Vector3& pb, const common::Vector3& pc,
                             const common::Vector3& pe, float n, float f, common::Matrix4& projection,
                             common::Matrix4& view);
  static constexpr float MINIMUM_SCREEN_DISTANCE = 0.001f;

 private:
  /// The position of eye in camera space, from the parameters under the lock.
  common::Vector3 getEyePosition(StereoEye eye, const common::Matrix4& trackerToCamera) const;
  /// Both matrices of eye; false when there is nothing to look through.
  bool computeMatrices(StereoEye eye, common::Matrix4& projection, common::Matrix4& view) const;

  const StereoViewport& m_viewport;
  common::Mutex m_mutex;
  float m_interPupillaryDistance = DEFAULT_INTER_PUPILLARY_DISTANCE;
  float m_stereoLevel = 1.0f;
  common::Matrix4 m_headPose;
  bool m_headTrackingEnabled = false;
  bool m_headRotationEnabled = true;
  float m_nearClipDistance = DEFAULT_NEAR_CLIP_DISTANCE;
  float m_farClipDistance = DEFAULT_FAR_CLIP_DISTANCE;
};

}  // namespace stereo
}  // namespace orvane
