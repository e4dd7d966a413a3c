// RenderRectangle - a flat textured quad in the plane z = 0, scaled to its dimensions; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"
#include "OVCommon/Vector2.h"

namespace orvane {
namespace engine {

/// A fan of four vertices with normal +Z and texture coordinates (0, 0) at the top left, on the
/// geometry object <name>:RectangleWorldObject scaled (width, height, 1). Always drawn opaque: the
/// blend flag is stored but not applied.
class RenderRectangle : public RenderShape {
 public:
  RenderRectangle(const char* name, const common::Vector2& dimensions, const common::Vector4& color, bool blend);

  /// Changes only the scale of the geometry object's transform.
  void setDimensions(const common::Vector2& dimensions);
  const common::Vector2& getDimensions() const { return m_dimensions; }

  // RenderShape
  /// Diffuse and ambient.
  void setColor(const common::Vector4& color) override;

 private:
  void setPassColors(const common::Vector4& color);

  common::Vector2 m_dimensions;
};

}  // namespace engine
}  // namespace orvane
