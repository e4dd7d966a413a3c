// BackgroundComponent - the scene's clear colour and sky settings; callers synchronise across threads.
#pragma once

#include "Engine/World/Component.h"
#include "OVCommon/Plane.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class Appearance;

/// Component type 7. Stores the values only; the defaults are OGRE's for its sky plane, box and
/// dome. Holds no reference on the sky appearance, which must stay referenced elsewhere. Takes no
/// lock and raises no update bit.
class BackgroundComponent : public Component {
 public:
  /// Stored only: 0 is the default, the other values are the caller's.
  using SkyShape = int;

  explicit BackgroundComponent(const char* name);
  ~BackgroundComponent() override;

  void setSkyShape(SkyShape shape) { m_skyShape = shape; }
  SkyShape getSkyShape() const { return m_skyShape; }
  void setSkyAppearance(Appearance* appearance) { m_skyAppearance = appearance; }
  Appearance* getSkyAppearance() const { return m_skyAppearance; }
  void setBackgroundColor(common::Vector4& color) { m_backgroundColor = color; }
  void setBackgroundColor(float r, float g, float b, float a) { m_backgroundColor = common::Vector4(r, g, b, a); }
  void getBackgroundColor(common::Vector4& out) const { out = m_backgroundColor; }

  void setSkyPlaneAttributes(common::Plane& plane, float scale, float tiling, float bow, int xSegments, int ySegments);
  void getSkyPlane(common::Plane& out) const { out = m_skyPlane; }
  float getSkyPlaneScale() const { return m_skyPlaneScale; }
  float getSkyPlaneTiling() const { return m_skyPlaneTiling; }
  float getSkyPlaneBow() const { return m_skyPlaneBow; }
  int getSkyPlaneXSegments() const { return m_skyPlaneXSegments; }
  int getSkyPlaneYSegments() const { return m_skyPlaneYSegments; }

  void setSkyBoxAttributes(float distance) { m_skyBoxDistance = distance; }
  float getSkyBoxDistance() const { return m_skyBoxDistance; }

  void setSkyDomeAttributes(float curvature, float tiling, float distance, int xSegments, int ySegments);
  float getSkyDomeCurvature() const { return m_skyDomeCurvature; }
  float getSkyDomeTiling() const { return m_skyDomeTiling; }
  float getSkyDomeDistance() const { return m_skyDomeDistance; }
  int getSkyDomeXSegments() const { return m_skyDomeXSegments; }
  int getSkyDomeYSegments() const { return m_skyDomeYSegments; }

 private:
  SkyShape m_skyShape = 0;
  Appearance* m_skyAppearance = nullptr;
  common::Vector4 m_backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  common::Plane m_skyPlane;
  float m_skyPlaneScale = 1000.0f;
  float m_skyPlaneTiling = 10.0f;
  float m_skyPlaneBow = 0.0f;
  int m_skyPlaneXSegments = 1;
  int m_skyPlaneYSegments = 1;
  float m_skyBoxDistance = 5000.0f;
  float m_skyDomeCurvature = 10.0f;
  float m_skyDomeTiling = 8.0f;
  float m_skyDomeDistance = 4000.0f;
  int m_skyDomeXSegments = 16;
  int m_skyDomeYSegments = 16;
};

}  // namespace engine
}  // namespace orvane
