// RenderRectangle - a flat textured quad in the plane z = 0, scaled to its dimensions; the render thread.
#include "Engine/Utility/RenderRectangle.h"

#include "Engine/Render/RenderPass.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

using common::Vector2;
using common::Vector3;

RenderRectangle::RenderRectangle(const char* name, const Vector2& dimensions, const common::Vector4& color, bool blend)
    : RenderShape(name, TYPE_RECTANGLE, color, blend), m_dimensions(dimensions) {
  createGeometryObject(":RectangleWorldObject");
  createRenderPass();
  // A unit quad centred on the origin, counter-clockwise seen from +Z to match the normal. The fan
  // splits it into corners 0, 1, 2 and 0, 2, 3.
  const Vector3 corners[4] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
  // v grows downward, so the two bottom corners have v = 1.
  const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  auto* positions = new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* normals = new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  auto* tangents = new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_TANGENT);
  auto* coordinates = new AttributeArray(4, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  for (unsigned int i = 0; i < 4; ++i) {
    positions->set(i, corners[i]);
    normals->set(i, Vector3::UNIT_Z);
    // The tangent follows the direction in which u grows, from the left corners to the right ones.
    tangents->set(i, Vector3::UNIT_X);
    coordinates->set(i, uvs[i]);
  }
  // The four arrays now belong to createGeometry, which releases them even if it makes nothing.
  Geometry* geometry =
      createGeometry(":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, {positions, normals, tangents, coordinates});
  setPassColors(color);
  attachGeometries(":GeometrySet", {geometry});
  // Needs the geometry object made above. Dimensions of (4, 2) put the corners at x = ±2 and y =
  // ±1.
  setDimensions(dimensions);
}

void RenderRectangle::setDimensions(const Vector2& dimensions) {
  if (WorldObject* object = getGeometryObject()) {
    // The current transform is read first so that a position or turn given to the object survives,
    // unlike with setGeometryScale, which starts from a fresh one.
    common::Transform transform = object->getTransform();
    transform.setScale(Vector3(dimensions.x, dimensions.y, 1.0f));
    object->setTransform(transform);
  }
  // Kept even without a geometry object, so getDimensions returns the last value set.
  m_dimensions = dimensions;
}

void RenderRectangle::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  setPassColors(color);
}

void RenderRectangle::setPassColors(const common::Vector4& color) {
  // Null if no pass could be made, in which case there is nothing to colour.
  RenderPass* pass = getRenderPass();
  if (!pass) return;
  pass->setDiffuseColor(color);
  pass->setAmbientColor(color);
}

}  // namespace engine
}  // namespace orvane
