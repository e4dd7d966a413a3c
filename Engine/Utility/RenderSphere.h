// RenderSphere - a sphere shape: a unit sphere from a four times subdivided octahedron; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// 6144 vertices on the unit sphere, normal = position, texture coordinates wrapped once around Y.
/// The geometry object <name>:SphereWorldObject carries the radius as a uniform scale.
class RenderSphere : public RenderShape {
 public:
  RenderSphere(const char* name, float radius, common::Vector4 color, bool blend);

  void setRadius(float radius);
  float getRadius() const { return m_radius; }

  // RenderShape
  /// Diffuse only.
  void setColor(const common::Vector4& color) override;

 protected:
  // RenderShape
  /// A CollisionSphere of the stored size.
  CollisionShape* createCollisionShape() const override;

  /// u = atan2(x, z) / 2 pi in -0.5 ... 0.5, v from 0 at the top to 1 at the bottom.
  static common::Vector2 getUv(const common::Vector3& point);
  /// A corner on the seam (u = 0.5) of a triangle reaching into negative u takes u = -0.5, so the
  /// triangle does not stretch across the whole texture.
  static void mendSeam(common::Vector2 (&uvs)[3]);

 private:
  struct Arrays;
  void subdivideSphere(const common::Vector3& a, const common::Vector3& b, const common::Vector3& c, int depth,
                       Arrays& arrays);
  void emitTriangle(const common::Vector3& a, const common::Vector3& b, const common::Vector3& c, Arrays& arrays);

  float m_radius;
  unsigned int m_vertexCount = 0;
};

}  // namespace engine
}  // namespace orvane
