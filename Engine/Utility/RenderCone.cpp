// RenderCone - a cone shape: a unit cone along +Y scaled to its radius and height; the render thread.
#include "Engine/Utility/RenderCone.h"

#include <cmath>

#include "Engine/Collision/CollisionCone.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Vector3;

// Builds a cone of height 1 and rim radius 1, apex at y = 0.5 and rim at y = -0.5, then sizes it
// by scale: radius on x and z, height on y. setHeight and setRadius each combine the new value
// with the stored other one, so both members must be set before either runs. The tip and base
// positions are the unit cone's points taken through the geometry object's world transform.
RenderCone::RenderCone(const char* name, float height, float radius, common::Vector4 color, bool blend)
    : RenderShape(name, TYPE_CONE, color, blend), m_radius(radius), m_height(height) {
  createGeometryObject(":ConeWorldObject");
  createRenderPass();
  constexpr unsigned int count = ROUND_SEGMENTS * 3;
  auto* positions = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* normals = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  // Per segment the apex with the face normal, then both rim points with normals smooth around the
  // rim that keep the face normal's slope.
  const Vector3 apex(0.0f, 0.5f, 0.0f);
  for (unsigned int k = 0; k < ROUND_SEGMENTS; ++k) {
    // The negative sign runs the rim counter-clockwise seen from above, which makes the cross
    // product below point outwards; positive angles would turn normals and winding inwards.
    const float a1 = -common::Math::TWO_PI * static_cast<float>(k) / ROUND_SEGMENTS;
    const float a2 = -common::Math::TWO_PI * static_cast<float>(k + 1) / ROUND_SEGMENTS;
    const Vector3 b1(std::cos(a1), -0.5f, std::sin(a1));
    const Vector3 b2(std::cos(a2), -0.5f, std::sin(a2));
    const Vector3 n = (b1 - apex).normalisedCopy().crossProduct((b2 - apex).normalisedCopy()).normalisedCopy();
    positions->set(3 * k, apex);
    normals->set(3 * k, n);
    positions->set(3 * k + 1, b1);
    normals->set(3 * k + 1, Vector3(std::cos(a1), n.y, std::sin(a1)).normalisedCopy());
    positions->set(3 * k + 2, b2);
    normals->set(3 * k + 2, Vector3(std::cos(a2), n.y, std::sin(a2)).normalisedCopy());
  }
  Geometry* side = createGeometry(":SideGeometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, {positions, normals});
  Geometry* base = createCap(":Base Geometry", -0.5f, 1.0f);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
  attachGeometries(":GeometrySet", {side, base});
  applyBlendSettings();
  setHeight(height);
  setRadius(radius);
}

void RenderCone::setHeight(float height) {
  // The scale is set as a whole, so the stored radius goes in again: height 2 with radius 0.5
  // gives (0.5, 2, 0.5).
  setGeometryScale(Vector3(m_radius, height, m_radius));
  m_height = height;
}

void RenderCone::setRadius(float radius) {
  setGeometryScale(Vector3(radius, m_height, radius));
  m_radius = radius;
}

Vector3 RenderCone::toWorld(const Vector3& point) const {
  WorldObject* object = getGeometryObject();
  // Without a geometry object the point comes back unchanged, in unit-cone coordinates.
  return object ? object->getWorldTransform().getMatrix() * point : point;
}

Vector3 RenderCone::getBasePosition() const { return toWorld(Vector3(0.0f, -0.5f, 0.0f)); }

Vector3 RenderCone::getTipPosition() const { return toWorld(Vector3(0.0f, 0.5f, 0.0f)); }

void RenderCone::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
}

// Uses the stored size, which setHeight and setRadius keep in step with the scale.
CollisionShape* RenderCone::createCollisionShape() const { return new CollisionCone(m_height, m_radius); }

}  // namespace engine
}  // namespace orvane
