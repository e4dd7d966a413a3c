// RenderArrow - an arrow along +Y from its origin: a cylinder shaft and a cone head; the render thread.
#include "Engine/Utility/RenderArrow.h"

#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/RenderCylinder.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

namespace {
constexpr float HEAD_HEIGHT = 0.3f;
constexpr float HEAD_RADIUS = 1.3f;
constexpr float HEAD_CENTRE = 1.15f;

/// Moves a part's root to (0, y, 0) with nothing else in its transform.
void placeAt(RenderShape& part, float y) {
  common::Transform transform;
  transform.setPosition(common::Vector3(0.0f, y, 0.0f));
  part.getWorldObject()->setTransform(transform);
}
}  // namespace

RenderArrow::RenderArrow(const char* name, float height, float radius, common::Vector4 color, bool blend)
    : RenderShape(name, TYPE_ARROW, color, blend),
      m_radius(radius),
      m_height(height),
      m_shaft(new RenderCylinder(subName(":Arrow Cylinder").c_str(), height, radius, color, blend)),
      m_head(new RenderCone(subName(":Arrow Cone").c_str(), HEAD_HEIGHT * height, HEAD_RADIUS * radius, color, blend)) {
  // The parts' roots have been given nothing but these positions, so new transforms match the
  // parts' current ones.
  placeAt(*m_shaft, 0.5f * height);
  placeAt(*m_head, HEAD_CENTRE * height);
  getWorldObject()->addChild(m_shaft->getWorldObject());
  getWorldObject()->addChild(m_head->getWorldObject());
}

RenderArrow::~RenderArrow() {
  m_shaft->removeReference();
  m_head->removeReference();
}

void RenderArrow::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  m_shaft->setColor(color);
  m_head->setColor(color);
}

void RenderArrow::setHeight(float height) {
  m_shaft->setHeight(height);
  placeAt(*m_shaft, 0.5f * height);
  m_head->setHeight(HEAD_HEIGHT * height);
  placeAt(*m_head, HEAD_CENTRE * height);
  m_height = height;
}

void RenderArrow::setRadius(float radius) {
  m_shaft->setRadius(radius);
  m_head->setRadius(HEAD_RADIUS * radius);
  m_radius = radius;
}

}  // namespace engine
}  // namespace orvane
