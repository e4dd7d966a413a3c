// StereoFrustum - eye positions and Kooima's generalized perspective projection, under the frustum's lock; any thread.
#include "OVStereo/StereoFrustum.h"

#include <mutex>

#include "OVStereo/StereoViewport.h"

namespace orvane {
namespace stereo {

namespace {

// Turns the viewer's head pose and the viewport's screen rectangle into a view and a projection
// for one eye. Setters store values in metres under m_mutex; both matrix getters go through
// computeMatrices, which takes a snapshot of the screen, places the eye with getEyePosition and
// passes the corners to computeOffAxis. The snapshot is taken before m_mutex, so the two locks are
// never held together. Nothing is cached, so a change shows in the next call.
common::Matrix4 translation(const common::Vector3& offset) {
  common::Matrix4 matrix;
  matrix.setTrans(offset);
  return matrix;
}

// Without tracking getEyePosition uses the same offset directly in camera space; as a pose it is
// in tracker space and still passes through the display's transform.
common::Matrix4 defaultHeadPose() {
  return translation(common::Vector3(0.0f, 0.0f, StereoFrustum::DEFAULT_VIEWING_DISTANCE));
}

}  // namespace

// Only the reference is bound here and the viewport is not called, so its owner may still be under
// construction.
StereoFrustum::StereoFrustum(const StereoViewport& viewport) : m_viewport(viewport), m_headPose(defaultHeadPose()) {}

bool StereoFrustum::setInterPupillaryDistance(float distance, Unit::Type unit) {
  // Lock: this frustum.
  const float metresPerUnit = Unit::getMetresPerUnit(unit);
  // A factor of 0 marks an unknown unit; returning before the store keeps the former value.
  if (metresPerUnit == 0.0f) return false;
  std::lock_guard<const common::Mutex> lock(m_mutex);
  m_interPupillaryDistance = distance * metresPerUnit;
  return true;
}

float StereoFrustum::getInterPupillaryDistance() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_interPupillaryDistance;
}

void StereoFrustum::setStereoLevel(float level) {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  // With a distance of 0.06, level 1 puts each eye 0.03 m from the head and level 0.5 puts it
  // 0.015 m away. A negative level swaps the eyes' sides.
  m_stereoLevel = level;
}

float StereoFrustum::getStereoLevel() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_stereoLevel;
}

bool StereoFrustum::setHeadPose(const common::Matrix4& pose, Unit::Type unit) {
  // Lock: this frustum.
  const float metresPerUnit = Unit::getMetresPerUnit(unit);
  if (metresPerUnit == 0.0f) return false;
  common::Matrix4 inMetres = pose;
  // Only the translation has a unit. Scaling the rotation part as well would stretch the head's
  // axes.
  inMetres.setTrans(pose.getTrans() * metresPerUnit);
  std::lock_guard<const common::Mutex> lock(m_mutex);
  m_headPose = inMetres;
  return true;
}

common::Matrix4 StereoFrustum::getHeadPose() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_headPose;
}

void StereoFrustum::setHeadTrackingEnabled(bool enabled) {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  // The stored pose is kept while tracking is off, and applies again once it is switched on.
  m_headTrackingEnabled = enabled;
}

bool StereoFrustum::isHeadTrackingEnabled() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_headTrackingEnabled;
}

void StereoFrustum::setHeadRotationEnabled(bool enabled) {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  // This matters only while head tracking is enabled, as getEyePosition reads it inside that
  // branch.
  m_headRotationEnabled = enabled;
}

bool StereoFrustum::isHeadRotationEnabled() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_headRotationEnabled;
}

void StereoFrustum::setNearClipDistance(float distance) {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  m_nearClipDistance = distance;
}

float StereoFrustum::getNearClipDistance() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_nearClipDistance;
}

void StereoFrustum::setFarClipDistance(float distance) {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  // Near and far must differ, because the projection divides by far minus near.
  m_farClipDistance = distance;
}

float StereoFrustum::getFarClipDistance() const {
  // Lock: this frustum.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  return m_farClipDistance;
}

bool StereoFrustum::getProjectionMatrix(StereoEye eye, common::Matrix4& projection) const {
  common::Matrix4 view;
  return computeMatrices(eye, projection, view);
}

bool StereoFrustum::getViewMatrix(StereoEye eye, common::Matrix4& view) const {
  common::Matrix4 projection;
  return computeMatrices(eye, projection, view);
}

bool StereoFrustum::computeMatrices(StereoEye eye, common::Matrix4& projection, common::Matrix4& view) const {
  // Lock: the viewport's, then its window's, both released; then this frustum.
  projection = common::Matrix4::IDENTITY;
  view = common::Matrix4::IDENTITY;
  // STEREO_EYE_NONE and NUM_STEREO_EYES are values of the enum too, and end here with both
  // matrices at identity.
  if (eye != STEREO_EYE_LEFT && eye != STEREO_EYE_RIGHT) return false;
  // The corners and the tracker transform come from one call, so they describe the same window
  // placement.
  const StereoViewport::Screen screen = m_viewport.getScreen();
  if (!screen.valid) return false;
  // getEyePosition reads the members without locking, so the lock must be held around it.
  std::lock_guard<const common::Mutex> lock(m_mutex);
  computeOffAxis(screen.lowerLeft, screen.lowerRight, screen.upperLeft, getEyePosition(eye, screen.trackerToCamera),
                 m_nearClipDistance, m_farClipDistance, projection, view);
  return true;
}

common::Vector3 StereoFrustum::getEyePosition(StereoEye eye, const common::Matrix4& trackerToCamera) const {
  common::Vector3 head(0.0f, 0.0f, DEFAULT_VIEWING_DISTANCE);
  common::Vector3 across = common::Vector3::UNIT_X;
  if (m_headTrackingEnabled) {
    // The pose applies first and the tracker transform second, as matrices act on column vectors
    // from right to left.
    const common::Matrix4 headInCamera = trackerToCamera * m_headPose;
    head = headInCamera.getTrans();
    // Column 0 is the head's X axis in camera space. Normalising it keeps any scale in the pose
    // from changing the eye separation.
    if (m_headRotationEnabled) across = headInCamera.extract3x3Matrix().getColumn(0).normalisedCopy();
  }
  const float halfSeparation = 0.5f * m_interPupillaryDistance * m_stereoLevel;
  return eye == STEREO_EYE_LEFT ? head - across * halfSeparation : head + across * halfSeparation;
}

void StereoFrustum::computeOffAxis(const common::Vector3& pa, const common::Vector3& pb, const common::Vector3& pc,
                                   const common::Vector3& pe, float n, float f, common::Matrix4& projection,
                                   common::Matrix4& view) {
  // The screen's orthonormal basis: right, up and normal (toward the viewer).
  const common::Vector3 vr = (pb - pa).normalisedCopy();
  const common::Vector3 vu = (pc - pa).normalisedCopy();
  // Right × up points toward the viewer; the other order would swap the screen's front and back.
  const common::Vector3 vn = vr.crossProduct(vu).normalisedCopy();
  // An eye must look at the screen's front: one on or behind its plane is moved out in front.
  common::Vector3 eye = pe;
  const float distanceBeyondScreen = (pe - pa).dotProduct(vn);
  // An eye 0.2 m behind the screen is moved by 0.201 m, to 0.001 m in front. Otherwise d below
  // could be zero or negative, and the extents would blow up or flip.
  if (distanceBeyondScreen < MINIMUM_SCREEN_DISTANCE) eye += vn * (MINIMUM_SCREEN_DISTANCE - distanceBeyondScreen);
  // From the eye to the corners, and the eye's distance from the screen's plane.
  const common::Vector3 va = pa - eye;
  const common::Vector3 vb = pb - eye;
  const common::Vector3 vc = pc - eye;
  // va runs from the eye to the screen, against the normal, so the minus makes d positive.
  const float d = -va.dotProduct(vn);
  // The screen's extent on the near plane.
  const float l = vr.dotProduct(va) * n / d;
  // By similar triangles, offsets on the screen shrink by n / d. With a screen from x = -0.25 to
  // 0.25, an eye at x = -0.03, d = 0.6 and n = 0.01, l is about -0.0037 and r about 0.0047.
  const float r = vr.dotProduct(vb) * n / d;
  const float b = vu.dotProduct(va) * n / d;
  const float t = vu.dotProduct(vc) * n / d;

  // The third-column terms shift the frustum sideways and vanish only when it is symmetric; the l
  // and r above give 0.12. The last row puts -z into w, so the perspective divide is by depth.
  projection = common::Matrix4(2.0f * n / (r - l), 0.0f, (r + l) / (r - l), 0.0f,        //
                               0.0f, 2.0f * n / (t - b), (t + b) / (t - b), 0.0f,        //
                               0.0f, 0.0f, -(f + n) / (f - n), -2.0f * f * n / (f - n),  //
                               0.0f, 0.0f, -1.0f, 0.0f);
  // With the basis vectors as rows, the product takes a point's dot product with each, giving its
  // coordinates along right, up and normal.
  const common::Matrix4 intoScreenBasis(vr.x, vr.y, vr.z, 0.0f,  //
                                        vu.x, vu.y, vu.z, 0.0f,  //
                                        vn.x, vn.y, vn.z, 0.0f,  //
                                        0.0f, 0.0f, 0.0f, 1.0f);
  // This uses the corrected eye rather than pe, so that the view matches the projection. The
  // translation acts first, which makes the rotation turn about the eye.
  view = intoScreenBasis * translation(-eye);
}

}  // namespace stereo
}  // namespace orvane
