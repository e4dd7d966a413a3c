// RenderShapeTest - the element trees, vertex tables, sizes, colours, blending and textures of the render shapes,
// built on the back end that draws nothing; test thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Render/RenderManager.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Utility/RenderArrow.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/RenderCoordinateAxes.h"
#include "Engine/Utility/RenderCylinder.h"
#include "Engine/Utility/RenderGrid.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/RenderSphere.h"
#include "Engine/Utility/tests/ShapeTesting.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Vector2;
using common::Vector3;
using common::Vector4;
using testing::expectNear;
using testing::geometryObject;
using testing::readVector2s;
using testing::readVector3s;
using testing::shapeGeometry;

using Maker = std::function<RenderShape*(const char* name, const Vector4& color, bool blend)>;

const Vector4 RED(1, 0, 0, 1);
const Vector4 GREEN(0, 1, 0, 1);
const Vector4 BLUE(0, 0, 1, 1);
const Vector4 WHITE(1, 1, 1, 1);

// The makers fit constructors with different size arguments to the one Maker signature, so that
// tables can hold them. Sizes are mostly 1, and the caller receives a reference it must drop,
// usually through Ref.
RenderShape* makeBox(const char* name, const Vector4& color, bool blend) {
  return new RenderBox(name, Vector3(1, 1, 1), color, blend);
}
RenderShape* makeCone(const char* name, const Vector4& color, bool blend) {
  return new RenderCone(name, 1.0f, 1.0f, color, blend);
}
RenderShape* makeCylinder(const char* name, const Vector4& color, bool blend) {
  return new RenderCylinder(name, 1.0f, 1.0f, color, blend);
}
RenderShape* makeSphere(const char* name, const Vector4& color, bool blend) {
  return new RenderSphere(name, 1.0f, color, blend);
}
RenderShape* makeRay(const char* name, const Vector4& color, bool blend) {
  return new RenderRay(name, 1.0f, color, blend);
}
RenderShape* makeRectangle(const char* name, const Vector4& color, bool blend) {
  return new RenderRectangle(name, Vector2(1, 1), color, blend);
}
RenderShape* makeArrow(const char* name, const Vector4& color, bool blend) {
  return new RenderArrow(name, 1.0f, 0.1f, color, blend);
}
// Only the first axis takes the given colour. The other two are fixed, so a test that varies the
// colour sees it on X alone.
RenderShape* makeAxes(const char* name, const Vector4& color, bool blend) {
  return new RenderCoordinateAxes(name, 1.0f, 0.1f, color, GREEN, BLUE, blend);
}
RenderShape* makeGrid(const char* name, const Vector4& color, bool blend) {
  return new RenderGrid(name, 1.0f, 0.5f, 5, color, WHITE, GREEN, BLUE, blend);
}

using Attribute = std::pair<AttributeArray::AttributeName, unsigned int>;
// The order is part of the check, since the tests read arrays by index: 0 holds positions, 1
// normals, 2 tangents and 3 texture coordinates. The number is the count of components per vertex.
const std::vector<Attribute> FULL = {{AttributeArray::ATTRIBUTE_NAME_POSITION, 3},
                                     {AttributeArray::ATTRIBUTE_NAME_NORMAL, 3},
                                     {AttributeArray::ATTRIBUTE_NAME_TANGENT, 3},
                                     {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 2}};
// The cone and cylinder carry no tangents or texture coordinates, so index 1 is the last one that
// may be read from them.
const std::vector<Attribute> LIT = {{AttributeArray::ATTRIBUTE_NAME_POSITION, 3},
                                    {AttributeArray::ATTRIBUTE_NAME_NORMAL, 3}};
const std::vector<Attribute> BARE = {{AttributeArray::ATTRIBUTE_NAME_POSITION, 3}};

// One expected geometry of a shape. The suffix follows the shape's own name, and the count is the
// number of vertices in every attribute array, with no sharing between triangles of a list.
struct GeometryRow {
  const char* suffix;
  Geometry::PrimitiveType type;
  unsigned int vertices;
};

// One expected shape with a single geometry set. The attributes hold for each geometry of the row,
// and the position in geometries is the index the geometry must have in its set.
struct KindRow {
  const char* label;
  Maker make;
  RenderShape::Type type;
  const char* objectSuffix;
  const char* setSuffix;
  std::vector<GeometryRow> geometries;
  std::vector<Attribute> attributes;
};

// The counts follow from the shapes. A box has 6 faces × 2 triangles × 3 = 36 vertices. With 30
// segments a cone side has 30 × 3 = 90 and a cylinder side 30 × 2 × 3 = 180, while a fan has its
// centre, 30 rim vertices and the first rim vertex again, 32 in all. The sphere's 6144 make 2048
// triangles, 256 for each octahedron face. Suffixes are compared exactly, including their uneven
// spacing.
const std::vector<KindRow>& kinds() {
  static const std::vector<KindRow> rows = {
      {"box",
       makeBox,
       RenderShape::TYPE_BOX,
       ":BoxWorldObject",
       ":GeometrySet",
       {{":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 36}},
       FULL},
      {"cone",
       makeCone,
       RenderShape::TYPE_CONE,
       ":ConeWorldObject",
       ":GeometrySet",
       {{":SideGeometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 90},
        {":Base Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, 32}},
       LIT},
      {"cylinder",
       makeCylinder,
       RenderShape::TYPE_CYLINDER,
       ":Cylinder OVObject",
       ":Geometry Set",
       {{":Side Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 180},
        {":Base Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, 32},
        {":Top Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, 32}},
       LIT},
      {"sphere",
       makeSphere,
       RenderShape::TYPE_SPHERE,
       ":SphereWorldObject",
       ":GeometrySet",
       {{":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES, 6144}},
       FULL},
      {"ray",
       makeRay,
       RenderShape::TYPE_RAY,
       ":RayWorldObject",
       ":GeometrySet",
       {{":Geometry", Geometry::PRIMITIVE_TYPE_LINES, 2}},
       BARE},
      {"rectangle",
       makeRectangle,
       RenderShape::TYPE_RECTANGLE,
       ":RectangleWorldObject",
       ":GeometrySet",
       {{":Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, 4}},
       FULL},
  };
  return rows;
}

// Adds nothing of its own; the world and the log capture used below come from the base fixture.
class RenderShapeTest : public testing::ShapeWorldTest {};

TEST_F(RenderShapeTest, EachKindBuildsItsNamedElementTree) {
  for (const KindRow& row : kinds()) {
    SCOPED_TRACE(row.label);
    const std::string name = std::string("S-") + row.label;
    // Ref drops the shape at the end of each round, so one kind is gone before the next is built.
    Ref<RenderShape> shape(row.make(name.c_str(), RED, false));
    EXPECT_EQ(shape->getType(), row.type);
    EXPECT_EQ(std::string(shape->getName()), name);
    WorldObject* root = shape->getWorldObject();
    EXPECT_EQ(std::string(root->getName()), name);
    EXPECT_EQ(root->getParent(), nullptr) << "the shape never adds its root anywhere";
    ASSERT_EQ(root->getNumChildren(), 1u);
    WorldObject* object = root->getChild(0);
    EXPECT_EQ(std::string(object->getName()), name + row.objectSuffix);
    RenderComponent* component = shape->getRenderComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(std::string(component->getName()), name);
    EXPECT_EQ(object->getComponent(Component::TYPE_RENDER), component);
    ASSERT_EQ(component->getNumGeometrySets(), 1u);
    GeometrySet* set = component->getGeometrySet(0);
    EXPECT_EQ(std::string(set->getName()), name + row.setSuffix);
    // The fatal check guards the indexing below. As each row lists at least one geometry,
    // getGeometry(0) is valid once the counts agree.
    ASSERT_EQ(set->getNumGeometries(), row.geometries.size());
    RenderPass* pass = shape->getRenderPass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(std::string(pass->getName()), name + ":RenderPass");
    // The first geometry's appearance is the yardstick: comparing pointers in the loop proves that
    // cone and cylinder parts share one object, so a colour set on its pass reaches the side and
    // the ends alike.
    Appearance* shared = set->getGeometry(0)->getCurrentAppearance();
    for (unsigned int g = 0; g < row.geometries.size(); ++g) {
      const GeometryRow& expected = row.geometries[g];
      Geometry* geometry = set->getGeometry(g);
      SCOPED_TRACE(expected.suffix);
      EXPECT_EQ(std::string(geometry->getName()), name + expected.suffix);
      EXPECT_EQ(geometry->getPrimitiveType(), expected.type);
      EXPECT_EQ(geometry->getNumVertices(), expected.vertices);
      EXPECT_EQ(geometry->checkVertexData(), "");
      VertexBuffer* buffer = geometry->getVertexBuffer();
      ASSERT_EQ(buffer->getNumAttributeArrays(), row.attributes.size());
      for (unsigned int a = 0; a < row.attributes.size(); ++a) {
        EXPECT_EQ(buffer->getAttributeArray(a)->getName(), row.attributes[a].first) << "array " << a;
        EXPECT_EQ(buffer->getAttributeArray(a)->getNumComponents(), row.attributes[a].second) << "array " << a;
        EXPECT_EQ(buffer->getAttributeArray(a)->getNumElements(), expected.vertices) << "array " << a;
      }
      ASSERT_EQ(geometry->getNumAppearances(), 1u);
      Appearance* appearance = geometry->getCurrentAppearance();
      ASSERT_NE(appearance, nullptr);
      EXPECT_EQ(appearance, shared) << "one appearance for all geometries";
      EXPECT_EQ(std::string(appearance->getName()), name + ":Appearance");
      ASSERT_EQ(appearance->getNumRenderPasses(), 1u);
      EXPECT_EQ(appearance->getRenderPass(0), pass);
    }
  }
  // Building the shapes must cause no message that mentions RenderShape, the prefix of the
  // complaints checked in the later tests.
  EXPECT_FALSE(m_log->contains("RenderShape")) << m_log->text();
}

TEST_F(RenderShapeTest, CompositeShapesHaveNoRenderPassAndAnUnattachedComponent) {
  const struct {
    const char* label;
    Maker make;
    RenderShape::Type type;
    std::vector<std::string> children;
  } rows[] = {
      {"arrow", makeArrow, RenderShape::TYPE_ARROW, {"A:Arrow Cylinder", "A:Arrow Cone"}},
      {"axes", makeAxes, RenderShape::TYPE_COORDINATE_AXES, {"A:X-Axis", "A:Y-Axis", "A:Z-Axis"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Ref<RenderShape> shape(row.make("A", RED, false));
    EXPECT_EQ(shape->getType(), row.type);
    EXPECT_EQ(shape->getRenderPass(), nullptr);
    ASSERT_NE(shape->getRenderComponent(), nullptr);
    // A composite has a render component, but it belongs to no world object. What is drawn comes
    // from the child shapes listed in the row.
    EXPECT_EQ(shape->getRenderComponent()->getWorldObject(), nullptr);
    // Comparing whole vectors checks the number, the names and the order of the children at once.
    // The order matters because the arrow tests fetch shaft and head by index.
    std::vector<std::string> children;
    for (unsigned int i = 0; i < shape->getWorldObject()->getNumChildren(); ++i)
      children.push_back(shape->getWorldObject()->getChild(i)->getName());
    EXPECT_EQ(children, row.children);
  }
  // The grid stands outside the table because only its type and its missing render pass are
  // checked, not its children.
  Ref<RenderShape> grid(makeGrid("G", RED, false));
  EXPECT_EQ(grid->getType(), RenderShape::TYPE_GRID);
  EXPECT_EQ(grid->getRenderPass(), nullptr);
}

TEST_F(RenderShapeTest, ShapesAreNotCopyable) {
  // Type traits are used because a line that really copied a shape would not compile, so it could
  // not stand in a test.
  EXPECT_FALSE(std::is_copy_constructible<RenderBox>::value);
  EXPECT_FALSE(std::is_copy_assignable<RenderBox>::value);
  EXPECT_FALSE(std::is_copy_constructible<RenderGrid>::value);
  EXPECT_FALSE(std::is_copy_constructible<RenderArrow>::value);
}

/// ((b - a) × (c - a)) · centroid of every triangle of a triangle list.
void expectOutwardTriangles(const std::vector<Vector3>& positions, const std::string& label) {
  // A size that is a multiple of three keeps i + 2 in range. The fatal check leaves only this
  // helper; the calling test carries on.
  ASSERT_EQ(positions.size() % 3, 0u) << label;
  for (size_t i = 0; i < positions.size(); i += 3) {
    const Vector3 &a = positions[i], &b = positions[i + 1], &c = positions[i + 2];
    const Vector3 centroid = (a + b + c) * (1.0f / 3.0f);
    // This works for convex shapes around the origin. For a = (-0.5, -0.5, 0.5), b = (0.5, -0.5,
    // 0.5) and c = (0.5, 0.5, 0.5) the cross product is (0, 0, 1) and the centroid's z is 0.5,
    // giving 0.5. Swapping b and c gives -0.5, and a triangle without area gives 0, so both fail.
    EXPECT_GT((b - a).crossProduct(c - a).dotProduct(centroid), 0.0f) << label << " triangle " << i / 3;
  }
}

TEST_F(RenderShapeTest, EveryTriangleIsCounterClockwiseFromOutside) {
  Ref<RenderShape> box(makeBox("Box", RED, false));
  Ref<RenderShape> cone(makeCone("Cone", RED, false));
  Ref<RenderShape> cylinder(makeCylinder("Cylinder", RED, false));
  Ref<RenderShape> sphere(makeSphere("Sphere", RED, false));
  // Only geometry 0 of each shape is a plain triangle list. The ends of the cone and cylinder are
  // fans, which need other indexing and have their own test.
  expectOutwardTriangles(readVector3s(shapeGeometry(*box, 0), 0), "box");
  expectOutwardTriangles(readVector3s(shapeGeometry(*cone, 0), 0), "cone side");
  expectOutwardTriangles(readVector3s(shapeGeometry(*cylinder, 0), 0), "cylinder side");
  expectOutwardTriangles(readVector3s(shapeGeometry(*sphere, 0), 0), "sphere");

  // Box: each face's normal is the face's outward axis, and its tangent lies in the face.
  const std::vector<Vector3> positions = readVector3s(shapeGeometry(*box, 0), 0);
  const std::vector<Vector3> normals = readVector3s(shapeGeometry(*box, 0), 1);
  const std::vector<Vector3> tangents = readVector3s(shapeGeometry(*box, 0), 2);
  for (size_t i = 0; i < positions.size(); ++i) {
    // The unit box reaches from -0.5 to 0.5, so the corner (0.5, 0.5, -0.5) with normal (1, 0, 0)
    // gives 0.5. An inward normal would give -0.5, and a normal along no axis would generally miss
    // the value.
    EXPECT_FLOAT_EQ(positions[i].dotProduct(normals[i]), 0.5f) << "vertex " << i;
    EXPECT_FLOAT_EQ(normals[i].dotProduct(tangents[i]), 0.0f) << "vertex " << i;
    EXPECT_FLOAT_EQ(std::fabs(positions[i].x), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(positions[i].y), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(positions[i].z), 0.5f);
  }
  // Cone: the apex carries the face normal, the rim normals point away from the axis.
  const std::vector<Vector3> side = readVector3s(shapeGeometry(*cone, 0), 0);
  const std::vector<Vector3> sideNormals = readVector3s(shapeGeometry(*cone, 0), 1);
  for (size_t i = 0; i < side.size(); i += 3) {
    // The first vertex of each side triangle is the apex, so the cross product of the two edges
    // leaving it, in winding order, is the outward face normal.
    const Vector3 face = (side[i + 1] - side[i]).crossProduct(side[i + 2] - side[i]).normalisedCopy();
    expectNear(sideNormals[i], face, "apex normal " + std::to_string(i / 3), 1e-4f);
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_NEAR(sideNormals[i + k].length(), 1.0f, 1e-5f);
      EXPECT_GT(sideNormals[i + k].dotProduct(Vector3(side[i + k].x, 0, side[i + k].z)), 0.0f);
      // A rim normal is the rim position with its y replaced by the face normal's y, brought to
      // length 1. With a rim radius of 1 and a face y of 0.7, the result is 0.7 / sqrt(1 + 0.49) ≈
      // 0.573.
      EXPECT_NEAR(sideNormals[i + k].y,
                  sideNormals[i].y / Vector3(side[i + k].x, sideNormals[i].y, side[i + k].z).length(), 1e-5f);
    }
  }
}

TEST_F(RenderShapeTest, FansFaceOutwardsAndClose) {
  Ref<RenderShape> cone(makeCone("Cone", RED, false));
  Ref<RenderShape> cylinder(makeCylinder("Cylinder", RED, false));
  // The indices follow the order given in kinds(): geometry 0 is the side, 1 the base and, for the
  // cylinder, 2 the top. The ends lie at half the unit height.
  const struct {
    const char* label;
    Geometry* geometry;
    float y;
  } fans[] = {{"cone base", shapeGeometry(*cone, 1), -0.5f},
              {"cylinder base", shapeGeometry(*cylinder, 1), -0.5f},
              {"cylinder top", shapeGeometry(*cylinder, 2), 0.5f}};
  for (const auto& fan : fans) {
    SCOPED_TRACE(fan.label);
    const std::vector<Vector3> positions = readVector3s(fan.geometry, 0);
    const std::vector<Vector3> normals = readVector3s(fan.geometry, 1);
    // The count must hold before index 31 is read.
    ASSERT_EQ(positions.size(), 32u);
    const Vector3 outward(0, fan.y > 0 ? 1.0f : -1.0f, 0);
    expectNear(positions[0], Vector3(0, fan.y, 0), "centre");
    expectNear(positions[31], positions[1], "the last rim vertex closes the fan");
    for (size_t i = 0; i < positions.size(); ++i) {
      expectNear(normals[i], outward, "normal " + std::to_string(i));
      EXPECT_FLOAT_EQ(positions[i].y, fan.y);
      // Vertex 0 is the centre, which lies on the axis and so has no rim radius to check.
      if (i > 0) {
        EXPECT_NEAR(Vector3(positions[i].x, 0, positions[i].z).length(), 1.0f, 1e-5f);
      }
    }
    // A fan's triangles are (0, i, i + 1), 30 of them here. The rim must run from +Z towards +X on
    // a top, as (0, 0, 1) × (1, 0, 0) = (0, 1, 0), and the other way round on a base.
    for (size_t i = 1; i + 1 < positions.size(); ++i) {
      const Vector3 normal = (positions[i] - positions[0]).crossProduct(positions[i + 1] - positions[0]);
      EXPECT_GT(normal.dotProduct(outward), 0.0f) << "fan triangle " << i;
    }
  }
}

/// Opens the sphere's texture-coordinate helpers.
class ProbeSphere : public RenderSphere {
 public:
  using RenderSphere::getUv;
  using RenderSphere::mendSeam;
};

TEST_F(RenderShapeTest, TheSphereIsAUnitSphereWithPositionNormalsAndASeamMendedTexture) {
  Ref<RenderShape> sphere(makeSphere("Sphere", RED, false));
  Geometry* geometry = shapeGeometry(*sphere, 0);
  const std::vector<Vector3> positions = readVector3s(geometry, 0);
  const std::vector<Vector3> normals = readVector3s(geometry, 1);
  const std::vector<Vector3> tangents = readVector3s(geometry, 2);
  const std::vector<Vector2> uvs = readVector2s(geometry, 3);
  ASSERT_EQ(positions.size(), 6144u);
  int poles = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    const Vector3& p = positions[i];
    // This check and the next are fatal so that a wrong sphere stops at its first bad vertex and
    // does not report thousands.
    ASSERT_NEAR(p.length(), 1.0f, 1e-5f) << i;
    ASSERT_EQ(normals[i], p) << i;
    // The tangent is perpendicular to the position and to the Y axis, and it is not normalised:
    // (1, 0, 0) gives (0, 0, -1), and the length shrinks towards the poles. At a pole both vectors
    // are parallel, so the result is zero.
    expectNear(tangents[i], p.crossProduct(Vector3(0, -1, 0)), "tangent");
    if (std::fabs(std::fabs(p.y) - 1.0f) < 1e-6f) {
      ++poles;
      EXPECT_EQ(tangents[i], Vector3::ZERO) << "pole tangent " << i;
    }
    EXPECT_GE(uvs[i].x, -0.5f);
    EXPECT_LE(uvs[i].x, 0.5f);
    EXPECT_GE(uvs[i].y, 0.0f);
    EXPECT_LE(uvs[i].y, 1.0f);
  }
  // Four octahedron faces meet at each of the two poles. Vertices are not shared between
  // triangles, so 2 × 4 = 8 of them lie on a pole.
  EXPECT_EQ(poles, 8) << "each octahedron face keeps one triangle at its pole";
  int seamTriangles = 0;
  // Three entries in a row form one triangle. Around the seam u jumps from 0.5 to -0.5, so an
  // unmended triangle with corners at 0.5 and -0.45 would span 0.95 of the texture.
  for (size_t i = 0; i < uvs.size(); i += 3) {
    float low = uvs[i].x, high = uvs[i].x;
    for (size_t k = 1; k < 3; ++k) {
      low = std::min(low, uvs[i + k].x);
      high = std::max(high, uvs[i + k].x);
    }
    // Half the texture at most: a triangle touching a pole spans a quarter turn around it.
    EXPECT_LE(high - low, 0.5f + 1e-5f) << "triangle " << i / 3 << " stretches across the texture";
    // This adds one for every corner at u = ±0.5, so a triangle with two such corners adds two.
    // Only a total above zero matters: it shows that the width check really met triangles at the
    // seam.
    for (size_t k = 0; k < 3; ++k) seamTriangles += std::fabs(std::fabs(uvs[i + k].x) - 0.5f) < 1e-6f;
  }
  EXPECT_GT(seamTriangles, 0);

  // A corner at u = 0.5 moves to -0.5 when another corner is negative, even if two corners have to
  // move. It stays where it is when the others are positive or, as in the last row, when one is
  // exactly 0. Only u is compared afterwards.
  const struct {
    Vector2 in[3];
    float out[3];
  } seams[] = {
      {{{0.5f, 0.2f}, {-0.45f, 0.2f}, {-0.4f, 0.3f}}, {-0.5f, -0.45f, -0.4f}},
      {{{0.45f, 0.2f}, {0.5f, 0.2f}, {0.4f, 0.3f}}, {0.45f, 0.5f, 0.4f}},
      {{{0.5f, 0.2f}, {0.5f, 0.4f}, {-0.4f, 0.3f}}, {-0.5f, -0.5f, -0.4f}},
      {{{0.0f, 0.0f}, {0.5f, 0.1f}, {0.45f, 0.1f}}, {0.0f, 0.5f, 0.45f}},
  };
  for (const auto& seam : seams) {
    // mendSeam changes the three corners in place, so each row is copied first. Both helpers are
    // called without a sphere object, and ProbeSphere is never built.
    Vector2 uv[3] = {seam.in[0], seam.in[1], seam.in[2]};
    ProbeSphere::mendSeam(uv);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(uv[k].x, seam.out[k]) << "corner " << k;
  }
  // v runs from 0 at +Y to 1 at -Y. At the poles only v is checked, as every u meets there.
  EXPECT_FLOAT_EQ(ProbeSphere::getUv(Vector3(0, 1, 0)).y, 0.0f);
  EXPECT_FLOAT_EQ(ProbeSphere::getUv(Vector3(0, -1, 0)).y, 1.0f);
  EXPECT_FLOAT_EQ(ProbeSphere::getUv(Vector3(1, 0, 0)).x, 0.25f);
}

TEST_F(RenderShapeTest, SizesScaleTheGeometryObjectOnly) {
  Ref<RenderBox> box(new RenderBox("Box", Vector3(2, 1, 0.5f), RED, false));
  expectNear(geometryObject(*box)->getTransform().getScale(), Vector3(2, 1, 0.5f), "box scale");
  EXPECT_EQ(box->getDimensions(), Vector3(2, 1, 0.5f));
  // The box is 2 wide, yet its vertices stay at ±0.5: the size lies wholly in the geometry
  // object's scale, 0.5 × 2 = 1 on each side. Resizing therefore need not touch the vertex buffer.
  for (const Vector3& p : readVector3s(shapeGeometry(*box, 0), 0)) EXPECT_FLOAT_EQ(std::fabs(p.x), 0.5f);
  box->setDimensions(Vector3(3, 3, 3));
  expectNear(geometryObject(*box)->getTransform().getScale(), Vector3(3, 3, 3), "box resized");

  // The arguments are height 2 and radius 0.5, so the radius scales x and z and the height scales
  // y. This cone is held by a plain pointer and released by hand further down.
  auto* cone = new RenderCone("Cone", 2.0f, 0.5f, RED, false);
  expectNear(geometryObject(*cone)->getTransform().getScale(), Vector3(0.5f, 2, 0.5f), "cone scale");
  // The cone is centred on its root, so tip and base lie half the height away, at y = 1 and y =
  // -1.
  expectNear(cone->getTipPosition(), Vector3(0, 1, 0), "tip");
  expectNear(cone->getBasePosition(), Vector3(0, -1, 0), "base");
  common::Transform moved;
  moved.setPosition(Vector3(1, 2, 3));
  cone->getWorldObject()->setTransform(moved);
  // The root now stands at (1, 2, 3), and the tip's offset of 1 along Y makes its y 3. The offset
  // uses the height but not the geometry object's raw vertices.
  expectNear(cone->getTipPosition(), Vector3(1, 3, 3), "tip follows the root");
  cone->setRadius(0.25f);
  expectNear(geometryObject(*cone)->getTransform().getScale(), Vector3(0.25f, 2, 0.25f), "cone radius");
  // Setting one size must leave the other alone; the scale above shows the same for y.
  EXPECT_FLOAT_EQ(cone->getHeight(), 2.0f);
  cone->removeReference();

  Ref<RenderCylinder> cylinder(new RenderCylinder("Cylinder", 3.0f, 0.2f, RED, false));
  expectNear(geometryObject(*cylinder)->getTransform().getScale(), Vector3(0.2f, 3, 0.2f), "cylinder scale");
  cylinder->setHeight(1.0f);
  expectNear(geometryObject(*cylinder)->getTransform().getScale(), Vector3(0.2f, 1, 0.2f), "cylinder height");

  Ref<RenderSphere> sphere(new RenderSphere("Sphere", 0.3f, RED, false));
  expectNear(geometryObject(*sphere)->getTransform().getScale(), Vector3(0.3f, 0.3f, 0.3f), "sphere scale");
  sphere->setRadius(2.0f);
  EXPECT_FLOAT_EQ(sphere->getRadius(), 2.0f);
  expectNear(geometryObject(*sphere)->getTransform().getScale(), Vector3(2, 2, 2), "sphere radius");
}

TEST_F(RenderShapeTest, AnArrowPlacesItsShaftAndHeadByItsHeightAndRadius) {
  Ref<RenderArrow> arrow(new RenderArrow("Arrow", 1.0f, 0.1f, RED, false));
  // Shaft and head are told apart by their index. Each is the root of a shape of its own, with its
  // geometry object as child 0, so positions are read from the root and scales from that child.
  WorldObject* shaft = arrow->getWorldObject()->getChild(0);
  WorldObject* head = arrow->getWorldObject()->getChild(1);
  // The unit cylinder and cone are centred, so a shaft placed at h / 2 runs from 0 to h. The head
  // is 0.3 h tall and sits at 1.15 h, so it runs from h to 1.3 h. For h = 2 the head starts at 2
  // and ends at 2.6: the height given to an arrow is that of its shaft.
  auto expectParts = [&](float h, float r, const std::string& what) {
    expectNear(shaft->getTransform().getPosition(), Vector3(0, 0.5f * h, 0), what + ": shaft position");
    expectNear(shaft->getChild(0)->getTransform().getScale(), Vector3(r, h, r), what + ": shaft scale");
    expectNear(head->getTransform().getPosition(), Vector3(0, 1.15f * h, 0), what + ": head position");
    expectNear(head->getChild(0)->getTransform().getScale(), Vector3(1.3f * r, 0.3f * h, 1.3f * r),
               what + ": head scale");
  };
  expectParts(1.0f, 0.1f, "built");
  // A new height must move and stretch both parts while their radii stay. The radius is changed
  // afterwards on the same arrow, to show that the height of 2 is kept too.
  arrow->setHeight(2.0f);
  EXPECT_FLOAT_EQ(arrow->getHeight(), 2.0f);
  expectParts(2.0f, 0.1f, "setHeight(2)");
  arrow->setRadius(0.2f);
  EXPECT_FLOAT_EQ(arrow->getRadius(), 0.2f);
  expectParts(2.0f, 0.2f, "setRadius(0.2)");
}

TEST_F(RenderShapeTest, ColoursReachTheRenderPassesOfEachKind) {
  // The expected colours for untouched channels are read from a fresh pass, so the test does not
  // depend on what the defaults are.
  const Vector4 untouched = RenderPass("Default").getAmbientColor();
  const Vector4 noEmission = RenderPass("Default").getEmissiveColor();
  // The flags record how the kinds differ. The box sets its ambient colour only when built, the
  // ray and rectangle also on setColor, and the cone, cylinder and sphere not at all. Only the ray
  // sets an emissive colour.
  const struct {
    const char* label;
    Maker make;
    bool ambientAtConstruction, ambientOnSet, emissive;
  } rows[] = {
      {"box", makeBox, true, false, false},
      {"cone", makeCone, false, false, false},
      {"cylinder", makeCylinder, false, false, false},
      {"sphere", makeSphere, false, false, false},
      {"ray", makeRay, true, true, true},
      {"rectangle", makeRectangle, true, true, false},
  };
  // These fractions are exact in binary, so plain equality is enough. The two colours differ in
  // all four channels, which exposes a channel that was not updated.
  const Vector4 first(0.25f, 0.5f, 0.75f, 1.0f);
  const Vector4 second(0.5f, 0.125f, 0.0f, 0.5f);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Ref<RenderShape> shape(row.make("C", first, false));
    RenderPass* pass = shape->getRenderPass();
    EXPECT_EQ(pass->getDiffuseColor(), first);
    EXPECT_EQ(pass->getAmbientColor(), row.ambientAtConstruction ? first : untouched);
    EXPECT_EQ(pass->getEmissiveColor(), row.emissive ? first : noEmission);
    shape->setColor(second);
    EXPECT_EQ(pass->getDiffuseColor(), second);
    // For the box this picks first: after setColor the diffuse colour is second, but the ambient
    // colour is still the one given at construction.
    EXPECT_EQ(pass->getAmbientColor(), row.ambientOnSet ? second : row.ambientAtConstruction ? first : untouched);
    EXPECT_EQ(pass->getEmissiveColor(), row.emissive ? second : noEmission);
  }
  Ref<RenderArrow> arrow(new RenderArrow("Arrow", 1.0f, 0.1f, first, false));
  arrow->setColor(second);
  // The arrow has no render pass of its own, so its colour is looked up where it takes effect: in
  // the geometry object under the root of each part.
  WorldObject* shaftObject = arrow->getWorldObject()->getChild(0)->getChild(0);
  WorldObject* headObject = arrow->getWorldObject()->getChild(1)->getChild(0);
  for (WorldObject* part : {shaftObject, headObject}) {
    // The cast relies on the type asked for, since getComponent returns the base type.
    auto* component = static_cast<RenderComponent*>(part->getComponent(Component::TYPE_RENDER));
    EXPECT_EQ(component->getGeometrySet(0)->getGeometry(0)->getCurrentAppearance()->getRenderPass(0)->getDiffuseColor(),
              second)
        << part->getName();
  }
}

TEST_F(RenderShapeTest, TheBlendFlagMakesAlphaBlendedPassesExceptOnTheRectangle) {
  const RenderPass defaults("Default");
  // The rectangle takes the flag but does not act on it, so its pass must match the default with
  // the flag on as well.
  const struct {
    const char* label;
    Maker make;
    bool blends;
  } rows[] = {{"box", makeBox, true},       {"cone", makeCone, true}, {"cylinder", makeCylinder, true},
              {"sphere", makeSphere, true}, {"ray", makeRay, true},   {"rectangle", makeRectangle, false}};
  for (const auto& row : rows) {
    for (bool flag : {false, true}) {
      SCOPED_TRACE(std::string(row.label) + (flag ? " blended" : " opaque"));
      Ref<RenderShape> shape(row.make("B", RED, flag));
      RenderPass* pass = shape->getRenderPass();
      const bool blended = flag && row.blends;
      EXPECT_EQ(pass->getSourceBlendFactor(),
                blended ? RenderPass::BLEND_FACTOR_SOURCE_ALPHA : defaults.getSourceBlendFactor());
      EXPECT_EQ(pass->getDestBlendFactor(),
                blended ? RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA : defaults.getDestBlendFactor());
      // A blended pass tests depth but must not write it; otherwise a see-through surface would
      // hide things behind it that are drawn later.
      EXPECT_EQ(pass->isDepthWriteEnabled(), blended ? false : defaults.isDepthWriteEnabled());
    }
  }
}

TEST_F(RenderShapeTest, TextureDataGoesOnTheRenderPassAndCompositesLogAndIgnoreIt) {
  RenderManager* manager = m_world->getRenderManager();
  Ref<TextureData> data(manager->createTextureData("Label", TextureData::TEXTURE_USAGE_DYNAMIC));
  Ref<RenderShape> box(makeBox("Box", RED, false));
  box->addTextureData(*data);
  RenderPass* pass = box->getRenderPass();
  ASSERT_EQ(pass->getNumTextureStates(), 1u);
  TextureState* state = pass->getTextureState(0);
  // The texture state takes its name from the texture data and not from the box.
  EXPECT_EQ(std::string(state->getName()), "Label");
  EXPECT_EQ(state->getTextureType(), TextureState::TEXTURE_TYPE_2D);
  ASSERT_EQ(state->getNumTextureDatas(), 1u);
  EXPECT_EQ(state->getTextureData(0), data.get());

  for (Maker make : {Maker(makeArrow), Maker(makeAxes), Maker(makeGrid)}) {
    Ref<RenderShape> composite(make("Composite", RED, false));
    // The count is compared around the call to show that a composite keeps no reference to the
    // texture data it turns away.
    const int before = data->getReferenceCount();
    composite->addTextureData(*data);
    EXPECT_EQ(data->getReferenceCount(), before) << composite->getName();
  }
  EXPECT_TRUE(
      m_log->contains("RenderShape 'Composite': a shape without a render pass takes no texture; 'Label' "
                      "ignored."))
      << m_log->text();
}

TEST_F(RenderShapeTest, TheRootOutlivesTheShapeInItsParentWithoutLeaks) {
  auto* parent = new WorldObject("Parent");
  RenderShape* box = makeBox("Box", RED, false);
  parent->addChild(box->getWorldObject());
  RenderComponent* component = box->getRenderComponent();
  // A reference of our own keeps the component pointer valid for the checks after the shape has
  // let go of it.
  component->addReference();
  // The shape drops its references here. Its root survives because the parent took one in
  // addChild, and with the root live the geometry object and its component.
  box->removeReference();
  ASSERT_EQ(parent->getNumChildren(), 1u);
  WorldObject* root = parent->getChild(0);
  EXPECT_EQ(std::string(root->getName()), "Box");
  EXPECT_EQ(root->getChild(0)->getComponent(Component::TYPE_RENDER), component);
  // A higher count would mean that the shape left a reference behind; a lower one that the tree
  // lost its hold.
  EXPECT_EQ(component->getReferenceCount(), 2) << "ours and the geometry object's";
  component->removeReference();
  parent->removeReference();
}

TEST_F(RenderShapeTest, WithoutRenderObjectsAShapeLogsAndGoesOnWithItsObjects) {
  // A world whose renderer has no back end makes no render objects.
  m_world.reset();
  // The old world is already gone at this point. make_unique builds the new world before the
  // assignment frees the old one, so without the reset above two worlds would exist for a moment.
  m_world =
      std::make_unique<WorldManager>("NoBackEnd", Renderer::RENDER_IMPL_NONE, false, AudioManager::IMPLEMENTATION_NONE);
  // Blending is switched on so that the constructor also goes through its blend settings without a
  // render pass.
  Ref<RenderShape> box(makeBox("Late", RED, true));
  EXPECT_EQ(box->getRenderComponent(), nullptr);
  EXPECT_EQ(box->getRenderPass(), nullptr);
  EXPECT_TRUE(m_log->contains("RenderShape 'Late': the render manager made no render component 'Late'."))
      << m_log->text();
  EXPECT_TRUE(m_log->contains("RenderShape 'Late': the render manager made no render pass 'Late:RenderPass'."));
  EXPECT_TRUE(m_log->contains("RenderShape 'Late': the render manager made no vertex buffer 'Late:Geometry'."));
  // The object tree does not depend on the renderer: root and geometry object exist with their
  // usual names, only nothing is attached to draw.
  ASSERT_EQ(box->getWorldObject()->getNumChildren(), 1u);
  EXPECT_EQ(std::string(box->getWorldObject()->getChild(0)->getName()), "Late:BoxWorldObject");
  // No result is checked here; the call must simply get through without a render pass. The arrow
  // below does the same by way of its two parts.
  box->setColor(BLUE);
  Ref<RenderShape> arrow(makeArrow("LateArrow", RED, false));
  arrow->setColor(BLUE);

  // No world at all.
  m_world.reset();
  // With no world there is one message for the whole shape instead of one for each object that
  // could not be made. The box and the arrow are still held here, so they are released after their
  // world has gone.
  Ref<RenderShape> orphan(makeSphere("Orphan", RED, false));
  EXPECT_EQ(orphan->getRenderComponent(), nullptr);
  EXPECT_TRUE(
      m_log->contains("RenderShape 'Orphan': there is no default world manager with a render manager; the "
                      "shape has no render objects."))
      << m_log->text();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
