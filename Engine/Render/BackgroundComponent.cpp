// BackgroundComponent - the stored sky attributes.
#include "Engine/Render/BackgroundComponent.h"

namespace orvane {
namespace engine {

// Copies the sky plane and sky dome settings into members, one call per group, to be read back
// through the getters. A null name becomes an empty string before it reaches the Component base.
BackgroundComponent::BackgroundComponent(const char* name) : Component(name ? name : "", TYPE_BACKGROUND) {}

BackgroundComponent::~BackgroundComponent() = default;

// The plane is copied, so the caller's object may change afterwards without affecting the stored
// one.
void BackgroundComponent::setSkyPlaneAttributes(common::Plane& plane, float scale, float tiling, float bow,
                                                int xSegments, int ySegments) {
  m_skyPlane = plane;
  m_skyPlaneScale = scale;
  m_skyPlaneTiling = tiling;
  m_skyPlaneBow = bow;
  m_skyPlaneXSegments = xSegments;
  m_skyPlaneYSegments = ySegments;
}

void BackgroundComponent::setSkyDomeAttributes(float curvature, float tiling, float distance, int xSegments,
                                               int ySegments) {
  m_skyDomeCurvature = curvature;
  m_skyDomeTiling = tiling;
  m_skyDomeDistance = distance;
  m_skyDomeXSegments = xSegments;
  m_skyDomeYSegments = ySegments;
}

}  // namespace engine
}  // namespace orvane
