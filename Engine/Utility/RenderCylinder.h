// RenderCylinder - a cylinder shape: a unit cylinder along +Y scaled to its radius and height; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"

namespace orvane {
namespace engine {

/// Radius 1 between y = -0.5 and 0.5 in 30 flat-shaded segments, closed by a bottom and a top fan.
/// The geometry object <name>:Cylinder OVObject is scaled (radius, height, radius).
class RenderCylinder : public RenderShape {
 public:
  RenderCylinder(const char* name, float height, float radius, common::Vector4 color, bool blend);

  void setHeight(float height);
  float getHeight() const { return m_height; }
  void setRadius(float radius);
  float getRadius() const { return m_radius; }

  // RenderShape
  /// Diffuse only.
  void setColor(const common::Vector4& color) override;

 protected:
  // RenderShape
  /// A CollisionCylinder of the stored size.
  CollisionShape* createCollisionShape() const override;

 private:
  float m_radius;
  float m_height;
};

}  // namespace engine
}  // namespace orvane
