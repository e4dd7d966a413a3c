// RenderBox - a box shape: a unit cube scaled to its dimensions; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// 36 vertices with normals, tangents and texture coordinates, each face counter-clockwise from
/// outside; the geometry object <name>:BoxWorldObject carries the dimensions as its scale.
class RenderBox : public RenderShape {
 public:
  RenderBox(const char* name, const common::Vector3& dimensions, const common::Vector4& color, bool blend);

  /// Replaces the geometry object's transform by the dimensions as scale.
  void setDimensions(const common::Vector3& dimensions);
  const common::Vector3& getDimensions() const { return m_dimensions; }

  // RenderShape
  /// Diffuse only.
  void setColor(const common::Vector4& color) override;

 protected:
  // RenderShape
  /// A CollisionBox of the stored size.
  CollisionShape* createCollisionShape() const override;

 private:
  common::Vector3 m_dimensions;
};

}  // namespace engine
}  // namespace orvane
