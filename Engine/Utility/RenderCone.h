// RenderCone - a cone shape: a unit cone along +Y scaled to its radius and height; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Apex at (0, 0.5, 0), base circle of radius 1 at y = -0.5 in 30 segments: a side of 90 vertices
/// smooth around the rim, and a base fan. The geometry object <name>:ConeWorldObject is scaled
/// (radius, height, radius).
class RenderCone : public RenderShape {
 public:
  RenderCone(const char* name, float height, float radius, common::Vector4 color, bool blend);

  void setHeight(float height);
  float getHeight() const { return m_height; }
  void setRadius(float radius);
  float getRadius() const { return m_radius; }
  /// World positions of the base's centre and of the tip.
  common::Vector3 getBasePosition() const;
  common::Vector3 getTipPosition() const;

  // RenderShape
  /// Diffuse only.
  void setColor(const common::Vector4& color) override;

 protected:
  // RenderShape
  /// A CollisionCone of the stored size.
  CollisionShape* createCollisionShape() const override;

 private:
  common::Vector3 toWorld(const common::Vector3& point) const;

  float m_radius;
  float m_height;
};

}  // namespace engine
}  // namespace orvane
