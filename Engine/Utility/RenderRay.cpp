// RenderRay - a straight line from the origin along -Z, scaled to its length; the render thread.
#include "Engine/Utility/RenderRay.h"

#include "Engine/Collision/CollisionRay.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Vector3;

// Builds a segment of length 1 once; later length changes touch the scale and not the vertices.
RenderRay::RenderRay(const char* name, float length, const common::Vector4& color, bool blend)
    : RenderShape(name, TYPE_RAY, color, blend), m_length(length) {
  createGeometryObject(":RayWorldObject");
  createRenderPass();
  auto* positions = new AttributeArray(2, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  positions->set(0, Vector3::ZERO);
  positions->set(1, Vector3::NEGATIVE_UNIT_Z);
  // createGeometry takes over the array's reference, so positions must not be used or released
  // after this.
  Geometry* geometry = createGeometry(":Geometry", Geometry::PRIMITIVE_TYPE_LINES, {positions});
  setPassColors(color);
  attachGeometries(":GeometrySet", {geometry});
  applyBlendSettings();
  setLength(length);
}

void RenderRay::setLength(float length) {
  // The segment lies on one axis, so a uniform scale of 3 moves its end from (0, 0, -1) to (0, 0,
  // -3).
  setGeometryScale(Vector3(length, length, length));
  m_length = length;
}

void RenderRay::setTransform(const Vector3& start, const Vector3& end) {
  Vector3 direction = end - start;
  // Must be tested before normalise, which changes direction in place.
  const bool hasDirection = !direction.isZeroLength();
  const float length = direction.normalise();
  setLength(length);
  // Starts from the current transform so that whatever is not set below is kept. Example: start
  // (1, 0, 0) and end (1, 0, -3) give length 3, the root at (1, 0, 0) and no turn, as the ray
  // already faces -Z.
  common::Transform transform = getWorldObject()->getTransform();
  // A zero direction has no rotation onto it: the ray keeps the way it faced.
  if (hasDirection) {
    transform.setOrientation(
        Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction, Vector3::UNIT_X, common::Math::SQRT_EPSILON));
  }
  transform.setPosition(start);
  getWorldObject()->setTransform(transform);
}

void RenderRay::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  setPassColors(color);
}

void RenderRay::setPassColors(const common::Vector4& color) {
  RenderPass* pass = getRenderPass();
  // There is no pass when the render manager is absent or made none; the colour is then kept only
  // in the shape.
  if (!pass) return;
  pass->setDiffuseColor(color);
  pass->setAmbientColor(color);
  pass->setEmissiveColor(color);
}

CollisionShape* RenderRay::createCollisionShape() const { return new CollisionRay(1.0f); }

}  // namespace engine
}  // namespace orvane
