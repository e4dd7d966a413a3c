// CollisionShapeTest - shape values, hulls and meshes from buffers and render components, filter presets; test thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionCone.h"
#include "Engine/Collision/CollisionCylinder.h"
#include "Engine/Collision/CollisionHull.h"
#include "Engine/Collision/CollisionMesh.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/CollisionSphere.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using testing::LogCapture;
using testing::Ref;
using Filter = CollisionComponent::FilterInfo;

// Checks the values held by collision shapes, how hulls and meshes take their data from a render
// component or a buffer, and which filter presets collide. RenderFixture builds geometry sets of
// chosen sizes, and the hull and mesh tests then compare the shape's buffer with the fixture's and
// count the warnings logged. This text is the warning counted, one for each geometry passed over.
// The log keeps growing within a test, so later counts include earlier ones.
const char* const EXTRA = "Ignoring extra geometry in RenderComponent.";

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t countOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

/// A render component with the given number of triangle geometries in each set; geometry g of set
/// s has a buffer of its own and the indices 0..5.
class RenderFixture {
 public:
  // The sizes are given per set: {0, 2} makes an empty first set and a second with two geometries,
  // so buffers[0] then belongs to the second set.
  explicit RenderFixture(std::vector<unsigned> geometriesPerSet) : component(new RenderComponent("Rendered")) {
    for (unsigned s = 0; s < geometriesPerSet.size(); ++s) {
      Ref<GeometrySet> set(new GeometrySet(("Set" + std::to_string(s)).c_str()));
      for (unsigned g = 0; g < geometriesPerSet[s]; ++g) {
        Ref<VertexBuffer> buffer(new VertexBuffer);
        Ref<AttributeArray> positions(new AttributeArray(6, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
        buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
        Ref<Geometry> geometry(new Geometry("Geometry", Geometry::PRIMITIVE_TYPE_TRIANGLES));
        geometry->setVertexBuffer(buffer.get());
        geometry->createIndexBuffer(6);
        const unsigned int indices[6] = {0, 1, 2, 3, 4, 5};
        geometry->setIndices(0, 6, indices);
        // The raw pointer is noted while the local reference still holds the buffer; once that has
        // been moved into keptBuffers below, it must not be read.
        buffers.push_back(buffer.get());
        set->addGeometry(geometry.get(), 0xFFFFFFFF);
        // Moving comes last because the set needs the geometry first.
        geometries.push_back(std::move(geometry));
        keptBuffers.push_back(std::move(buffer));
      }
      // Done for an empty set as well, which is how a component with nothing in its first set
      // comes about.
      component->addGeometrySet(set.get(), RenderComponent::APPEND);
    }
  }
  // Declared first so that it is built before the component and destroyed after all the render
  // objects.
  testing::CollisionWorld world;  // render elements need a world
  Ref<RenderComponent> component;
  // Plain pointers for comparing by index; keptBuffers holds the references that keep them valid.
  std::vector<VertexBuffer*> buffers;
  std::vector<Ref<Geometry>> geometries;
  std::vector<Ref<VertexBuffer>> keptBuffers;
};

TEST(CollisionShape, EachKindCarriesItsTypeAndValues) {
  Ref<CollisionRay> ray(new CollisionRay(2.5f));
  Ref<CollisionCone> cone(new CollisionCone(2.0f, 0.5f));
  // Made without arguments, so the height of 1 and radius of 0.5 expected below are the defaults.
  Ref<CollisionCylinder> cylinder(new CollisionCylinder);
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 2, 3)));
  Ref<CollisionSphere> sphere(new CollisionSphere(0.75f));
  EXPECT_EQ(ray->getType(), CollisionShape::TYPE_RAY);
  EXPECT_EQ(ray->getLength(), 2.5f);
  EXPECT_EQ(cone->getType(), CollisionShape::TYPE_CONE);
  EXPECT_EQ(cone->getHeight(), 2.0f);
  EXPECT_EQ(cone->getRadius(), 0.5f);
  EXPECT_EQ(cylinder->getType(), CollisionShape::TYPE_CYLINDER);
  EXPECT_EQ(cylinder->getHeight(), 1.0f);
  EXPECT_EQ(cylinder->getRadius(), 0.5f);
  EXPECT_EQ(box->getType(), CollisionShape::TYPE_BOX);
  EXPECT_EQ(box->getDimensions(), Vector3(1, 2, 3));
  EXPECT_EQ(sphere->getType(), CollisionShape::TYPE_SPHERE);
  EXPECT_EQ(sphere->getRadius(), 0.75f);
}

TEST(CollisionShape, RenderComponentGivesItsFirstGeometryAndWarnsOfTheRest) {
  RenderFixture three({3});
  LogCapture log(common::Log::ENTRY_TYPE_WARNING);
  Ref<CollisionHull> hull(new CollisionHull(*three.component));
  EXPECT_EQ(hull->getType(), CollisionShape::TYPE_HULL);
  EXPECT_EQ(hull->getVertexBuffer(), three.buffers[0]);
  // Three geometries, of which the first is used, leave two warnings.
  EXPECT_EQ(countOf(log.text(), EXTRA), 2u);

  Ref<CollisionMesh> mesh(new CollisionMesh(*three.component));
  EXPECT_EQ(mesh->getVertexBuffer(), three.buffers[0]);
  // Stops the test on a wrong count, since the next check reads six indices through a raw pointer.
  ASSERT_EQ(mesh->getNumIndices(), 6u);
  EXPECT_EQ(std::vector<unsigned>(mesh->getIndices(), mesh->getIndices() + 6),
            (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  // The mesh passes over the same two geometries, so 2 + 2 = 4 entries are now in the log.
  EXPECT_EQ(countOf(log.text(), EXTRA), 4u);
}

TEST(CollisionShape, EmptyFirstSetGivesNoBufferEvenWithLaterGeometry) {
  RenderFixture laterOnly({0, 2});
  LogCapture log(common::Log::ENTRY_TYPE_WARNING);
  Ref<CollisionMesh> mesh(new CollisionMesh(*laterOnly.component));
  // The search for a buffer does not go on to the second set: its two geometries count as extra
  // and give two warnings, though nothing was taken.
  EXPECT_EQ(mesh->getVertexBuffer(), nullptr);
  EXPECT_EQ(mesh->getNumIndices(), 0u);
  EXPECT_EQ(countOf(log.text(), EXTRA), 2u);
  // The hull, unlike the mesh before it, fails a check when it gets no buffer, so the recorder
  // must be in place before it is built.
  testing::RecordedChecks checks;
  Ref<CollisionHull> hull(new CollisionHull(*laterOnly.component));
  EXPECT_EQ(hull->getVertexBuffer(), nullptr);
  EXPECT_EQ(countOf(log.text(), EXTRA), 4u);
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
  EXPECT_EQ(checks.messages, std::vector<std::string>{"Failed to get VertexBuffer."});
#endif
}

TEST(CollisionShape, MeshCopiesAllItsIndicesOrNone) {
  // On the stack and declared before the meshes, so it is destroyed after they have let go of it.
  VertexBuffer buffer;
  // Descending, so that a mesh that numbered its vertices itself instead of copying would be
  // noticed.
  const int indices[6] = {5, 4, 3, 2, 1, 0};
  Ref<CollisionMesh> six(new CollisionMesh(buffer, 6, indices));
  ASSERT_EQ(six->getNumIndices(), 6u);
  EXPECT_EQ(std::vector<unsigned>(six->getIndices(), six->getIndices() + 6), (std::vector<unsigned>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(six->getVertexBuffer(), &buffer);

  // A count of zero allows a null source, and the mesh then answers null for its indices.
  Ref<CollisionMesh> none(new CollisionMesh(buffer, 0, nullptr));
  EXPECT_EQ(none->getNumIndices(), 0u);
  EXPECT_EQ(none->getIndices(), nullptr);
}

TEST(FilterInfo, PresetsCollideByTheirTable) {
  struct Case {
    const char* name;
    // A reference member bound to a temporary in this brace initialisation keeps it alive as long
    // as the table, which the "all-NONE" row needs.
    const Filter& a;
    const Filter& b;
    bool collide;
  };
  // The results fit a two-way mask test, each side's first value against the other's second. WORLD
  // (1, 0xFFFF) and SELECTABLE (1, 0xFFFE) miss because 1 & 0xFFFE is 0. SELECTABLE and SELECTOR
  // (2, 0xFFFD) meet because 1 & 0xFFFD is 1 and 2 & 0xFFFE is 2.
  const Case cases[] = {
      {"WORLD-WORLD", Filter::WORLD(), Filter::WORLD(), true},
      {"WORLD-SELECTOR", Filter::WORLD(), Filter::SELECTOR(), true},
      {"SELECTABLE-SELECTOR", Filter::SELECTABLE(), Filter::SELECTOR(), true},
      {"WORLD-SELECTABLE", Filter::WORLD(), Filter::SELECTABLE(), false},
      {"SELECTABLE-SELECTABLE", Filter::SELECTABLE(), Filter::SELECTABLE(), false},
      {"SELECTOR-SELECTOR", Filter::SELECTOR(), Filter::SELECTOR(), false},
      {"WORLD-NONE", Filter::WORLD(), Filter::NONE(), false},
      {"SELECTABLE-NONE", Filter::SELECTABLE(), Filter::NONE(), false},
      {"SELECTOR-NONE", Filter::SELECTOR(), Filter::NONE(), false},
      {"NONE-NONE", Filter::NONE(), Filter::NONE(), false},
      {"all-NONE", Filter(0xFFFF, 0xFFFF), Filter::NONE(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.collidesWith(c.b), c.collide) << c.name;
    // The answer must not depend on which side is asked.
    EXPECT_EQ(c.b.collidesWith(c.a), c.collide) << c.name << " reversed";
  }
  EXPECT_EQ(Filter::WORLD(), Filter(1, 0xFFFF));
  EXPECT_EQ(Filter::SELECTABLE(), Filter(1, 0xFFFE));
  EXPECT_EQ(Filter::SELECTOR(), Filter(2, 0xFFFD));
  // Compares addresses: repeated calls give the same object, so a reference to the preset can be
  // kept.
  EXPECT_EQ(&Filter::WORLD(), &Filter::WORLD());
  // A zero in either value is enough to rule out collisions.
  EXPECT_FALSE(Filter(1, 0).isCollidable());
  EXPECT_FALSE(Filter(0, 1).isCollidable());
  EXPECT_TRUE(Filter::WORLD().isCollidable());
}

}  // namespace
}  // namespace engine
}  // namespace orvane
