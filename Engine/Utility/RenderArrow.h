// RenderArrow - an arrow along +Y from its origin: a cylinder shaft and a cone head; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"

namespace orvane {
namespace engine {

class RenderCone;
class RenderCylinder;

/// The shaft <name>:Arrow Cylinder spans y = 0 ... height, the head <name>:Arrow Cone y = height ...
/// 1.3 height with 1.3 times the radius. Holds one reference to each part; their roots are children
/// of the arrow's root. No render pass of its own.
class RenderArrow : public RenderShape {
 public:
  RenderArrow(const char* name, float height, float radius, common::Vector4 color, bool blend);
  /// Drops the shaft and the head.
  ~RenderArrow() override;

  // RenderShape
  /// Stores the colour and gives it to the shaft and the head.
  void setColor(const common::Vector4& color) override;

  virtual void setHeight(float height);
  virtual void setRadius(float radius);
  float getHeight() const { return m_height; }
  float getRadius() const { return m_radius; }

 private:
  float m_radius;
  float m_height;
  RenderCylinder* m_shaft;
  RenderCone* m_head;
};

}  // namespace engine
}  // namespace orvane
