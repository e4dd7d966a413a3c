// RenderCylinder - a cylinder shape: a unit cylinder along +Y scaled to its radius and height; the render thread.
#include "Engine/Utility/RenderCylinder.h"

#include <cmath>

#include "Engine/Collision/CollisionCylinder.h"
#include "Engine/Render/RenderPass.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Vector3;

// The order matters: the geometry object and the pass must exist before attachGeometries links
// them, and the pass before the colour and blend settings can reach it.
RenderCylinder::RenderCylinder(const char* name, float height, float radius, common::Vector4 color, bool blend)
    : RenderShape(name, TYPE_CYLINDER, color, blend), m_radius(radius), m_height(height) {
  createGeometryObject(":Cylinder OVObject");
  createRenderPass();
  // Two triangles a segment with no shared vertices: 30 segments give 180 vertices, so
  // neighbouring segments can have different normals.
  constexpr unsigned int count = ROUND_SEGMENTS * 6;
  auto* positions = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* normals = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  for (unsigned int k = 0; k < ROUND_SEGMENTS; ++k) {
    const float a1 = common::Math::TWO_PI * static_cast<float>(k) / ROUND_SEGMENTS;
    // The last segment ends at k + 1 = 30, a full turn, which closes the side against the first
    // one.
    const float a2 = common::Math::TWO_PI * static_cast<float>(k + 1) / ROUND_SEGMENTS;
    const Vector3 b1(std::cos(a1), -0.5f, std::sin(a1));
    const Vector3 b2(std::cos(a2), -0.5f, std::sin(a2));
    const Vector3 t1(std::cos(a1), 0.5f, std::sin(a1));
    const Vector3 t2(std::cos(a2), 0.5f, std::sin(a2));
    // Up crossed with the direction along the rim points outward. For k = 0 that is roughly +Y ×
    // +Z = +X. All six vertices share it, which gives the flat shading.
    const Vector3 n = (t1 - b1).normalisedCopy().crossProduct((b2 - b1).normalisedCopy()).normalisedCopy();
    // Both triangles run counter-clockwise seen from outside, in agreement with the normal.
    const Vector3 quad[6] = {b1, t1, b2, t1, t2, b2};
    for (unsigned int i = 0; i < 6; ++i) {
      positions->set(6 * k + i, quad[i]);
      normals->set(6 * k + i, n);
    }
  }
  Geometry* side = createGeometry(":Side Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, {positions, normals});
  // The sign mirrors z and so reverses the rim's direction: +1 makes the fan face down at the
  // bottom, -1 makes it face up at the top.
  Geometry* bottom = createCap(":Base Geometry", -0.5f, 1.0f);
  Geometry* top = createCap(":Top Geometry", 0.5f, -1.0f);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
  attachGeometries(":Geometry Set", {side, bottom, top});
  applyBlendSettings();
  setHeight(height);
  setRadius(radius);
}

void RenderCylinder::setHeight(float height) {
  // The scale is always written whole, so each setter combines its new value with the stored other
  // one.
  setGeometryScale(Vector3(m_radius, height, m_radius));
  m_height = height;
}

void RenderCylinder::setRadius(float radius) {
  setGeometryScale(Vector3(radius, m_height, radius));
  m_radius = radius;
}

void RenderCylinder::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
}

// The caller owns the new shape's reference; addDynamicsComponents drops it after handing the
// shape over.
CollisionShape* RenderCylinder::createCollisionShape() const { return new CollisionCylinder(m_height, m_radius); }

}  // namespace engine
}  // namespace orvane
