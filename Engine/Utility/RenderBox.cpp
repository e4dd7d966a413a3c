// RenderBox - a box shape: a unit cube scaled to its dimensions; the render thread.
#include "Engine/Utility/RenderBox.h"

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Render/RenderPass.h"
#include "OVCommon/Vector2.h"

namespace orvane {
namespace engine {

using common::Vector2;
using common::Vector3;

namespace {

// Builds a unit cube around its origin once, in the constructor, from a constant face table, and
// sizes it through the geometry object's scale. Faces share no vertices, so each keeps its own
// flat normal and tangent. setDimensions changes scale and stored size together, and
// createCollisionShape reads the stored size.
constexpr unsigned int FACES = 6;
constexpr unsigned int VERTICES_PER_FACE = 6;

struct Face {
  Vector3 normal;
  Vector3 tangent;
  Vector3 corners[VERTICES_PER_FACE];
};

// Half the unit edge, so a scale is a full edge length: 4 spans -2 to 2.
constexpr float H = 0.5f;
// Each face lists two triangles, corners 0, 1, 2 and 0, 2, 3 of its square; the tangent points the
// way the first texture coordinate grows.
const Face BOX_FACES[FACES] = {
    {{0, 0, 1}, {1, 0, 0}, {{-H, -H, H}, {H, -H, H}, {H, H, H}, {-H, -H, H}, {H, H, H}, {-H, H, H}}},
    {{1, 0, 0}, {0, 0, -1}, {{H, -H, H}, {H, -H, -H}, {H, H, -H}, {H, -H, H}, {H, H, -H}, {H, H, H}}},
    {{0, 0, -1}, {-1, 0, 0}, {{H, -H, -H}, {-H, -H, -H}, {-H, H, -H}, {H, -H, -H}, {-H, H, -H}, {H, H, -H}}},
    {{-1, 0, 0}, {0, 0, 1}, {{-H, -H, -H}, {-H, -H, H}, {-H, H, H}, {-H, -H, -H}, {-H, H, H}, {-H, H, -H}}},
    {{0, 1, 0}, {1, 0, 0}, {{-H, H, H}, {H, H, H}, {H, H, -H}, {-H, H, H}, {H, H, -H}, {-H, H, -H}}},
    {{0, -1, 0}, {1, 0, 0}, {{-H, -H, -H}, {H, -H, -H}, {H, -H, H}, {-H, -H, -H}, {H, -H, H}, {-H, -H, H}}},
};
// Paired by index with every face's corners, so a change of corner order must be made here too.
const Vector2 FACE_UVS[VERTICES_PER_FACE] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};

}  // namespace

RenderBox::RenderBox(const char* name, const Vector3& dimensions, const common::Vector4& color, bool blend)
    : RenderShape(name, TYPE_BOX, color, blend), m_dimensions(dimensions) {
  createGeometryObject(":BoxWorldObject");
  createRenderPass();
  constexpr unsigned int count = FACES * VERTICES_PER_FACE;
  auto* positions = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* normals = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  auto* tangents = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_TANGENT);
  auto* uvs = new AttributeArray(count, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  // Runs on across the faces: corner 3 of face 2 is vertex 2 * 6 + 3 = 15.
  unsigned int vertex = 0;
  for (const Face& face : BOX_FACES) {
    for (unsigned int i = 0; i < VERTICES_PER_FACE; ++i, ++vertex) {
      positions->set(vertex, face.corners[i]);
      normals->set(vertex, face.normal);
      tangents->set(vertex, face.tangent);
      uvs->set(vertex, FACE_UVS[i]);
    }
  }
  Geometry* geometry =
      createGeometry(":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, {positions, normals, tangents, uvs});
  if (RenderPass* pass = getRenderPass()) {
    pass->setDiffuseColor(color);
    pass->setAmbientColor(color);
  }
  applyBlendSettings();
  attachGeometries(":GeometrySet", {geometry});
  // The initialiser stored the size only; this call puts it on the geometry as scale.
  setDimensions(dimensions);
}

void RenderBox::setDimensions(const Vector3& dimensions) {
  setGeometryScale(dimensions);
  m_dimensions = dimensions;
}

void RenderBox::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
}

CollisionShape* RenderBox::createCollisionShape() const { return new CollisionBox(m_dimensions); }

}  // namespace engine
}  // namespace orvane
