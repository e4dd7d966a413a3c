// GeometryTest - attribute arrays, vertex buffers, geometry, geometry sets, render and light components over the
// back end that draws nothing: tables, checks, bounds, bits and dumps; test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::BoundingBox;
using common::Vector2;
using common::Vector3;
using common::Vector4;
using testing::LogCapture;

/// Opens what the tests read: pending bits and the protected bounds operations.
template <class Element>
class Probe : public Element {
 public:
  using Element::Element;
  using Element::getUpdateFlags;
};
// The using lines re-declare protected members of Geometry in a public section, which is all it
// takes to let a test call them. The constructors come down through Probe, so a probe is built
// with the same arguments as a Geometry.
class ProbeGeometry : public Probe<Geometry> {
 public:
  using Probe<Geometry>::Probe;
  using Geometry::isBoundsDirty;
  using Geometry::setBoundsDirty;
};
// calculateBounds is opened here so that a test can choose the force argument itself and see the
// return value, which tells whether a new box was worked out.
class ProbeGeometrySet : public Probe<GeometrySet> {
 public:
  using Probe<GeometrySet>::Probe;
  using GeometrySet::calculateBounds;
};
// Derives from RenderComponent directly instead of through Probe, with the same effect: pending
// bits become readable. The manager's factory returns plain components, so tests that read bits
// create this type with new.
class ProbeRenderComponent : public RenderComponent {
 public:
  using RenderComponent::getUpdateFlags;
  using RenderComponent::RenderComponent;
};

class GeometryTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so no test sees another's world. The world is a
  // fixture member and the Refs are locals of the test body, so the elements lose the test's
  // references before the world is destroyed.
  void SetUp() override {
    m_world = std::make_unique<WorldManager>("GeometryTest", Renderer::RENDER_IMPL_NULL, false,
                                             AudioManager::IMPLEMENTATION_NONE);
  }
  // Read from the world on each call, so the pointer is good only while m_world is alive. Tests
  // use it when an element has to come from a factory and carry its manager.
  RenderManager* manager() const { return m_world->getRenderManager(); }

  /// A vertex buffer with one position array of the given points.
  static VertexBuffer* positions(std::initializer_list<Vector3> points) {
    // The caller receives the creation reference and is expected to hand it to a Ref, which takes
    // it over without adding one.
    auto* buffer = new VertexBuffer;
    auto* array = new AttributeArray(static_cast<unsigned>(points.size()), 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
    unsigned int i = 0;
    for (const Vector3& point : points) array->set(i++, point);
    // 0xFFFFFFFF as the index means append. The buffer takes its own reference here, so the
    // creation reference can go on the next line; dropping it before this call would destroy the
    // array.
    buffer->addAttributeArray(array, 0xFFFFFFFF);
    array->removeReference();
    return buffer;
  }

  std::unique_ptr<WorldManager> m_world;
};

// Attribute arrays.

TEST_F(GeometryTest, ElementWritesStartAtTheElementAndStopAtTheEnd) {
  // Three elements of two floats give six floats, and element i starts at float 2 * i. The offsets
  // checked below follow from this.
  AttributeArray array(3, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  const float zeros[6] = {0, 0, 0, 0, 0, 0};
  // A write of all three elements gives every float a known value. The flag is then cleared so
  // that the next check sees the bits of one write alone.
  array.set(0, 3, zeros);
  array.clearChangedFlag();
  // The range is measured in floats of the vector passed, not in components of the array: 2 + 3 =
  // 5 is within 6. The write therefore runs over from element 1 into the first float of element 2.
  array.set(1, Vector3(7, 8, 9));  // three floats from float 2 on: they fit
  const float* data = array.getData();
  EXPECT_EQ((std::vector<float>(data, data + 6)), (std::vector<float>{0, 0, 7, 8, 9, 0}));
  EXPECT_EQ(array.getChangedFlag(), 3u);

  array.clearChangedFlag();
  // Element 2 starts at float 4, and 4 + 4 = 8 exceeds 6. The write is dropped whole; the two
  // floats that would have fitted are not stored either.
  array.set(2, Vector4(1, 2, 3, 4));  // would pass the end: nothing written, bits raised all the same
  EXPECT_EQ((std::vector<float>(data, data + 6)), (std::vector<float>{0, 0, 7, 8, 9, 0}));
  EXPECT_EQ(array.getChangedFlag(), 3u);

  Vector4 untouched(5, 5, 5, 5);
  // Reads follow the same range rule as writes. A read that would pass the end leaves the caller's
  // vector as it was, so a caller who needs a defined result must initialise it first.
  array.get(2, untouched);
  EXPECT_EQ(untouched, Vector4(5, 5, 5, 5));
  Vector2 read;
  // Reads floats 2 and 3, the exact width of one element, and finds the first two values of the
  // three-float write above.
  array.get(1, read);
  EXPECT_EQ(read, Vector2(7, 8));

  const float block[4] = {1, 2, 3, 4};
  // Block writes are checked by element: 2 + 2 = 4 exceeds 3. data[4] is the first float of
  // element 2 and would now be 1 had the fitting half been stored.
  array.set(2, 2, block);  // elements 2 and 3 of 3: refused
  EXPECT_EQ(data[4], 9.0f);
  // 1 + 2 = 3 equals the element count, the largest range accepted. It fills floats 2 to 5, up to
  // the last one.
  array.set(1, 2, block);
  float out[4] = {};
  array.get(1, 2, out);
  EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(GeometryTest, FillingInPlaceIsAWriteOfTheWholeArray) {
  AttributeArray array(2, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  // Floats stored through this pointer pass through no method that could raise a bit. That is why
  // the flag is checked before the loop: handing out the pointer already has to count as the
  // change.
  float* data = array.getWritableData();
  EXPECT_EQ(data, array.getData()) << "the array's own floats, not a staging copy";
  EXPECT_EQ(array.getChangedFlag(), 3u) << "flagged as set flags";
  for (unsigned i = 0; i < array.getNumFloats(); ++i) data[i] = static_cast<float>(i);
  // With three components, element 1 covers floats 3 to 5, and each float was filled with its own
  // index.
  Vector3 second;
  array.get(1, second);
  EXPECT_EQ(second, Vector3(3, 4, 5));
}

TEST_F(GeometryTest, LargeArraysMadeAndDroppedOnManyThreadsKeepTheirOwnFloats) {
  // Large enough that dropped arrays hand their storage on to the next of their size.
  const unsigned ELEMENTS[] = {20000, 30000};
  // Each thread fills two arrays, keeps them alive together, then checks them. The vector of
  // arrays dies at the end of each round, so storage is given back and asked for again while the
  // other threads do the same.
  std::vector<std::thread> threads;
  // One counter per thread, so the threads write to different ints and need no lock. The counters
  // are read only after the joins.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // t is captured by value because the loop outside goes on changing its own t while the
      // threads run. The rest is captured by reference and lives until after the joins.
      for (int round = 0; round < 50; ++round) {
        std::vector<std::unique_ptr<AttributeArray>> arrays;
        for (unsigned elements : ELEMENTS) {
          arrays.push_back(std::make_unique<AttributeArray>(elements, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
          // round stays below 50, so the values of the threads do not overlap: thread 0 writes 0
          // to 49, thread 1 writes 100 to 149, and so on up to 349. A float written by another
          // thread is therefore recognised as foreign, and these whole numbers are exact as
          // floats.
          std::fill_n(arrays.back()->getWritableData(), arrays.back()->getNumFloats(), float(t * 100 + round));
        }
        // Gives the other threads a chance to allocate and fill between this thread's writes and
        // its check, the moment at which shared storage would show.
        std::this_thread::yield();
        // A stride of 997 samples the array instead of reading all of it: 61 of the 60000 floats
        // in the smaller array and 91 of the 90000 in the larger.
        for (const auto& array : arrays)
          for (unsigned i = 0; i < array->getNumFloats(); i += 997)
            if (array->getData()[i] != float(t * 100 + round)) ++mismatches[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0)) << "no two live arrays share storage";
  // The source is a temporary that is destroyed at the end of this statement, while the copy lives
  // on and is assigned to below.
  AttributeArray copy(*std::make_unique<AttributeArray>(20000, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL));
  // The shape changes but the float count does not: 20000 * 3 and 30000 * 2 are both 60000. The
  // assignment thus meets a large block of equal size, again from a temporary source.
  copy = AttributeArray(30000, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  EXPECT_EQ(copy.getNumFloats(), 60000u);
}

TEST_F(GeometryTest, AttributeNamesGiveVertexElementsOfTheirWidth) {
  // width is the number of floats the vertex element takes from each array element; 0 means that
  // the name gives no vertex element.
  struct Case {
    AttributeArray::AttributeName name;
    unsigned components, width;
  };
  // The two position rows show a fixed width: a fourth component is carried in the array but not
  // used. The texture coordinate rows show the opposite, a width that follows the component count
  // from 2 to 4. The first and last rows are enum values that name no attribute and give 0.
  const Case cases[] = {
      {AttributeArray::ATTRIBUTE_NAME_NONE, 3, 0},
      {AttributeArray::ATTRIBUTE_NAME_POSITION, 3, 3},
      {AttributeArray::ATTRIBUTE_NAME_POSITION, 4, 3},
      {AttributeArray::ATTRIBUTE_NAME_BLEND_WEIGHT, 1, 1},
      {AttributeArray::ATTRIBUTE_NAME_NORMAL, 3, 3},
      {AttributeArray::ATTRIBUTE_NAME_DIFFUSE_COLOR, 4, 4},
      {AttributeArray::ATTRIBUTE_NAME_SPECULAR_COLOR, 4, 4},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 2, 2},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 3, 3},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 4, 4},
      {AttributeArray::ATTRIBUTE_NAME_BINORMAL, 3, 3},
      {AttributeArray::ATTRIBUTE_NAME_TANGENT, 3, 3},
      {AttributeArray::NUM_ATTRIBUTE_NAMES, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttributeArray::getElementWidth(c.name, c.components), c.width)
        << "name " << c.name << ", " << c.components << " components";
}

TEST_F(GeometryTest, VertexBufferHoldsItsArraysAndFlagsItsChanges) {
  // The arrays are held by plain pointers so that the test owns exactly one reference on each and
  // can read the buffer's share from the counts.
  Ref<VertexBuffer> buffer(new VertexBuffer);
  auto* first = new AttributeArray(1, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* second = new AttributeArray(1, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  buffer->addAttributeArray(second, 0xFFFFFFFF);
  // Index 0 inserts in front, so the array added last comes first and the normals move to index 1.
  buffer->addAttributeArray(first, 0);
  EXPECT_EQ(buffer->getChangedFlag(), 1u);
  EXPECT_EQ(buffer->getAttributeArray(0), first);
  EXPECT_EQ(first->getReferenceCount(), 2u);
  // Cleared so that the removal shows its own bit: adding raised 1, removing raises 2.
  buffer->clearChangedFlag();
  // The buffer gives up its reference, which leaves the test's single one. The array stays valid
  // for the count check that follows.
  buffer->removeAttributeArrayAtIndex(0);
  EXPECT_EQ(buffer->getChangedFlag(), 2u);
  EXPECT_EQ(first->getReferenceCount(), 1u);
  buffer->removeAllAttributeArrays();
  EXPECT_EQ(buffer->getNumAttributeArrays(), 0u);
  // Both arrays have left the buffer by now, so these calls drop the last references and destroy
  // them.
  first->removeReference();
  second->removeReference();
}

// Geometry.

TEST_F(GeometryTest, DefaultGeometryIsUnknownWithoutAppearanceAndPrintsSo) {
  // Placed before the print call, since the capture has to be in place when the text is written.
  LogCapture log;
  Ref<ProbeGeometry> geometry(new ProbeGeometry);
  EXPECT_EQ(geometry->getName(), "");
  EXPECT_EQ(geometry->getPrimitiveType(), Geometry::PRIMITIVE_TYPE_UNKNOWN);
  // All bits set stands for no current appearance. The dump prints it as the plain unsigned number
  // 4294967295.
  EXPECT_EQ(geometry->getCurrentAppearanceIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(geometry->getVertexBuffer(), nullptr);
  EXPECT_TRUE(geometry->getUpdateFlags()[Geometry::GEOMETRY_UPDATE_FLAG_CREATED]);
  geometry->print();
  // Field lines are indented by 16 spaces, twice the 8 of the heading. The expected text is one
  // unbroken string, so the order of these fields is checked along with their values.
  const std::string l(16, ' ');
  EXPECT_TRUE(log.contains("        Geometry:\n" + l + "primitiveType: PRIMITIVE_TYPE_UNKNOWN\n" + l +
                           "boundsDirty: false\n" + l + "numIndices: 0\n" + l + "currentAppearanceIndex: 4294967295\n"))
      << log.text();
}

TEST_F(GeometryTest, PrimitiveTypesHaveTheirPrintedNames) {
  // The order must match the enum, since the loop uses the type's value as the index. A new
  // primitive type needs a name here too, because the loop bound comes from the enum and would
  // otherwise run past this table.
  const char* const names[] = {"PRIMITIVE_TYPE_POINTS",         "PRIMITIVE_TYPE_LINES",
                               "PRIMITIVE_TYPE_LINE_STRIP",     "PRIMITIVE_TYPE_TRIANGLES",
                               "PRIMITIVE_TYPE_TRIANGLE_STRIP", "PRIMITIVE_TYPE_TRIANGLE_FAN",
                               "PRIMITIVE_TYPE_NATIVE"};
  for (int type = 0; type < Geometry::NUM_PRIMITIVE_TYPES; ++type)
    EXPECT_STREQ(Geometry::getPrimitiveTypeName(static_cast<Geometry::PrimitiveType>(type)), names[type]);
  // UNKNOWN is checked by itself because it is not among the values the loop runs through.
  EXPECT_STREQ(Geometry::getPrimitiveTypeName(Geometry::PRIMITIVE_TYPE_UNKNOWN), "PRIMITIVE_TYPE_UNKNOWN");
}

TEST_F(GeometryTest, IndexWritesOutOfRangeAreDroppedButStillFlagged) {
  Ref<ProbeGeometry> geometry(new ProbeGeometry("Strip", Geometry::PRIMITIVE_TYPE_TRIANGLE_STRIP));
  geometry->createIndexBuffer(3);
  const unsigned int values[3] = {4, 5, 6};
  // 0 + 3 equals the buffer's size, so the whole range is accepted and the values read back
  // unchanged.
  geometry->setIndices(0, 3, values);
  unsigned int out[3] = {};
  geometry->getIndices(0, 3, out);
  EXPECT_EQ((std::vector<unsigned>(out, out + 3)), (std::vector<unsigned>{4, 5, 6}));

  m_world.get();  // not live: the bits stay pending and readable
  const unsigned int other[3] = {7, 8, 9};
  // 1 + 3 = 4 exceeds the 3 indices. Positions 1 and 2 would have had room, yet position 1 keeps
  // its 5, so a range is stored whole or not at all.
  geometry->setIndices(1, 3, other);
  EXPECT_EQ(geometry->getIndex(1), 5u) << "first + count passes the end: nothing written";
  EXPECT_TRUE(geometry->getUpdateFlags()[Geometry::GEOMETRY_UPDATE_FLAG_INDICES]);
  geometry->setIndex(3, 1);
  // Positions run from 0 to 2. Reading position 3 gives 0, which a caller cannot tell from a
  // stored index of 0.
  EXPECT_EQ(geometry->getIndex(3), 0u);
  // A second call replaces the buffer's size instead of adding to it: 2 indices, not 5.
  geometry->createIndexBuffer(2);
  EXPECT_EQ(geometry->getNumIndices(), 2u);
}

TEST_F(GeometryTest, VertexDataIsCheckedAgainstTheVertexCount) {
  // Each row describes one triangle geometry with three positions and varies one property that can
  // make its data unusable.
  struct Case {
    const char* what;
    unsigned normals, normalComponents, positionComponents;
    std::vector<unsigned> indices;
    std::string fault;  // a part of the fault text; "" when drawable
  };
  // Three vertices allow the indices 0 to 2, so 3 is the first bad value, reported with its place
  // in the index buffer. The narrow rows compare an array's components with the width
  // getElementWidth gives for its name. An empty index list is accepted.
  const Case cases[] = {
      {"fit", 3, 3, 3, {0, 1, 2}, ""},
      {"no indices", 3, 3, 3, {}, ""},
      {"index at the vertex count", 3, 3, 3, {0, 1, 3}, "index 2 is 3 for 3 vertices"},
      {"short normals", 2, 3, 3, {0, 1, 2}, "attribute array 1 has 2 elements for 3 vertices"},
      {"narrow normals", 3, 2, 3, {}, "attribute array 1 has 2 components for an element of 3"},
      {"narrow positions", 3, 3, 2, {}, "attribute array 0 has 2 components for an element of 3"},
  };
  for (const Case& c : cases) {
    Ref<Geometry> geometry(new Geometry("Checked", Geometry::PRIMITIVE_TYPE_TRIANGLES));
    Ref<VertexBuffer> buffer(new VertexBuffer);
    Ref<AttributeArray> position(new AttributeArray(3, c.positionComponents, AttributeArray::ATTRIBUTE_NAME_POSITION));
    Ref<AttributeArray> normal(
        new AttributeArray(c.normals, c.normalComponents, AttributeArray::ATTRIBUTE_NAME_NORMAL));
    // The order of these two calls gives the array numbers in the expected texts: positions are
    // array 0, normals array 1.
    buffer->addAttributeArray(position.get(), 0xFFFFFFFF);
    buffer->addAttributeArray(normal.get(), 0xFFFFFFFF);
    geometry->setVertexBuffer(buffer.get());
    geometry->createIndexBuffer(static_cast<unsigned>(c.indices.size()));
    // For an empty list the count is 0, and the pointer from data() must then not be read.
    geometry->setIndices(0, static_cast<unsigned>(c.indices.size()), c.indices.data());
    const std::string fault = geometry->checkVertexData();
    // The empty case needs its own branch: searching for an empty string succeeds in every text,
    // so find would accept a fault where none is expected.
    if (c.fault.empty())
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
  }
}

TEST_F(GeometryTest, SetBoundsCoverEveryPositionAndAreRecomputedOnlyWhenDirtyOrForced) {
  Ref<VertexBuffer> first(positions({{1, 2, 3}, {-1, 0, 5}}));
  Ref<VertexBuffer> second(positions({{0, -4, 0}}));
  Ref<ProbeGeometry> a(new ProbeGeometry("A", Geometry::PRIMITIVE_TYPE_POINTS));
  Ref<ProbeGeometry> b(new ProbeGeometry("B", Geometry::PRIMITIVE_TYPE_POINTS));
  // Has no vertex buffer, which shows that a geometry without positions is passed over and does
  // not pull the box towards the origin or fail the call.
  Ref<ProbeGeometry> bare(new ProbeGeometry("Bare", Geometry::PRIMITIVE_TYPE_POINTS));
  a->setVertexBuffer(first.get());
  b->setVertexBuffer(second.get());
  Ref<ProbeGeometrySet> set(new ProbeGeometrySet("Set"));
  for (Geometry* geometry :
       {static_cast<Geometry*>(a.get()), static_cast<Geometry*>(b.get()), static_cast<Geometry*>(bare.get())})
    set->addGeometry(geometry, 0xFFFFFFFF);

  // Lies far from all the points, so a merge of old and new would show up as a maximum of 101.
  BoundingBox box(Vector3(100, 100, 100), Vector3(101, 101, 101));
  EXPECT_FALSE(set->calculateBounds(false, box)) << "nothing dirty, not forced";
  EXPECT_EQ(box, BoundingBox(Vector3(100, 100, 100), Vector3(101, 101, 101)));
  // One dirty geometry is enough to measure the whole set again. B is not marked, yet its point
  // supplies the minimum y of -4; A supplies x from -1 to 1, the maximum y of 2 and the maximum z
  // of 5.
  a->setBoundsDirty(true);
  EXPECT_TRUE(set->calculateBounds(false, box));
  EXPECT_EQ(box, BoundingBox(Vector3(-1, -4, 0), Vector3(1, 2, 5))) << "the old box is not merged in";
  EXPECT_FALSE(a->isBoundsDirty());
  BoundingBox again;
  // The call above cleared A's mark, so nothing is left to do. The result is false and the box
  // passed in stays as it was, here empty.
  EXPECT_FALSE(set->calculateBounds(false, again));
  EXPECT_TRUE(again.isEmpty());
  EXPECT_TRUE(set->calculateBounds(true, again));
  EXPECT_EQ(again, box);

  Ref<ProbeGeometrySet> empty(new ProbeGeometrySet("Empty"));
  // A forced call on a set without geometries still reports true. The variable held the previous
  // box, so finding it empty proves that it was overwritten.
  EXPECT_TRUE(empty->calculateBounds(true, again));
  EXPECT_TRUE(again.isEmpty());
}

TEST_F(GeometryTest, FactoriesOfTheBaseBackEndMakeThePlainElements) {
  // The factories hand over the creation reference, as new does, so the result goes straight into
  // a Ref.
  Ref<VertexBuffer> buffer(manager()->createVertexBuffer());
  ASSERT_NE(buffer, nullptr);
  Ref<Geometry> geometry(manager()->createGeometry("Made", Geometry::PRIMITIVE_TYPE_LINES, buffer.get()));
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getVertexBuffer(), buffer.get());
  // One reference belongs to the test and one to the geometry, which took its own when the factory
  // attached the buffer.
  EXPECT_EQ(buffer->getReferenceCount(), 2u);
  Ref<GeometrySet> set(manager()->createGeometrySet("MadeSet"));
  EXPECT_EQ(set->getName(), "MadeSet");
  Ref<LightComponent> light(manager()->createLightComponent("Lamp", LightComponent::LIGHT_TYPE_POINT));
  EXPECT_EQ(light->getManager(), manager());
  EXPECT_EQ(light->getType(), Component::TYPE_LIGHT);
}

// Render components.

TEST_F(GeometryTest, NewRenderComponentHasTheDefaults) {
  // Made by the factory with its default technique, then read before anything is set, so that each
  // value below is the one a new component starts with.
  Ref<RenderComponent> component(manager()->createRenderComponent("Crate", RenderTechnique::TYPE_DEFAULT, true));
  EXPECT_EQ(component->getType(), Component::TYPE_RENDER);
  EXPECT_TRUE(component->isVisible());
  EXPECT_EQ(component->getNumGeometrySets(), 0u);
  EXPECT_EQ(component->getCurrentGeometrySetIndex(), 0u);
  EXPECT_EQ(component->getHighlightColor(), Vector4::BLUE());
  EXPECT_EQ(component->getHighlightDiffuse(), Vector4::ZERO());
  EXPECT_FLOAT_EQ(component->getHighlightWidth(), 0.00015f);
  EXPECT_FALSE(component->isCollidable());
  EXPECT_FALSE(component->isRenderedInHudEnabled());
  EXPECT_TRUE(component->isUsingSceneGraph());
  // The current index is 0, but with no sets even 0 lies beyond the end. The call reports false
  // and leaves the caller's box alone.
  BoundingBox box(Vector3(1, 1, 1), Vector3(2, 2, 2));
  EXPECT_FALSE(component->getLocalBounds(box));
  EXPECT_EQ(box, BoundingBox(Vector3(1, 1, 1), Vector3(2, 2, 2)));
}

TEST_F(GeometryTest, HighlightsAreSwitchedOnBeforeTheyCanBeSwitchedOff) {
  Ref<ProbeRenderComponent> component(new ProbeRenderComponent("Crate"));
  // Switching off a highlight that was not on is no change, so no bit is raised and no update is
  // queued for it.
  component->setHighlighted("Highlight/Glow", false);
  EXPECT_FALSE(component->getUpdateFlags()[RenderComponent::RENDER_UPDATE_FLAG_HIGHLIGHT]);
  // A null name asks whether the component has a highlight at all, whatever its name.
  EXPECT_FALSE(component->isHighlighted(nullptr));
  component->setHighlighted("Highlight/Glow", true);
  EXPECT_TRUE(component->isHighlighted("Highlight/Glow"));
  EXPECT_TRUE(component->isHighlighted(nullptr));
  component->setHighlighted("Highlight/Glow", false);
  EXPECT_TRUE(component->getUpdateFlags()[RenderComponent::RENDER_UPDATE_FLAG_HIGHLIGHT]);
  EXPECT_FALSE(component->isHighlighted("Highlight/Glow"));
  EXPECT_FALSE(component->isHighlighted(nullptr));
}

TEST_F(GeometryTest, SetListChangesRaiseTheirBitsOnlyForHeldSets) {
  Ref<ProbeRenderComponent> component(new ProbeRenderComponent("Crate"));
  Ref<GeometrySet> held(new GeometrySet("Held"));
  Ref<GeometrySet> stranger(new GeometrySet("Stranger"));
  component->addGeometrySet(held.get(), RenderComponent::APPEND);
  EXPECT_TRUE(component->getUpdateFlags()[RenderComponent::RENDER_UPDATE_FLAG_GEOMETRY_SET_ADDED]);
  // One reference is the test's, the other the component's, so a set stays alive in the component
  // after its creator lets go.
  EXPECT_EQ(held->getReferenceCount(), 2u);
  // Removing a set the component does not hold must leave the removed bit down; otherwise an
  // update would be due for a list that did not change.
  component->removeGeometrySet(stranger.get());
  EXPECT_FALSE(component->getUpdateFlags()[RenderComponent::RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED]);
  EXPECT_TRUE(component->isBoundsDirty());
  // Only now does the bit go up, and the component's reference goes with it, back to the count of
  // 1.
  component->removeGeometrySet(held.get());
  EXPECT_TRUE(component->getUpdateFlags()[RenderComponent::RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED]);
  EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST_F(GeometryTest, BoundsComeFromTheCurrentSetAndAnIndexBeyondTheSetsMeansNone) {
  // The two boxes differ in every coordinate, so each result shows which set was measured.
  Ref<VertexBuffer> small(positions({{0, 0, 0}, {1, 1, 1}}));
  Ref<VertexBuffer> large(positions({{-5, -5, -5}, {5, 5, 5}}));
  Ref<Geometry> a(manager()->createGeometry("A", Geometry::PRIMITIVE_TYPE_POINTS, small.get()));
  Ref<Geometry> b(manager()->createGeometry("B", Geometry::PRIMITIVE_TYPE_POINTS, large.get()));
  Ref<GeometrySet> setA(new GeometrySet("SetA"));
  Ref<GeometrySet> setB(new GeometrySet("SetB"));
  setA->addGeometry(a.get(), 0xFFFFFFFF);
  setB->addGeometry(b.get(), 0xFFFFFFFF);
  Ref<RenderComponent> component(new RenderComponent("Crate"));
  component->addGeometrySet(setA.get(), RenderComponent::APPEND);
  component->addGeometrySet(setB.get(), RenderComponent::APPEND);

  BoundingBox box;
  EXPECT_TRUE(component->getLocalBounds(box));
  EXPECT_EQ(box, BoundingBox(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  // Changing the index is enough to get the other set's box; the test marks nothing dirty in
  // between.
  component->setCurrentGeometrySetIndex(1);
  EXPECT_TRUE(component->getLocalBounds(box));
  EXPECT_EQ(box, BoundingBox(Vector3(-5, -5, -5), Vector3(5, 5, 5)));
  // With two sets the valid indices are 0 and 1. Index 2 is accepted by the setter and simply
  // selects nothing, so the bounds call returns false and does not touch its argument.
  component->setCurrentGeometrySetIndex(2);
  BoundingBox untouched(Vector3(7, 7, 7), Vector3(8, 8, 8));
  EXPECT_FALSE(component->getLocalBounds(untouched));
  EXPECT_EQ(untouched, BoundingBox(Vector3(7, 7, 7), Vector3(8, 8, 8)));
}

TEST_F(GeometryTest, TheCurrentSetMayChangeOnOneThreadWhileAnotherMeasuresIt) {
  Ref<VertexBuffer> small(positions({{0, 0, 0}, {1, 1, 1}}));
  Ref<VertexBuffer> large(positions({{-5, -5, -5}, {5, 5, 5}}));
  Ref<Geometry> a(manager()->createGeometry("A", Geometry::PRIMITIVE_TYPE_POINTS, small.get()));
  Ref<Geometry> b(manager()->createGeometry("B", Geometry::PRIMITIVE_TYPE_POINTS, large.get()));
  Ref<GeometrySet> setA(new GeometrySet("SetA"));
  Ref<GeometrySet> setB(new GeometrySet("SetB"));
  setA->addGeometry(a.get(), 0xFFFFFFFF);
  setB->addGeometry(b.get(), 0xFFFFFFFF);
  // Both sets are in place before the second thread starts. From then on the index is the one
  // thing that changes.
  Ref<RenderComponent> component(new RenderComponent("Crate"));
  component->addGeometrySet(setA.get(), RenderComponent::APPEND);
  component->addGeometrySet(setB.get(), RenderComponent::APPEND);

  // The index alternates between 0 and 1, both valid, so each measurement on the other thread must
  // find a set.
  std::thread chooser([&] {
    for (unsigned i = 0; i < 2000; ++i) component->setCurrentGeometrySetIndex(i % 2);
  });
  const BoundingBox boxA(Vector3(0, 0, 0), Vector3(1, 1, 1));
  const BoundingBox boxB(Vector3(-5, -5, -5), Vector3(5, 5, 5));
  for (int i = 0; i < 2000; ++i) {
    BoundingBox box;
    ASSERT_TRUE(component->getLocalBounds(box));
    // Which box comes back depends on timing and either is right. What must not appear is a
    // mixture, such as the minimum of one set with the maximum of the other.
    ASSERT_TRUE(box == boxA || box == boxB);
  }
  // The thread uses the component by reference, so it has to end before the Refs of this test are
  // released.
  chooser.join();
}

TEST_F(GeometryTest, CloneSharesTheSetsAndTheCurrentIndexButNoLooks) {
  Ref<GeometrySet> first(new GeometrySet("First"));
  Ref<GeometrySet> second(new GeometrySet("Second"));
  Ref<RenderComponent> original(manager()->createRenderComponent("Crate", RenderTechnique::TYPE_DEFAULT, true));
  original->addGeometrySet(first.get(), RenderComponent::APPEND);
  original->addGeometrySet(second.get(), RenderComponent::APPEND);
  // This and the setters below move the state away from what a new component has. Only then does a
  // default value in the copy show that the setting was left behind, not copied.
  original->setCurrentGeometrySetIndex(1);
  original->setVisible(false);
  original->setHighlighted("Highlight/Glow", true);
  original->setCollidable(true);
  original->setRenderedInHudEnabled(true);

  // The clone returns a more general pointer, hence the cast, and its reference passes to the Ref.
  // The first argument is put before the original's name with a colon between; the second decides
  // whether the sets are taken over.
  Ref<RenderComponent> copy(static_cast<RenderComponent*>(original->clone("Copy", true)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "Copy:Crate");
  ASSERT_EQ(copy->getNumGeometrySets(), 2u);
  // The pointers are the same, so a set is shared and not duplicated: a change made to it through
  // one component is seen through the other.
  EXPECT_EQ(copy->getGeometrySet(0), first.get());
  EXPECT_EQ(copy->getGeometrySet(1), second.get());
  EXPECT_EQ(copy->getCurrentGeometrySetIndex(), 1u);
  EXPECT_TRUE(copy->isVisible());
  EXPECT_FALSE(copy->isHighlighted(nullptr));
  EXPECT_FALSE(copy->isCollidable());
  EXPECT_FALSE(copy->isRenderedInHudEnabled());
  EXPECT_TRUE(copy->isUsingSceneGraph());
  EXPECT_EQ(copy->getManager(), manager());

  // Without a prefix the name is taken over unchanged, with no leading colon. With false as the
  // second argument the copy has no sets.
  Ref<RenderComponent> bare(static_cast<RenderComponent*>(original->clone(nullptr, false)));
  EXPECT_EQ(bare->getName(), "Crate");
  EXPECT_EQ(bare->getNumGeometrySets(), 0u);
}

TEST_F(GeometryTest, DepthBiasReachesEveryPassOfEveryAppearanceOfEveryGeometry) {
  Ref<GeometrySet> set(new GeometrySet("Set"));
  Ref<RenderComponent> component(new RenderComponent("Decal"));
  // Keeps a reference on each pass so that all eight (2 geometries * 2 appearances * 2 passes) can
  // be read at the end without walking the tree again.
  std::vector<Ref<RenderPass>> passes;
  for (int g = 0; g < 2; ++g) {
    // This Ref and the appearance's end with their loop pass, so the element lives on through the
    // reference of whatever it was added to.
    Ref<Geometry> geometry(new Geometry("G", Geometry::PRIMITIVE_TYPE_TRIANGLES));
    for (int a = 0; a < 2; ++a) {
      Ref<Appearance> appearance(new Appearance("Look"));
      for (int p = 0; p < 2; ++p) {
        passes.emplace_back(new RenderPass("Pass"));
        appearance->addRenderPass(passes.back().get(), 0xFFFFFFFF);
      }
      geometry->addAppearance(appearance.get(), 0xFFFFFFFF);
    }
    set->addGeometry(geometry.get(), 0xFFFFFFFF);
  }
  component->addGeometrySet(set.get(), RenderComponent::APPEND);
  // Called after the tree is complete, since the value is written into the passes that can be
  // reached at that moment. 3.5 is exact in binary, which permits the plain comparison below.
  component->setPassDepthBias(3.5f);
  for (const auto& pass : passes) EXPECT_EQ(pass->getConstantDepthBias(), 3.5f);
}

TEST_F(GeometryTest, RenderComponentPrintsItsFlags) {
  LogCapture log;
  Ref<RenderComponent> component(new RenderComponent("Crate", RenderTechnique::TYPE_DEFAULT, true));
  // The component has no sets at all, so the dump shows the index as it was stored, neither
  // limited nor reset.
  component->setCurrentGeometrySetIndex(2);
  component->print();
  const std::string l(10, ' ');
  EXPECT_TRUE(log.contains("  RenderComponent:\n" + l + "isCollidable: false\n" + l + "useSceneGraph: true\n" + l +
                           "currentGeometrySetIndex: 2\n" + l + "isRenderedInHudEnabled: false\n"))
      << log.text();
}

// Lights.

TEST_F(GeometryTest, NewLightHasTheDefaultsAndPrintsThem) {
  LogCapture log;
  Ref<LightComponent> light(new LightComponent("Sun", LightComponent::LIGHT_TYPE_SPOTLIGHT));
  // Exact comparison is right for these floats: they are stored constants, not results of a
  // calculation.
  EXPECT_EQ(light->getDiffuseColor(), Vector4(1, 1, 1, 1));
  EXPECT_EQ(light->getSpecularColor(), Vector4(0, 0, 0, 1));
  EXPECT_EQ(light->getAmbientColor(), Vector4(0, 0, 0, 0));
  EXPECT_EQ(light->getDirection(), Vector3(0, 0, -1));
  EXPECT_EQ(light->getAttenuationRange(), 100000.0f);
  EXPECT_EQ(light->getConstantAttenuation(), 1.0f);
  EXPECT_EQ(light->getLinearAttenuation(), 0.0f);
  EXPECT_EQ(light->getQuadraticAttenuation(), 0.0f);
  EXPECT_EQ(light->getSpotlightInnerAngle(), 30.0f);
  EXPECT_EQ(light->getSpotlightOuterAngle(), 40.0f);
  EXPECT_EQ(light->getSpotlightFalloff(), 1.0f);
  EXPECT_EQ(light->getSpotlightPower(), 1.0f);
  EXPECT_TRUE(light->isVisible());
  EXPECT_FALSE(light->isVisualizationEnabled());
  // Moves the flag off its default before the dump, so the printed true must come from the light's
  // state.
  light->setVisualizationEnabled(true);
  EXPECT_TRUE(light->isVisualizationEnabled());
  light->print();
  const std::string l(10, ' ');
  EXPECT_TRUE(log.contains("  LightComponent:\n" + l + "lightType: LIGHT_TYPE_SPOTLIGHT\n")) << log.text();
  // Checked apart from the heading above, so the lines printed between the type and the last three
  // may change without breaking this test.
  EXPECT_TRUE(log.contains(l + "spotlightPower: 1\n" + l + "isVisible: true\n" + l + "isVisualizationEnabled: true\n"))
      << log.text();
}

TEST_F(GeometryTest, LightTypesHaveTheirPrintedNames) {
  // Indexed by the enum's value, so the order has to match and a new light type needs its name
  // added here.
  const char* const names[] = {"LIGHT_TYPE_AMBIENT", "LIGHT_TYPE_DIRECTIONAL", "LIGHT_TYPE_POINT",
                               "LIGHT_TYPE_SPOTLIGHT"};
  for (int type = 0; type < LightComponent::NUM_LIGHT_TYPES; ++type)
    EXPECT_STREQ(LightComponent::getLightTypeName(static_cast<LightComponent::LightType>(type)), names[type]);
  // The count itself is not a type and gives an empty string, unlike primitive types, where an
  // unknown value has a printed name.
  EXPECT_STREQ(LightComponent::getLightTypeName(LightComponent::NUM_LIGHT_TYPES), "");
}

}  // namespace
}  // namespace engine
}  // namespace orvane
