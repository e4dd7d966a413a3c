// RenderCoordinateAxes - three arrows along +X, +Y and +Z; the render thread.
#pragma once

#include "Engine/Utility/RenderShape.h"

namespace orvane {
namespace engine {

class RenderArrow;

/// The arrows <name>:X-Axis, :Y-Axis and :Z-Axis, one reference each; attached to the root in that
/// order while enabled, detached but kept while toggled off. No render pass of its own.
class RenderCoordinateAxes : public RenderShape {
 public:
  enum Axis { AXIS_NONE = -1, AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2, NUM_AXES };

  RenderCoordinateAxes(const char* name, float height, float radius, common::Vector4 xColor, common::Vector4 yColor,
                       common::Vector4 zColor, bool blend);
  /// Drops the three arrows.
  ~RenderCoordinateAxes() override;

  // RenderShape
  /// Every axis takes the colour.
  void setColor(const common::Vector4& color) override;

  /// Axis X also sets the shape colour; values outside the axes do nothing.
  virtual void setAxisColor(const common::Vector4& color, Axis axis);
  /// The X colour for AXIS_X and any value outside the axes.
  const common::Vector4& getAxisColor(Axis axis) const;

  void setAxesHeight(float height);
  float getAxesHeight() const { return m_height; }
  void setAxesRadius(float radius);
  float getAxesRadius() const { return m_radius; }

  /// Detaches the arrows from the root, or attaches them again in the order X, Y, Z.
  void toggle();
  bool isCoordinateAxesEnabled() const { return m_enabled; }

 private:
  common::Vector4 m_colors[NUM_AXES];
  float m_height;
  float m_radius;
  bool m_enabled = false;
  RenderArrow* m_arrows[NUM_AXES];
};

}  // namespace engine
}  // namespace orvane
