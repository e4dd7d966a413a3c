// RenderGrid - a square grid of major and minor lines in the XZ plane, made of rays; the render thread.
#include "Engine/Utility/RenderGrid.h"

#include <cstdio>
#include <string>

#include "Engine/Utility/RenderRay.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

namespace orvane {
namespace engine {

using common::Quaternion;
using common::Vector3;
using common::Vector4;

namespace {
/// Keeps a count that lands on a whole number from rounding just below it.
constexpr float COUNT_ROUNDING = 0.000001f;
}  // namespace

RenderGrid::RenderGrid(const char* name, float planeSize, float majorGridSize, int majorGridDivisions,
                       Vector4 majorColor, Vector4 minorColor, Vector4 horizontalCenterColor,
                       Vector4 verticalCenterColor, bool blend)
    : RenderShape(name, TYPE_GRID, majorColor, blend),
      m_planeSize(planeSize),
      m_majorGridSize(majorGridSize),
      m_majorGridDivisions(majorGridDivisions),
      m_colors{majorColor, minorColor, horizontalCenterColor, verticalCenterColor} {
  // Runs after every member is initialised, which it needs: createGrid reads the sizes, the
  // colours and the minor grid flag.
  createGrid();
}

RenderGrid::~RenderGrid() {
  // Only the references are dropped. The grid's root is released afterwards by the base
  // destructor.
  for (RenderRay* ray : m_horizontalRays) ray->removeReference();
  for (RenderRay* ray : m_verticalRays) ray->removeReference();
}

void RenderGrid::createGrid() {
  // Reset before the early return: a half count of 0 with empty sets makes every lookup give null,
  // and a step of 1 keeps isMajor from dividing by zero.
  m_halfCount = 0;
  m_majorStep = 1;
  // Written as a negated comparison so that NaN is rejected as well.
  if (!(m_planeSize > 0.0f) || !(m_majorGridSize > 0.0f)) {
    common::Log::write(
        common::Log::ENTRY_TYPE_WARNING,
        "RenderGrid '%s': plane size %g and major grid size %g must be above 0; the grid has no lines.\n", getName(),
        m_planeSize, m_majorGridSize);
    return;
  }
  const float half = m_planeSize * 0.5f;
  // With the minor grid off, or divisions of 0 or below, the lines are a whole major size apart
  // and every line counts as major.
  const float spacing = m_minorGridEnabled && m_majorGridDivisions > 0
                            ? m_majorGridSize / static_cast<float>(m_majorGridDivisions)
                            : m_majorGridSize;
  m_halfCount = static_cast<int>(half / spacing + COUNT_ROUNDING);
  m_majorStep = static_cast<int>(m_majorGridSize / spacing + COUNT_ROUNDING);
  // A quarter turn about +Y carries the ray's -Z to -X. Starting at x = half with the plane size
  // as length, it ends at x = -half.
  const Quaternion alongX = Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_Y);
  // Rays are added in ascending order of i because horizontalRay and verticalRay find line i at
  // index i + m_halfCount.
  for (int i = -m_halfCount; i <= m_halfCount; ++i) {
    addRay("HorizontalRay", i, Vector3(half, 0.0f, static_cast<float>(i) * spacing), alongX,
           m_colors[GRID_ENTITY_HORIZONTAL_CENTER], m_horizontalRays);
  }
  for (int i = -m_halfCount; i <= m_halfCount; ++i) {
    addRay("VerticalRay", i, Vector3(static_cast<float>(i) * spacing, 0.0f, half), Quaternion::IDENTITY,
           m_colors[GRID_ENTITY_VERTICAL_CENTER], m_verticalRays);
  }
}

void RenderGrid::addRay(const char* kind, int i, const Vector3& position, const Quaternion& orientation,
                        const Vector4& centerColor, std::vector<RenderRay*>& rays) {
  // Large enough for any 32-bit int: at most 11 characters and the terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%i", i);
  const std::string name = std::string(getName()) + kind + number;
  const Vector4& color = i == 0 ? centerColor : m_colors[isMajor(i) ? GRID_ENTITY_MAJOR : GRID_ENTITY_MINOR];
  auto* ray = new RenderRay(name.c_str(), m_planeSize, color, isBlendEnabled());
  common::Transform transform = ray->getWorldObject()->getTransform();
  transform.setPosition(position);
  transform.rotate(orientation);
  ray->getWorldObject()->setTransform(transform);
  getWorldObject()->addChild(ray->getWorldObject());
  // The set keeps the reference from new; destroyGrid or the destructor drops it.
  rays.push_back(ray);
}

void RenderGrid::destroyGrid() {
  for (std::vector<RenderRay*>* rays : {&m_verticalRays, &m_horizontalRays}) {
    for (RenderRay* ray : *rays) {
      // The ray is detached while it is still held, since its root is needed for the call and the
      // ray may be gone once its reference is dropped.
      getWorldObject()->removeChild(ray->getWorldObject());
      ray->removeReference();
    }
    // Emptying the sets makes the lookups return null while the grid is off, even though
    // m_halfCount keeps its old value.
    rays->clear();
  }
}

void RenderGrid::toggle() {
  if (m_gridEnabled) {
    m_gridEnabled = false;
    destroyGrid();
  } else {
    m_gridEnabled = true;
    // Builds from the stored settings, so colours and the minor grid flag changed while off take
    // effect here.
    createGrid();
  }
}

void RenderGrid::setMinorGridEnabled(bool enabled) {
  if (enabled == m_minorGridEnabled) return;
  // Stored before the rebuild because createGrid derives the spacing from it.
  m_minorGridEnabled = enabled;
  // Off, the next toggle builds the grid with the new value.
  if (!m_gridEnabled) return;
  destroyGrid();
  createGrid();
}

RenderRay* RenderGrid::horizontalRay(int i) const {
  const auto index = static_cast<size_t>(i + m_halfCount);
  return index < m_horizontalRays.size() ? m_horizontalRays[index] : nullptr;
}

RenderRay* RenderGrid::verticalRay(int i) const {
  const auto index = static_cast<size_t>(i + m_halfCount);
  return index < m_verticalRays.size() ? m_verticalRays[index] : nullptr;
}

void RenderGrid::colorLine(int i, const Vector4& color) {
  if (RenderRay* ray = horizontalRay(i)) ray->setColor(color);
  if (RenderRay* ray = verticalRay(i)) ray->setColor(color);
}

void RenderGrid::setGridEntityColor(const Vector4& color, GridEntity entity) {
  switch (entity) {
    case GRID_ENTITY_MAJOR:
    case GRID_ENTITY_MINOR: {
      // The major colour doubles as the shape colour, as in the constructor.
      if (entity == GRID_ENTITY_MAJOR) RenderShape::setColor(color);
      // Stored even when no ray exists, so the next build uses it.
      m_colors[entity] = color;
      const bool major = entity == GRID_ENTITY_MAJOR;
      for (int i = -m_halfCount; i <= m_halfCount; ++i) {
        if (isMajor(i) == major) colorLine(i, color);
      }
      break;
    }
    case GRID_ENTITY_HORIZONTAL_CENTER:
      m_colors[entity] = color;
      if (RenderRay* ray = horizontalRay(0)) ray->setColor(color);
      break;
    case GRID_ENTITY_VERTICAL_CENTER:
      m_colors[entity] = color;
      if (RenderRay* ray = verticalRay(0)) ray->setColor(color);
      break;
    default:
      break;
  }
}

const Vector4& RenderGrid::getGridEntityColor(GridEntity entity) const {
  switch (entity) {
    case GRID_ENTITY_MINOR:
    case GRID_ENTITY_HORIZONTAL_CENTER:
    case GRID_ENTITY_VERTICAL_CENTER:
      return m_colors[entity];
    // Covers GRID_ENTITY_NONE and NUM_GRID_ENTITIES too, which would index outside m_colors.
    default:
      return m_colors[GRID_ENTITY_MAJOR];
  }
}

void RenderGrid::setColor(const Vector4& color) {
  RenderShape::setColor(color);
  // All four entries change, so a later rebuild does not bring back old colours.
  for (Vector4& each : m_colors) each = color;
  for (RenderRay* ray : m_horizontalRays) ray->setColor(color);
  for (RenderRay* ray : m_verticalRays) ray->setColor(color);
}

}  // namespace engine
}  // namespace orvane
