// RenderGrid - a square grid of major and minor lines in the XZ plane, made of rays; the render thread.
#pragma once

#include <vector>

#include "Engine/Utility/RenderShape.h"

namespace orvane {
namespace engine {

class RenderRay;

/// Two sets of 2 × half count + 1 rays (<name>HorizontalRay<i> along -X, <name>VerticalRay<i> along
/// -Z, i from -half count to half count), one reference each, their roots children of the grid's
/// root. Toggled off, both sets are empty and only the stored settings change. A plane or major
/// size of 0 or below makes no rays (logged). No render pass of its own.
class RenderGrid : public RenderShape {
 public:
  enum GridEntity {
    GRID_ENTITY_NONE = -1,
    GRID_ENTITY_MAJOR = 0,
    GRID_ENTITY_MINOR = 1,
    GRID_ENTITY_HORIZONTAL_CENTER = 2,
    GRID_ENTITY_VERTICAL_CENTER = 3,
    NUM_GRID_ENTITIES
  };

  RenderGrid(const char* name, float planeSize, float majorGridSize, int majorGridDivisions, common::Vector4 majorColor,
             common::Vector4 minorColor, common::Vector4 horizontalCenterColor, common::Vector4 verticalCenterColor,
             bool blend);
  /// Drops every ray.
  ~RenderGrid() override;

  /// Off: drops the rays; on: builds them again with the same names.
  void toggle();
  bool isGridEnabled() const { return m_gridEnabled; }
  /// Rebuilds the rays when the value changes while the grid is on; off, the value is only stored.
  void setMinorGridEnabled(bool enabled);
  bool isMinorGridEnabled() const { return m_minorGridEnabled; }

  void setGridEntityColor(const common::Vector4& color, GridEntity entity);
  /// The major colour for GRID_ENTITY_MAJOR and any value outside the entities.
  const common::Vector4& getGridEntityColor(GridEntity entity) const;

  float getGridPlaneSize() const { return m_planeSize; }
  float getMajorGridSize() const { return m_majorGridSize; }
  int getMajorGridDivisions() const { return m_majorGridDivisions; }

  // RenderShape
  /// Every entity colour and every ray, centre lines included.
  void setColor(const common::Vector4& color) override;

 private:
  void createGrid();
  void destroyGrid();
  /// Adds the ray <name><kind><i> at position, turned by orientation, to the root and to rays.
  void addRay(const char* kind, int i, const common::Vector3& position, const common::Quaternion& orientation,
              const common::Vector4& centerColor, std::vector<RenderRay*>& rays);
  bool isMajor(int i) const { return i % m_majorStep == 0; }
  /// The ray of both sets at line i, or null while the grid holds none.
  RenderRay* horizontalRay(int i) const;
  RenderRay* verticalRay(int i) const;
  /// Gives color to the rays of both sets at line i.
  void colorLine(int i, const common::Vector4& color);

  std::vector<RenderRay*> m_horizontalRays;
  std::vector<RenderRay*> m_verticalRays;
  bool m_gridEnabled = true;
  float m_planeSize;
  float m_majorGridSize;
  int m_majorGridDivisions;
  bool m_minorGridEnabled = true;
  int m_majorStep = 1;
  int m_halfCount = 0;
  common::Vector4 m_colors[NUM_GRID_ENTITIES];
};

}  // namespace engine
}  // namespace orvane
