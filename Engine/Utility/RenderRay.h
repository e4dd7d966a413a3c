// RenderRay - a straight line from the origin along -Z, scaled to its length; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// A line list of (0, 0, 0) and (0, 0, -1) on the geometry object <name>:RayWorldObject, which
/// carries the length as a uniform scale. Diffuse, ambient and emissive all take the colour, so the
/// line looks the same under any light.
class RenderRay : public RenderShape {
 public:
  RenderRay(const char* name, float length, const common::Vector4& color, bool blend);

  void setLength(float length);
  float getLength() const { return m_length; }
  /// Places the root at start and turns it so the ray ends at end. With start = end the length is
  /// 0 and the orientation stays as it was.
  void setTransform(const common::Vector3& start, const common::Vector3& end);

  // RenderShape
  void setColor(const common::Vector4& color) override;

 protected:
  // RenderShape
  /// A CollisionRay of length 1: the geometry object's scale makes it the ray's length.
  CollisionShape* createCollisionShape() const override;

 private:
  void setPassColors(const common::Vector4& color);

  float m_length;
};

}  // namespace engine
}  // namespace orvane
