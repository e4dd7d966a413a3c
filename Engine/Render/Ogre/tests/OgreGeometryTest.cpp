// OgreGeometryTest - geometry, render components and lights of a threaded OGRE world drawn into a window and read
// back: meshes, entities, nodes, lights, deferred destruction; test thread, render thread and a loader thread.
#include <Ogre.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Ogre/OgreAppearance.h"
#include "Engine/Render/Ogre/OgreGeometry.h"
#include "Engine/Render/Ogre/OgreLightComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Transform;
using common::Vector3;
using common::Vector4;
using testing::LogCapture;

// The sides are in the ratio 4:3, and both are even, so the view's centre lines fall between
// pixels and halves and quarters are whole counts: 96 * 72 / 2 = 3456 and 96 * 72 / 4 = 1728.
const int WIDTH = 96;
const int HEIGHT = 72;

using testing::Pixels;
using testing::Rgb;

/// One threaded OGRE world for the whole suite (OGRE starts once per process); a window of our own
/// with a camera at the origin looking down -Z onto a black background, drawn on request.
class OgreGeometryTest : public ::testing::Test {
 protected:
  // Without DISPLAY it returns early and leaves the static pointers null, which SetUp reads as the
  // sign to skip. The window is made on the render thread, where the tests also do their other
  // direct OGRE object work.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("OgreGeometryTest");
    s_world = s_fixture->world();
    s_ogre = s_fixture->ogre();
    onRenderThread([] {
      s_window = testing::createPixelWindow(s_ogre, "OgreGeometryTest", WIDTH, HEIGHT);
    });
  }

  // Clears s_world together with the fixture that supplied it, because SetUp takes a non-null
  // s_world to mean the suite can run.
  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    // Each object leaves the world before the test gives up its own reference, so the pointer
    // passed to removeWorldObject is still backed by that reference.
    for (WorldObject* object : m_objects) {
      s_world->removeWorldObject(object);
      object->removeReference();
    }
    m_objects.clear();
    // The render thread gets time to drop what belonged to the removed objects while the log
    // capture is still in place, and before the next test looks at the shared scene.
    waitForFrames();
    m_log.reset();
  }

  // Callers capture locals by reference and read them right after the call, so this must not
  // return before the function has run on the render thread.
  static void onRenderThread(std::function<void()> function) {
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), function);
  }

  // Makes two empty round trips to the render thread, so that work put off during the first still
  // has a second one to run in.
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }

  RenderManager* manager() const { return s_world->getRenderManager(); }
  Ogre::SceneManager* scene() const { return s_ogre->getSceneManager(); }

  /// Draws the window once (after the pending component updates) and reads it, top row first.
  Pixels draw() { return testing::drawWindow(s_world->getRenderManager()->getRenderer(), s_window); }

  /// A geometry of the given positions, with one diffuse colour for all and optional indices.
  Geometry* colouredGeometry(const char* name, Geometry::PrimitiveType type, const std::vector<Vector3>& points,
                             const Vector4& colour, const std::vector<unsigned>& indices = {}) {
    // Each Ref takes over the creation reference and drops it on return. From then on the geometry
    // has to keep the buffer alive, and the buffer its arrays.
    Ref<VertexBuffer> buffer(manager()->createVertexBuffer());
    const auto count = static_cast<unsigned>(points.size());
    Ref<AttributeArray> positions(new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
    Ref<AttributeArray> colours(new AttributeArray(count, 4, AttributeArray::ATTRIBUTE_NAME_DIFFUSE_COLOR));
    // Every vertex gets the same colour, so interpolation across a triangle cannot change it and
    // the pixel tests can use plain thresholds.
    for (unsigned i = 0; i < count; ++i) {
      positions->set(i, points[i]);
      colours->set(i, colour);
    }
    buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
    buffer->addAttributeArray(colours.get(), 0xFFFFFFFF);
    Geometry* geometry = manager()->createGeometry(name, type, buffer.get());
    // With no indices there is no index buffer and the vertices are used in their given order, as
    // the strip and fan cases need.
    if (!indices.empty()) {
      // The index buffer is created at its full size first; setIndices then fills it from position
      // 0.
      geometry->createIndexBuffer(static_cast<unsigned>(indices.size()));
      geometry->setIndices(0, static_cast<unsigned>(indices.size()), indices.data());
    }
    return geometry;
  }

  /// A set of the given geometries; the set holds them.
  GeometrySet* set(const char* name, std::initializer_list<Geometry*> geometries) {
    GeometrySet* set = manager()->createGeometrySet(name);
    for (Geometry* geometry : geometries) {
      set->addGeometry(geometry, 0xFFFFFFFF);
      // Hands the caller's creation reference over to the set. A raw pointer a test keeps is good
      // only as long as the set lives, and a test that needs the geometry beyond this call for
      // itself must take its own reference beforehand.
      geometry->removeReference();
    }
    return set;
  }

  /// A scene-graph render component on a new world object in the world; the object is removed at tear-down.
  OgreRenderComponent* show(const char* name, std::initializer_list<GeometrySet*> sets) {
    // The sets go in before the component joins the world, so the render thread meets a component
    // that already has them all.
    RenderComponent* component = manager()->createRenderComponent(name, RenderTechnique::TYPE_DEFAULT, true);
    for (GeometrySet* each : sets) {
      component->addGeometrySet(each, RenderComponent::APPEND);
      each->removeReference();
    }
    addToWorld(name, component);
    // The returned pointer is borrowed: addToWorld has given the reference to the world object,
    // which m_objects keeps until tear-down.
    return dynamic_cast<OgreRenderComponent*>(component);
  }

  // Takes over the caller's reference to the component and passes it to a new object. Transform
  // and component are set before the object enters the world, so it is never seen there half
  // built. The object's own creation reference stays with m_objects.
  void addToWorld(const char* name, Component* component, const Transform& transform = Transform()) {
    auto* object = new WorldObject(name);
    object->setTransform(transform);
    object->addComponent(component);
    component->removeReference();
    s_world->addWorldObject(object);
    m_objects.push_back(object);
  }

  /// A full-view quad at depth z in one colour.
  Geometry* screenQuad(const char* name, const Vector4& colour, float z = -1.0f) {
    // At depth 1 the corners at 20 reach far beyond the edges of the view, so every pixel is
    // covered. The two triangles share the diagonal from corner 0 to corner 2 and run
    // counter-clockwise as seen from the camera, which makes them front faces for OGRE's default
    // culling.
    return colouredGeometry(name, Geometry::PRIMITIVE_TYPE_TRIANGLES,
                            {{-20, -20, z}, {20, -20, z}, {20, 20, z}, {-20, 20, z}}, colour, {0, 1, 2, 0, 2, 3});
  }

  // Only the fixture is owned here; s_world and s_ogre are taken from it and go when it is
  // deleted.
  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  static OgreRenderer* s_ogre;
  static Ogre::RenderWindow* s_window;
  std::unique_ptr<LogCapture> m_log;
  // Holds one reference for each object in the world that this test put there through addToWorld.
  // TearDown removes and releases each entry, so an object must be listed once at most.
  std::vector<WorldObject*> m_objects;
};

orvane::testing::OgreTestWorld* OgreGeometryTest::s_fixture = nullptr;
WorldManager* OgreGeometryTest::s_world = nullptr;
OgreRenderer* OgreGeometryTest::s_ogre = nullptr;
Ogre::RenderWindow* OgreGeometryTest::s_window = nullptr;

// The limits leave a wide gap between a strong and a weak channel, so a blended or half-lit pixel
// such as (128, 128, 0) counts as none of the colours.
bool isRed(const Rgb& p) { return p.r > 200 && p.g < 50 && p.b < 50; }
bool isGreen(const Rgb& p) { return p.r < 50 && p.g > 200 && p.b < 50; }
bool isBlue(const Rgb& p) { return p.r < 50 && p.g < 50 && p.b > 200; }
bool isBlack(const Rgb& p) { return p.r < 20 && p.g < 20 && p.b < 20; }
// Walks the global mesh manager, so it counts the meshes of the whole process and not just those
// of one component. Call it on the render thread, where meshes are built and dropped.
size_t meshCount() {
  size_t count = 0;
  for (auto meshes = Ogre::MeshManager::getSingleton().getResourceIterator(); meshes.hasMoreElements();
       meshes.moveNext())
    ++count;
  return count;
}
// The sum runs from 0 to 765. A test for more than 600 therefore asks for over 200 per channel on
// average, close to full white.
int brightness(const Rgb& p) { return p.r + p.g + p.b; }

// Tables.

TEST(OgreGeometryTables, PrimitiveTypesBecomeOgreOperations) {
  struct Case {
    int type;
    Ogre::RenderOperation::OperationType operation;
  };
  // The last two rows have no matching OGRE operation and are expected to fall back to a point
  // list.
  const Case cases[] = {
      {Geometry::PRIMITIVE_TYPE_POINTS, Ogre::RenderOperation::OT_POINT_LIST},
      {Geometry::PRIMITIVE_TYPE_LINES, Ogre::RenderOperation::OT_LINE_LIST},
      {Geometry::PRIMITIVE_TYPE_LINE_STRIP, Ogre::RenderOperation::OT_LINE_STRIP},
      {Geometry::PRIMITIVE_TYPE_TRIANGLES, Ogre::RenderOperation::OT_TRIANGLE_LIST},
      {Geometry::PRIMITIVE_TYPE_TRIANGLE_STRIP, Ogre::RenderOperation::OT_TRIANGLE_STRIP},
      {Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, Ogre::RenderOperation::OT_TRIANGLE_FAN},
      {Geometry::PRIMITIVE_TYPE_NATIVE, Ogre::RenderOperation::OT_POINT_LIST},
      {Geometry::PRIMITIVE_TYPE_UNKNOWN, Ogre::RenderOperation::OT_POINT_LIST},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OgreGeometry::getOgreOperationType(static_cast<Geometry::PrimitiveType>(c.type)), c.operation)
        << "type " << c.type;
}

TEST(OgreGeometryTables, AttributeNamesBecomeVertexElements) {
  struct Case {
    AttributeArray::AttributeName name;
    unsigned components;
    bool element;
    Ogre::VertexElementType type;
    Ogre::VertexElementSemantic semantic;
  };
  // For texture coordinates the component count alone picks the type: 2, 3 and 4 components give
  // FLOAT2, FLOAT3 and FLOAT4. Colours are expected as four floats and not as one packed value.
  const Case cases[] = {
      {AttributeArray::ATTRIBUTE_NAME_NONE, 3, false, Ogre::VET_FLOAT1, Ogre::VES_POSITION},
      {AttributeArray::ATTRIBUTE_NAME_POSITION, 3, true, Ogre::VET_FLOAT3, Ogre::VES_POSITION},
      {AttributeArray::ATTRIBUTE_NAME_BLEND_WEIGHT, 1, true, Ogre::VET_FLOAT1, Ogre::VES_BLEND_WEIGHTS},
      {AttributeArray::ATTRIBUTE_NAME_NORMAL, 3, true, Ogre::VET_FLOAT3, Ogre::VES_NORMAL},
      {AttributeArray::ATTRIBUTE_NAME_DIFFUSE_COLOR, 4, true, Ogre::VET_FLOAT4, Ogre::VES_DIFFUSE},
      {AttributeArray::ATTRIBUTE_NAME_SPECULAR_COLOR, 4, true, Ogre::VET_FLOAT4, Ogre::VES_SPECULAR},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 2, true, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 3, true, Ogre::VET_FLOAT3, Ogre::VES_TEXTURE_COORDINATES},
      {AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES, 4, true, Ogre::VET_FLOAT4, Ogre::VES_TEXTURE_COORDINATES},
      {AttributeArray::ATTRIBUTE_NAME_BINORMAL, 3, true, Ogre::VET_FLOAT3, Ogre::VES_BINORMAL},
      {AttributeArray::ATTRIBUTE_NAME_TANGENT, 3, true, Ogre::VET_FLOAT3, Ogre::VES_TANGENT},
  };
  for (const Case& c : cases) {
    // The row for NONE expects exactly these starting values back, so a refused name that still
    // wrote something else to either output would fail.
    Ogre::VertexElementType type = Ogre::VET_FLOAT1;
    Ogre::VertexElementSemantic semantic = Ogre::VES_POSITION;
    EXPECT_EQ(OgreGeometry::getOgreVertexElement(c.name, c.components, type, semantic), c.element) << c.name;
    EXPECT_EQ(type, c.type) << c.name << " with " << c.components;
    EXPECT_EQ(semantic, c.semantic) << c.name;
  }
}

// Meshes.

TEST_F(OgreGeometryTest, ListStripAndFanCoverTheirPartsOfTheView) {
  // All three shapes meet at x = 0 and y = 0, the centre of the view, and run past its edges, so
  // together they tile the window without overlap.
  const float z = -1.0f;
  Geometry* list =
      colouredGeometry("List", Geometry::PRIMITIVE_TYPE_TRIANGLES,
                       {{-20, -20, z}, {0, -20, z}, {0, 20, z}, {-20, 20, z}}, Vector4(1, 0, 0, 1), {0, 1, 2, 0, 2, 3});
  // A strip reuses the last two vertices, so its order zigzags: bottom left, bottom right, top
  // left, top right. Listing the corners around the edge would fold the second triangle over the
  // first.
  Geometry* strip = colouredGeometry("Strip", Geometry::PRIMITIVE_TYPE_TRIANGLE_STRIP,
                                     {{0, 0, z}, {20, 0, z}, {0, 20, z}, {20, 20, z}}, Vector4(0, 1, 0, 1));
  // Every fan triangle starts at vertex 0, the centre of the view: 0, 1, 2 and then 0, 2, 3.
  Geometry* fan = colouredGeometry("Fan", Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN,
                                   {{0, 0, z}, {0, -20, z}, {20, -20, z}, {20, 0, z}}, Vector4(0, 0, 1, 1));
  show("Shapes", {set("ShapeSet", {list, strip, fan})});
  const Pixels pixels = draw();
  int red = 0, green = 0, blue = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const Rgb p = pixels.at(x, y);
      const bool left = x < WIDTH / 2, top = y < HEIGHT / 2;
      // A pixel counts only if it has the right colour in the right region, so a misplaced one is
      // missing from the totals. The expected sums 3456 + 1728 + 1728 make up all 6912 pixels,
      // which leaves no room for a gap. Row 0 is the top, hence the smaller y for the strip.
      red += isRed(p) && left;
      green += isGreen(p) && !left && top;
      blue += isBlue(p) && !left && !top;
    }
  EXPECT_EQ(red, WIDTH * HEIGHT / 2) << "the indexed list covers the left half";
  EXPECT_EQ(green, WIDTH * HEIGHT / 4) << "the strip covers the top right";
  EXPECT_EQ(blue, WIDTH * HEIGHT / 4) << "the fan covers the bottom right";
}

TEST_F(OgreGeometryTest, TheCurrentSetIsShownAndAnInvisibleComponentShowsNothing) {
  OgreRenderComponent* component = show("Switch", {set("RedSet", {screenQuad("Red", Vector4(1, 0, 0, 1))}),
                                                   set("GreenSet", {screenQuad("Green", Vector4(0, 1, 0, 1))})});
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2))) << "set 0 first";
  // These start as the opposite of what is expected, so the checks below fail if the function
  // never fills them in.
  bool redAttached = false, greenAttached = true;
  size_t redEntities = 0, greenEntities = 0;
  onRenderThread([&] {
    redEntities = component->getEntities("RedSet")->size();
    greenEntities = component->getEntities("GreenSet")->size();
    // A shown set has its entities hanging on the component's own node, while the entities of a
    // set not shown exist but are attached to nothing.
    redAttached = component->getEntities("RedSet")->front()->getParentSceneNode() == component->getSceneNode();
    greenAttached = component->getEntities("GreenSet")->front()->isAttached();
  });
  EXPECT_EQ(redEntities, 1u);
  EXPECT_EQ(greenEntities, 1u) << "every set added before going live gets its entities";
  EXPECT_TRUE(redAttached);
  EXPECT_FALSE(greenAttached);
  component->setCurrentGeometrySetIndex(1);
  EXPECT_TRUE(isGreen(draw().at(WIDTH / 2, HEIGHT / 2)));
  component->setCurrentGeometrySetIndex(2);
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2))) << "an index beyond the sets shows none";
  // Coming back from an index that showed nothing must bring the first set back, and the same
  // holds below for coming back from being invisible.
  component->setCurrentGeometrySetIndex(0);
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));
  component->setVisible(false);
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2)));
  component->setVisible(true);
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(OgreGeometryTest, ReAddingTheShownSetKeepsItShown) {
  GeometrySet* shown = set("Shown", {screenQuad("Red", Vector4(1, 0, 0, 1))});
  // show gives up one reference to the set, so the test takes a second one to be able to add the
  // set again, and releases it at the end.
  shown->addReference();
  OgreRenderComponent* component = show("ReAdd", {shown});
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));
  component->addGeometrySet(shown, RenderComponent::APPEND);  // same name: its entities are rebuilt in place
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));
  shown->removeReference();
}

TEST_F(OgreGeometryTest, MeshesNodesAndBoundsFollowTheirElements) {
  // Mesh numbers run on through the whole process, so the expected names are counted from the
  // present value: if it is 7, the meshes become Crate7 and Crate8.
  const int firstMesh = OgreGeometry::m_uniqueMeshIdentifier;
  // The node counter is set back so that the names can be written out as Crate0 and Crate1. OGRE
  // refuses a second scene node of the same name, so those two must be free at this point.
  OgreRenderComponent::m_uniqueSceneNodeIdentifier = 0;
  // Indexed: the far vertex 3 is not referenced and stays out of the OGRE bounds.
  Geometry* indexed =
      colouredGeometry("Crate", Geometry::PRIMITIVE_TYPE_TRIANGLES, {{0, 0, -2}, {1, 0, -2}, {0, 1, -2}, {50, 50, -50}},
                       Vector4(1, 1, 1, 1), {0, 1, 2});
  Geometry* twin = colouredGeometry("Crate", Geometry::PRIMITIVE_TYPE_POINTS, {{0, 0, -2}}, Vector4(1, 1, 1, 1));
  auto* first = dynamic_cast<OgreGeometry*>(indexed);
  auto* second = dynamic_cast<OgreGeometry*>(twin);
  OgreRenderComponent* a = show("Crate", {set("CrateSet", {indexed})});
  OgreRenderComponent* b = show("Crate", {set("TwinSet", {twin})});
  // Meshes and nodes are built on the render thread after the components join, so their names can
  // be read only after this wait.
  waitForFrames();
  std::string meshA, meshB, nodeA, nodeB, parentA;
  Ogre::AxisAlignedBox box;
  onRenderThread([&] {
    meshA = first->getOgreMesh()->getName();
    meshB = second->getOgreMesh()->getName();
    box = first->getOgreMesh()->getBounds();
    nodeA = a->getSceneNode()->getName();
    nodeB = b->getSceneNode()->getName();
    parentA = a->getSceneNode()->getParent()->getName();
  });
  EXPECT_EQ(meshA, "Crate" + std::to_string(firstMesh));
  EXPECT_EQ(meshB, "Crate" + std::to_string(firstMesh + 1));
  EXPECT_EQ(nodeA, "Crate0");
  EXPECT_EQ(nodeB, "Crate1");
  EXPECT_EQ(parentA, scene()->getRootSceneNode()->getName()) << "added to the renderer: under the root node";
  // OGRE widens mesh bounds on each axis by the extent of that axis times this factor. Here x runs
  // from 0 to 1, so the maximum becomes 1 + pad; counting vertex 3 would push it past 50.
  const float pad = Ogre::MeshManager::getSingleton().getBoundsPaddingFactor();
  EXPECT_NEAR(box.getMaximum().x, 1.0f + pad, 1e-4f) << "bounds over the indexed vertices only";
  // The indexed vertices all have z = -2, so the extent is zero and no padding is added. With
  // vertex 3 included this would lie below -50.
  EXPECT_NEAR(box.getMinimum().z, -2.0f, 1e-4f);
}

TEST_F(OgreGeometryTest, ArraysWithoutElementGiveTheirSourceToTheNextArray) {
  Ref<VertexBuffer> buffer(manager()->createVertexBuffer());
  const AttributeArray::AttributeName names[] = {AttributeArray::ATTRIBUTE_NAME_POSITION,
                                                 AttributeArray::ATTRIBUTE_NAME_NONE,
                                                 AttributeArray::ATTRIBUTE_NAME_NORMAL};
  for (AttributeArray::AttributeName name : names) {
    Ref<AttributeArray> array(new AttributeArray(3, 3, name));
    // The points lie on one line, so the triangle has no area and nothing is visible; only the
    // vertex declaration matters here.
    for (unsigned i = 0; i < 3; ++i) array->set(i, Vector3(float(i), 0, -1));
    buffer->addAttributeArray(array.get(), 0xFFFFFFFF);
  }
  Geometry* geometry = manager()->createGeometry("Sources", Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer.get());
  auto* ogreGeometry = dynamic_cast<OgreGeometry*>(geometry);
  show("Sources", {set("SourceSet", {geometry})});
  waitForFrames();
  std::vector<std::pair<unsigned short, Ogre::VertexElementSemantic>> elements;
  size_t bindings = 0;
  onRenderThread([&] {
    Ogre::VertexData* data = ogreGeometry->getOgreSubMesh()->vertexData;
    for (const Ogre::VertexElement& element : data->vertexDeclaration->getElements())
      elements.emplace_back(element.getSource(), element.getSemantic());
    // Three arrays go in but only two buffers may be bound, since the unnamed array has no vertex
    // element.
    bindings = data->vertexBufferBinding->getBufferCount();
  });
  // The normals are the third array yet must get source 1. Numbering by array position would give
  // them source 2 and leave a hole in the bindings.
  const std::vector<std::pair<unsigned short, Ogre::VertexElementSemantic>> expected = {{0, Ogre::VES_POSITION},
                                                                                        {1, Ogre::VES_NORMAL}};
  EXPECT_EQ(elements, expected);
  EXPECT_EQ(bindings, 2u);
}

TEST_F(OgreGeometryTest, IndicesBeyondTheVerticesAreLoggedAndNotDrawn) {
  // Three vertices allow the indices 0 to 2, so the 7 in the last place is out of range. The
  // message names the place first and then the value: index 2 is 7.
  Geometry* bad = colouredGeometry("Broken", Geometry::PRIMITIVE_TYPE_TRIANGLES,
                                   {{-20, -20, -1}, {20, -20, -1}, {0, 20, -1}}, Vector4(1, 0, 0, 1), {0, 1, 7});
  auto* ogreBad = dynamic_cast<OgreGeometry*>(bad);
  show("Broken", {set("BrokenSet", {bad})});
  // The draw comes first because it gives the render thread the chance to build the mesh; only
  // after that does a null mesh show that it was refused.
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2)));
  EXPECT_EQ(ogreBad->getOgreMesh(), nullptr);
  EXPECT_TRUE(m_log->contains("Geometry 'Broken' is not drawn: index 2 is 7 for 3 vertices.")) << m_log->text();

  // Mended, it is drawn: the next index change builds it.
  bad->setIndex(2, 2);
  // Place 2 now holds vertex 2, so the indices are 0, 1, 2 and all fit the three vertices. No
  // vertex changes between the begin and end calls.
  bad->beginVertexBufferUpdate();
  bad->endVertexBufferUpdate();
  waitForFrames();
  EXPECT_NE(ogreBad->getOgreMesh(), nullptr);
}

TEST_F(OgreGeometryTest, AGivenNodeBoundsTheComponentAndTheNodeBeforeItGoes) {
  // The extents differ by axis, 5 in x and 7 in y, so mixed-up axes would show in the padded
  // bounds below.
  Geometry* geometry = colouredGeometry("Loaded", Geometry::PRIMITIVE_TYPE_TRIANGLES,
                                        {{-1, -2, -3}, {4, -2, -3}, {-1, 5, -3}}, Vector4(1, 1, 1, 1));
  show("Loaded", {set("LoadedSet", {geometry})});  // builds the mesh
  // A loader's component: without the scene-graph flag it builds nothing and waits for a node.
  RenderComponent* made = manager()->createRenderComponent("FromLoader", RenderTechnique::TYPE_DEFAULT, false);
  auto* fromLoader = dynamic_cast<OgreRenderComponent*>(made);
  addToWorld("FromLoader", made);
  waitForFrames();
  // The world asked for its bounds before any loader gave it a node: it made one itself.
  EXPECT_NE(fromLoader->getSceneNode(), nullptr);
  EXPECT_TRUE(m_log->contains("Found an OgreRenderComponent not using Orvane or Ogre scene graph.")) << m_log->text();
  bool firstGone = false;
  common::BoundingBox bounds;
  bool computed = false;
  // Nodes are created and swapped inside one render thread function, so no frame comes in between.
  // The first call replaces the node the component made for itself; the second replaces
  // LoaderNode1, which must be gone from the scene by the time hasSceneNode is asked.
  onRenderThread([&] {
    Ogre::SceneNode* first = scene()->createSceneNode("LoaderNode1");
    fromLoader->setSceneNode(first);
    Ogre::SceneNode* second = scene()->createSceneNode("LoaderNode2");
    // The node needs something attached to have bounds at all. The entity uses the mesh built for
    // the Loaded component, which is still in the world and keeps that mesh alive.
    second->attachObject(scene()->createEntity(dynamic_cast<OgreGeometry*>(geometry)->getOgreMesh()->getName()));
    fromLoader->setSceneNode(second);
    firstGone = !scene()->hasSceneNode("LoaderNode1");
    computed = fromLoader->getLocalBounds(bounds);
  });
  EXPECT_TRUE(firstGone) << "the previous node goes to deferred destruction";
  EXPECT_TRUE(computed);
  const float pad = Ogre::MeshManager::getSingleton().getBoundsPaddingFactor();
  // The node's bounds are those of the padded mesh. With a factor of 0.01 the lower x is -1 - 5 *
  // 0.01 = -1.05 and the upper y is 5 + 7 * 0.01 = 5.07.
  EXPECT_NEAR(bounds.getLower().x, -1.0f - 5 * pad, 1e-3f);
  EXPECT_NEAR(bounds.getUpper().y, 5.0f + 7 * pad, 1e-3f);
}

TEST_F(OgreGeometryTest, TheCurrentAppearanceGivesTheMaterialOfTheShownMesh) {
  Geometry* geometry = screenQuad("Looks", Vector4(1, 1, 1, 1));
  for (const Vector4& glow : {Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1)}) {
    Ref<Appearance> appearance(manager()->createAppearance("Glow"));  // the second one's material is renamed
    Ref<RenderPass> pass(manager()->createRenderPass("Glow"));
    // With lighting on and both ambient and diffuse black, only the emissive colour is left, so
    // the result does not depend on any light in the scene.
    pass->setLightingEnabled(true);
    pass->setAmbientColor(0, 0, 0, 1);
    pass->setDiffuseColor(0, 0, 0, 1);
    pass->setEmissiveColor(glow);
    appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
    // The two appearances land at indices 0 and 1 in loop order. Their Refs end with each turn, so
    // the geometry has to hold them from here on.
    geometry->addAppearance(appearance.get(), 0xFFFFFFFF);
  }
  show("Looks", {set("LooksSet", {geometry})});
  const Rgb unlit = draw().at(WIDTH / 2, HEIGHT / 2);
  EXPECT_TRUE(unlit.r > 200 && unlit.g > 200 && unlit.b > 200) << "no appearance: the unlit default material";
  geometry->setCurrentAppearanceIndex(0);
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));
  geometry->setCurrentAppearanceIndex(1);
  EXPECT_TRUE(isGreen(draw().at(WIDTH / 2, HEIGHT / 2))) << "the material of the renamed appearance";
  // Unlike a component's set index, which shows nothing when it is out of range, an appearance
  // index out of range keeps the last valid choice, here 1.
  geometry->setCurrentAppearanceIndex(5);
  EXPECT_TRUE(isGreen(draw().at(WIDTH / 2, HEIGHT / 2))) << "an index outside the list changes nothing";
}

/// A lit pass that glows red whatever the light: black ambient and diffuse, red emissive.
Ref<RenderPass> glowingPass(RenderManager* manager, const char* name) {
  Ref<RenderPass> pass(manager->createRenderPass(name));
  pass->setLightingEnabled(true);
  pass->setAmbientColor(0, 0, 0, 1);
  pass->setDiffuseColor(0, 0, 0, 1);
  pass->setEmissiveColor(1, 0, 0, 1);
  return pass;
}

// Builds the same red result in four orders and asks for it in the very first draw after the last
// step. Pixel colour and material name are both checked, so neither default material can pass for
// the chosen one.
TEST_F(OgreGeometryTest, AChosenAppearanceShowsAtTheFirstFrameWhateverOrderItsPartsArriveIn) {
  // OGRE's defaults tell themselves apart from the glow: the unlit one is white, the lit one black
  // without light.
  enum Order { ASSEMBLED_BEFORE_JOINING, CHOSEN_WHILE_JOINING, CHOSEN_ONCE_SHOWN, PASS_ONCE_SHOWN };
  struct Case {
    const char* name;
    Order order;
  };
  // The first case has everything chosen before the component exists. The second chooses right
  // after joining without a wait, so the render thread may be at any stage of building. The third
  // chooses after frames have run, and the last chooses an appearance with no pass and adds the
  // pass after frames have run.
  for (const Case& c : {Case{"Assembled", ASSEMBLED_BEFORE_JOINING}, Case{"WhileJoining", CHOSEN_WHILE_JOINING},
                        Case{"OnceShown", CHOSEN_ONCE_SHOWN}, Case{"PassOnceShown", PASS_ONCE_SHOWN}}) {
    SCOPED_TRACE(c.name);
    // The test keeps its own reference because choose may still use the geometry after the set has
    // taken over the other one.
    Ref<Geometry> geometry(screenQuad(c.name, Vector4(1, 1, 1, 1)));
    Ref<Appearance> appearance(manager()->createAppearance(c.name));
    Ref<RenderPass> pass(glowingPass(manager(), c.name));
    auto choose = [&] {
      // In the last case the appearance is chosen while it has no pass at all; the pass follows
      // further down.
      if (c.order != PASS_ONCE_SHOWN) appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
      geometry->addAppearance(appearance.get(), 0xFFFFFFFF);
      geometry->setCurrentAppearanceIndex(0);
    };
    if (c.order == ASSEMBLED_BEFORE_JOINING || c.order == PASS_ONCE_SHOWN) choose();
    geometry->addReference();  // the set takes this one
    OgreRenderComponent* component = show(c.name, {set((std::string(c.name) + "Set").c_str(), {geometry.get()})});
    if (c.order == CHOSEN_WHILE_JOINING) choose();
    if (c.order == CHOSEN_ONCE_SHOWN) {
      // Lets the entities be built with a default material first, so that the choice has to
      // replace it.
      waitForFrames();
      choose();
    }
    if (c.order == PASS_ONCE_SHOWN) {
      waitForFrames();
      appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
    }
    const Rgb shown = draw().at(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(isRed(shown)) << "(" << shown.r << ", " << shown.g << ", " << shown.b << ")";
    std::string material;
    onRenderThread([&] {
      const std::vector<Ogre::Entity*>* entities = component->getEntities(std::string(c.name) + "Set");
      // If the set or its entity is missing the string stays empty, and the comparison below fails
      // instead of the lookup crashing.
      if (entities && !entities->empty()) material = entities->front()->getSubEntity(0)->getMaterialName();
    });
    EXPECT_EQ(material, c.name);
    // The component stays in the world until tear-down, and all cases draw a quad at the same
    // depth. Left visible, this red quad could make the next case pass by itself.
    component->setVisible(false);
  }
}

// Appearances and lights.

/// A lit white grid facing the camera at depth z: fine enough for per-vertex lighting to show a cone.
Geometry* litGrid(RenderManager* manager, const char* name, float z, int cells) {
  // A row of cells needs one vertex more than it has cells: 48 cells give 49 * 49 = 2401 vertices.
  const auto side = static_cast<unsigned>(cells + 1);
  Ref<VertexBuffer> buffer(manager->createVertexBuffer());
  Ref<AttributeArray> positions(new AttributeArray(side * side, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
  Ref<AttributeArray> normals(new AttributeArray(side * side, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL));
  // The half width equals the distance, so the grid spans 45 degrees to each side of the view
  // axis.
  const float extent = -z;
  for (unsigned row = 0; row < side; ++row)
    for (unsigned column = 0; column < side; ++column) {
      const unsigned i = row * side + column;
      // The products are formed in float before the division, so no fraction is lost. For z = -4
      // and 48 cells the step is 8 / 48, about 0.17, and column 24 lies exactly at x = 0.
      positions->set(i, Vector3(-extent + 2 * extent * column / cells, -extent + 2 * extent * row / cells, z));
      normals->set(i, Vector3(0, 0, 1));
    }
  buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
  buffer->addAttributeArray(normals.get(), 0xFFFFFFFF);
  Geometry* geometry = manager->createGeometry(name, Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer.get());
  std::vector<unsigned> indices;
  for (unsigned row = 0; row < side - 1; ++row)
    for (unsigned column = 0; column < side - 1; ++column) {
      const unsigned i = row * side + column;
      // Two counter-clockwise triangles per cell, front side towards the camera. With 8 cells a
      // row has 9 vertices, and the first cell gives 0, 1, 10 and 0, 10, 9.
      for (unsigned index : {i, i + 1, i + side + 1, i, i + side + 1, i + side}) indices.push_back(index);
    }
  geometry->createIndexBuffer(static_cast<unsigned>(indices.size()));
  geometry->setIndices(0, static_cast<unsigned>(indices.size()), indices.data());

  Ref<Appearance> appearance(manager->createAppearance(name));
  Ref<RenderPass> pass(manager->createRenderPass(name));
  pass->setLightingEnabled(true);
  // Only the diffuse part is not black, so the wall is dark without light and otherwise takes on
  // the light's own colour.
  pass->setAmbientColor(0, 0, 0, 1);
  pass->setDiffuseColor(1, 1, 1, 1);
  pass->setSpecularColor(0, 0, 0, 1);
  pass->setEmissiveColor(0, 0, 0, 1);
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  geometry->addAppearance(appearance.get(), 0xFFFFFFFF);
  // Adding the appearance does not select it; without this the unlit default material would be
  // used and no light would show.
  geometry->setCurrentAppearanceIndex(0);
  return geometry;
}

TEST_F(OgreGeometryTest, ASpotlightLightsItsConeAndADirectionalLightItsColour) {
  // OGRE takes a spotlight angle across the whole cone, so 12 degrees at distance 4 lights a
  // circle of radius 4 * tan(6°), about 0.42. With vertices about 0.17 apart a few fall inside;
  // with 8 cells only the centre one would.
  show("Wall", {set("WallSet", {litGrid(manager(), "Wall", -4.0f, 48)})});
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2))) << "no light, no ambient: dark";

  LightComponent* spot = manager()->createLightComponent("Spot", LightComponent::LIGHT_TYPE_SPOTLIGHT);
  spot->setSpotlightInnerAngle(10.0f);
  spot->setSpotlightOuterAngle(12.0f);
  // The light sits at the origin like the camera and has no direction set, so its default has to
  // point down -Z at the wall.
  addToWorld("Spot", spot);
  Pixels pixels = draw();
  EXPECT_GT(brightness(pixels.at(WIDTH / 2, HEIGHT / 2)), 600) << "inside the cone";
  EXPECT_TRUE(isBlack(pixels.at(2, 2))) << "outside the cone";
  EXPECT_TRUE(isBlack(pixels.at(WIDTH - 3, HEIGHT - 3))) << "outside the cone";
  Ogre::Radian inner;
  // Asked only after a draw, when the render thread has made the OGRE light. The angle must arrive
  // in radians: 10 degrees is about 0.1745.
  onRenderThread([&] { inner = dynamic_cast<OgreLightComponent*>(spot)->getLight()->getSpotlightInnerAngle(); });
  EXPECT_NEAR(inner.valueRadians(), 10.0f * Ogre::Math::fDeg2Rad, 1e-5f);

  // The white cone would add green and blue at the centre and spoil the check for pure red there.
  spot->setVisible(false);
  LightComponent* sun = manager()->createLightComponent("Sun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
  sun->setDiffuseColor(1, 0, 0, 1);
  addToWorld("Sun", sun);
  pixels = draw();
  // A directional light has no cone, so a corner that was dark under the spotlight must now be as
  // red as the centre.
  EXPECT_TRUE(isRed(pixels.at(2, 2))) << "the directional light's colour";
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 2, HEIGHT / 2)));
}

TEST_F(OgreGeometryTest, ASpotlightShinesAlongItsDirectionInItsObjectsFrame) {
  show("Wall", {set("WallSet", {litGrid(manager(), "Wall", -4.0f, 48)})});
  LightComponent* spot = manager()->createLightComponent("Spot", LightComponent::LIGHT_TYPE_SPOTLIGHT);
  spot->setSpotlightInnerAngle(10.0f);
  spot->setSpotlightOuterAngle(12.0f);
  // The direction is set before the light joins the world; the two changes below reach it while it
  // is live.
  spot->setDirection(Vector3(0, 0, 1));
  addToWorld("Spot", spot);
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2))) << "turned away from the wall";

  // The length of 2 must not matter, since only the direction counts.
  spot->setDirection(Vector3(0, 0, -2));
  EXPECT_GT(brightness(draw().at(WIDTH / 2, HEIGHT / 2)), 600) << "turned back, any length";

  // This points 45 degrees to the side, far more than the cone's width, so the centre of the wall
  // goes dark.
  spot->setDirection(Vector3(1, 0, -1));
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2))) << "the cone has moved off the centre";
  Ogre::Vector3 derived;
  // The derived direction includes the rotation of the parent node. The object has the default
  // transform, so the result is just (1, 0, -1) brought to length 1, with sqrt(0.5), about 0.707,
  // in x and -z.
  onRenderThread([&] { derived = dynamic_cast<OgreLightComponent*>(spot)->getLight()->getDerivedDirection(); });
  EXPECT_NEAR(derived.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(derived.y, 0.0f, 1e-5f);
  EXPECT_NEAR(derived.z, -std::sqrt(0.5f), 1e-5f);
}

TEST_F(OgreGeometryTest, AmbientLightSetsTheSceneColourOnlyOnceItsColourIsSet) {
  // The scene outlives this test, so its ambient colour is saved here and put back at the end.
  const Ogre::ColourValue before = scene()->getAmbientLight();
  LightComponent* ambient = manager()->createLightComponent("Ambient", LightComponent::LIGHT_TYPE_AMBIENT);
  addToWorld("Ambient", ambient);
  waitForFrames();
  EXPECT_EQ(scene()->getAmbientLight(), before);
  // The channels differ, so a swapped order would show, and 0.25, 0.5 and 0.75 are exact in
  // binary, so comparing for equality is sound.
  ambient->setAmbientColor(0.25f, 0.5f, 0.75f, 1.0f);
  waitForFrames();
  EXPECT_EQ(scene()->getAmbientLight(), Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
  onRenderThread([&] { scene()->setAmbientLight(before); });
}

TEST_F(OgreGeometryTest, LightsOfOneNameGetUniqueOgreNames) {
  LightComponent* first = manager()->createLightComponent("Lamp", LightComponent::LIGHT_TYPE_POINT);
  LightComponent* second = manager()->createLightComponent("Lamp", LightComponent::LIGHT_TYPE_POINT);
  // The lights share a name while their objects do not. The one added first is expected to keep
  // the plain name, and the later one gets the suffix.
  addToWorld("LampA", first);
  addToWorld("LampB", second);
  waitForFrames();
  std::string a, b;
  onRenderThread([&] {
    a = dynamic_cast<OgreLightComponent*>(first)->getLight()->getName();
    b = dynamic_cast<OgreLightComponent*>(second)->getLight()->getName();
  });
  EXPECT_EQ(a, "Lamp");
  EXPECT_EQ(b, "Lamp#1");
  EXPECT_TRUE(m_log->contains("Light 'Lamp' exists already")) << m_log->text();
}

TEST_F(OgreGeometryTest, ALightLeavesTheSceneWithItsObject) {
  // Eight cells are enough here, because a directional light falls on every vertex alike.
  show("LeftWall", {set("LeftWallSet", {litGrid(manager(), "LeftWall", -4.0f, 8)})});
  LightComponent* lamp = manager()->createLightComponent("LeavingSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
  lamp->setDiffuseColor(1, 0, 0, 1);
  addToWorld("LeavingSun", lamp);
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2)));

  // addToWorld appends, so the last entry is the lamp's object. It leaves the list while it is out
  // of the world, and the reference that came with the entry keeps it alive in the meantime.
  WorldObject* object = m_objects.back();
  m_objects.pop_back();
  s_world->removeWorldObject(object);
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2))) << "the light went with its object";
  s_world->addWorldObject(object);
  EXPECT_TRUE(isRed(draw().at(WIDTH / 2, HEIGHT / 2))) << "and comes back with it";
  // Listed again only once it is back in the world, so that TearDown removes and releases it.
  m_objects.push_back(object);
}

// Deferred destruction.

TEST_F(OgreGeometryTest, AThousandComponentsComeAndGoFromAnotherThreadWhileFramesRun) {
  size_t nodesBefore = 0, entitiesBefore = 0, meshesBefore = 0;
  // Baselines are taken on the render thread, because the scene and the mesh manager may already
  // hold things that do not belong to this test.
  onRenderThread([&] {
    nodesBefore = scene()->getRootSceneNode()->numChildren();
    entitiesBefore = scene()->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME).size();
    meshesBefore = meshCount();
  });
  std::atomic<int> frames{0};
  std::atomic<bool> done{false};
  std::thread loader([&] {
    // The loader keeps its own list rather than using addToWorld, because these objects must go
    // while the test runs and not at tear-down.
    std::vector<WorldObject*> objects;
    for (int i = 0; i < 1000; ++i) {
      // All geometries and components share one name, so the unique mesh and node names are put to
      // the test while frames are being drawn.
      Geometry* geometry = screenQuad("Stress", Vector4(1, 0, 0, 1), -3.0f);
      GeometrySet* geometrySet = manager()->createGeometrySet(("StressSet" + std::to_string(i % 2)).c_str());
      geometrySet->addGeometry(geometry, 0xFFFFFFFF);
      geometry->removeReference();
      RenderComponent* component = manager()->createRenderComponent("Stress", RenderTechnique::TYPE_DEFAULT, true);
      component->addGeometrySet(geometrySet, RenderComponent::APPEND);
      geometrySet->removeReference();
      // A second set never shown: its entities are not attached, yet go with the component.
      GeometrySet* hidden = set("Hidden", {screenQuad("Hidden", Vector4(0, 1, 0, 1), -3.0f)});
      component->addGeometrySet(hidden, RenderComponent::APPEND);
      hidden->removeReference();
      auto* object = new WorldObject("Stress");
      object->addComponent(component);
      component->removeReference();
      s_world->addWorldObject(object);
      objects.push_back(object);
      // The 51st object pushes out the first, so 50 stay after each later turn. The loop removes
      // 950 objects this way, and the one after it takes the remaining 50.
      if (objects.size() > 50) {  // keep a window of live ones, removing the oldest
        s_world->removeWorldObject(objects.front());
        objects.front()->removeReference();
        objects.erase(objects.begin());
      }
    }
    for (WorldObject* object : objects) {
      s_world->removeWorldObject(object);
      object->removeReference();
    }
    // Set after the last removal, so the test thread keeps frames running through the whole
    // build-up and clean-up.
    done = true;
  });
  while (!done) {
    // Only the render thread raises the counter, so the check after the call shows that it still
    // gets its turn while the loader adds and removes objects.
    const int before = frames;
    onRenderThread([&] {
      ++frames;
      s_window->update(false);
    });
    EXPECT_GT(frames, before);
  }
  // The loader uses locals of this test by reference, so it must have ended before they go; a
  // std::thread destroyed without a join would also end the process.
  loader.join();
  // The last removals may still be waiting for the render thread, so the counts are taken only
  // after further round trips.
  waitForFrames();
  waitForFrames();
  size_t nodesAfter = 0, entitiesAfter = 0, meshesAfter = 0;
  onRenderThread([&] {
    nodesAfter = scene()->getRootSceneNode()->numChildren();
    entitiesAfter = scene()->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME).size();
    meshesAfter = meshCount();
  });
  // The counts must return exactly to the baseline: a higher one means something was left behind,
  // a lower one that something else was destroyed too.
  EXPECT_EQ(nodesAfter, nodesBefore);
  EXPECT_EQ(entitiesAfter, entitiesBefore) << "entities go with their nodes";
  EXPECT_EQ(meshesAfter, meshesBefore) << "meshes go with their geometry";
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2)));
}

// The whole path: camera, buffer, light and render component of one world. Last: its window buffer stays.

TEST_F(OgreGeometryTest, AWorldWithACameraALightAndARenderComponentDrawsInItsWindow) {
  // The option is set before the buffer is created, so that its window opens as a normal one and
  // not full screen.
  onRenderThread([] { s_ogre->getRoot()->getRenderSystem()->setConfigOption("Full Screen", "No"); });
  auto* buffer = dynamic_cast<OgreRenderBuffer*>(
      manager()->createRenderBuffer("EngineWindow", RenderBuffer::BUFFER_TYPE_WINDOW, WIDTH, HEIGHT));
  // Everything below uses the buffer, so the test stops here if the manager made another kind.
  ASSERT_NE(buffer, nullptr);
  // Blue cannot pass for the red wall, so pixels the wall misses do not count below.
  buffer->setBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
  // The aspect ratio 4 / 3 is that of the buffer, 96 / 72.
  CameraComponent* camera = manager()->createCameraComponent("EngineCamera", 4.0f / 3.0f, 0.1f, 100.0f);
  camera->setRenderBuffer(buffer);
  // The viewer 0.6 in front of the screen plane z = 0; the wall stands behind it.
  common::Matrix4 headPose;
  // Row 2, column 3 is the z part of the translation. The wall at z = -4 is then 4.6 in front of
  // the viewer.
  headPose[2][3] = 0.6f;
  camera->setHeadPose(headPose);
  // The camera has the buffer by now and has to keep it alive, since the window is read through
  // this pointer further down.
  buffer->removeReference();
  addToWorld("Viewer", camera);
  LightComponent* sun = manager()->createLightComponent("WorldSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
  sun->setDiffuseColor(1, 0, 0, 1);
  addToWorld("WorldSun", sun);
  // A wall lit red across the view, in front of the buffer's blue background.
  show("WorldWall", {set("WorldWallSet", {litGrid(manager(), "WorldWall", -4.0f, 8)})});
  // No call to draw here: it would draw the suite's own window, whereas this one must be filled by
  // the renderer's running frames.
  waitForFrames();
  waitForFrames();
  // Four bytes per pixel for the RGBA box below, 96 * 72 * 4 = 27648 in all.
  std::vector<unsigned char> bytes(WIDTH * HEIGHT * 4);
  onRenderThread([&] {
    Ogre::PixelBox box(WIDTH, HEIGHT, 1, Ogre::PF_BYTE_RGBA, bytes.data());
    buffer->getRenderWindow()->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
  });
  int red = 0;
  // Steps by whole pixels and leaves out the alpha byte. Only the number of red pixels matters, so
  // the order of the rows does not.
  for (size_t i = 0; i < bytes.size(); i += 4) red += isRed({bytes[i], bytes[i + 1], bytes[i + 2]});
  // More than 3456 of the 6912 pixels must be red, which needs camera, light, component and window
  // to work together.
  EXPECT_GT(red, WIDTH * HEIGHT / 2) << "the lit wall fills the view";
}

}  // namespace
}  // namespace engine
}  // namespace orvane
