// RenderSphere - a sphere shape: a unit sphere from a four times subdivided octahedron; the render thread.
#include "Engine/Utility/RenderSphere.h"

#include <cmath>

#include "Engine/Collision/CollisionSphere.h"
#include "Engine/Render/RenderPass.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Vector2;
using common::Vector3;

namespace {
constexpr int MAX_DEPTH = 4;
// Must follow MAX_DEPTH: a depth of 5 would emit 8 * 4^5 * 3 = 24576 vertices into arrays sized
// for 6144.
constexpr unsigned int VERTEX_COUNT = 8 * 256 * 3;  // 8 faces, 4^4 triangles each
}  // namespace

// Plain pointers without references of their own, not to be used once createGeometry has dropped
// the arrays' references.
struct RenderSphere::Arrays {
  AttributeArray* positions;
  AttributeArray* normals;
  AttributeArray* tangents;
  AttributeArray* uvs;
};

RenderSphere::RenderSphere(const char* name, float radius, common::Vector4 color, bool blend)
    : RenderShape(name, TYPE_SPHERE, color, blend), m_radius(radius) {
  // The geometry object and the pass come first because attachGeometries joins them and setRadius
  // scales the object.
  createGeometryObject(":SphereWorldObject");
  createRenderPass();
  Arrays arrays{new AttributeArray(VERTEX_COUNT, 3, AttributeArray::ATTRIBUTE_NAME_POSITION),
                new AttributeArray(VERTEX_COUNT, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL),
                new AttributeArray(VERTEX_COUNT, 3, AttributeArray::ATTRIBUTE_NAME_TANGENT),
                new AttributeArray(VERTEX_COUNT, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES)};
  const Vector3 top(0, 1, 0), bottom(0, -1, 0), px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
  // Each face lists its corners counterclockwise as seen from outside; a new or reordered face
  // must keep this winding.
  const Vector3 faces[8][3] = {{top, pz, px},    {top, px, nz},    {top, nz, nx},    {top, nx, pz},
                               {pz, bottom, px}, {px, bottom, nz}, {nz, bottom, nx}, {nx, bottom, pz}};
  m_vertexCount = 0;
  for (const auto& face : faces) subdivideSphere(face[0], face[1], face[2], 0, arrays);
  Geometry* geometry = createGeometry(":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES,
                                      {arrays.positions, arrays.normals, arrays.tangents, arrays.uvs});
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
  attachGeometries(":GeometrySet", {geometry});
  applyBlendSettings();
  setRadius(radius);
}

// Splits a triangle at its edge midpoints, each pushed out to the unit sphere: (0, 1, 0) and (0,
// 0, 1) meet at (0, 0.5, 0.5), which becomes (0, 0.707, 0.707). Neighbours derive the same
// midpoint from a shared edge, so no cracks open. All four children keep the parent's winding.
void RenderSphere::subdivideSphere(const Vector3& a, const Vector3& b, const Vector3& c, int depth, Arrays& arrays) {
  if (depth >= MAX_DEPTH) {
    emitTriangle(a, b, c, arrays);
    return;
  }
  const Vector3 ab = ((a + b) * 0.5f).normalisedCopy();
  const Vector3 ac = ((a + c) * 0.5f).normalisedCopy();
  const Vector3 bc = ((b + c) * 0.5f).normalisedCopy();
  subdivideSphere(a, ab, ac, depth + 1, arrays);
  subdivideSphere(ab, b, bc, depth + 1, arrays);
  subdivideSphere(ac, bc, c, depth + 1, arrays);
  subdivideSphere(ab, bc, ac, depth + 1, arrays);
}

// Corners are written out per triangle, not shared, so mendSeam can change one triangle's u
// without touching its neighbours. The tangent works out to (z, 0, -x), the direction of growing
// u.
void RenderSphere::emitTriangle(const Vector3& a, const Vector3& b, const Vector3& c, Arrays& arrays) {
  const Vector3 corners[3] = {a, b, c};
  Vector2 uvs[3] = {getUv(a), getUv(b), getUv(c)};
  mendSeam(uvs);
  for (unsigned int i = 0; i < 3; ++i, ++m_vertexCount) {
    arrays.positions->set(m_vertexCount, corners[i]);
    arrays.normals->set(m_vertexCount, corners[i]);
    // Not normalised: zero at the poles.
    arrays.tangents->set(m_vertexCount, corners[i].crossProduct(Vector3::NEGATIVE_UNIT_Y));
    arrays.uvs->set(m_vertexCount, uvs[i]);
  }
}

// +Z gives u = 0, +X 0.25 and -X -0.25; the equator gives v = 0.5. At the poles atan2(0, 0) yields
// u = 0.
Vector2 RenderSphere::getUv(const Vector3& point) {
  const float u = std::atan2(point.x, point.z) / common::Math::TWO_PI;
  const float v = 1.0f - (common::Math::ASin(point.y).valueRadians() / common::Math::PI + 0.5f);
  return Vector2(u, v);
}

// Corners at u = 0.5, -0.48, -0.48 become -0.5, -0.48, -0.48; a triangle at 0.5, 0.48, 0.48 stays
// as it is.
void RenderSphere::mendSeam(Vector2 (&uvs)[3]) {
  const Vector2 before[3] = {uvs[0], uvs[1], uvs[2]};
  for (unsigned int i = 0; i < 3; ++i) {
    if (!common::Math::floatEqual(before[i].x, 0.5f, common::Math::EPSILON)) continue;
    if (before[(i + 1) % 3].x < 0.0f || before[(i + 2) % 3].x < 0.0f) uvs[i].x = -0.5f;
  }
}

// Only the scale changes; the unit-sphere vertices are never rebuilt.
void RenderSphere::setRadius(float radius) {
  setGeometryScale(Vector3(radius, radius, radius));
  m_radius = radius;
}

void RenderSphere::setColor(const common::Vector4& color) {
  RenderShape::setColor(color);
  if (RenderPass* pass = getRenderPass()) pass->setDiffuseColor(color);
}

CollisionShape* RenderSphere::createCollisionShape() const { return new CollisionSphere(m_radius); }

}  // namespace engine
}  // namespace orvane
