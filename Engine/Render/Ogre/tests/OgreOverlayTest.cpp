// OgreOverlayTest - highlights, textured rectangles and the generated lighting programs of a threaded OGRE world,
// drawn into a window and read back as pixels; test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreLightComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreTexturedRectangle.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Error.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Transform;
using common::Vector2;
using common::Vector3;
using common::Vector4;
using testing::LogCapture;

// The window is small, so expected positions can be worked out by hand. Pixels are counted from
// the top left, which makes CY - 15 a row above the centre and CX + 15 a column to its right.
const int WIDTH = 96;
const int HEIGHT = 72;
const int CX = WIDTH / 2;
const int CY = HEIGHT / 2;

using testing::Pixels;
using testing::Rgb;

// The bands between 50 and 200 leave room for rounding and shading. They also keep mixtures out:
// yellow (255, 255, 0) is neither red nor green here, so tests that expect a blend compare the
// channels themselves.
bool isRed(const Rgb& p) { return p.r > 200 && p.g < 50 && p.b < 50; }
bool isGreen(const Rgb& p) { return p.r < 50 && p.g > 200 && p.b < 50; }
bool isBlue(const Rgb& p) { return p.r < 50 && p.g < 50 && p.b > 200; }
bool isBlack(const Rgb& p) { return p.r < 20 && p.g < 20 && p.b < 20; }
bool isWhite(const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
int brightness(const Rgb& p) { return p.r + p.g + p.b; }

/// One threaded OGRE world for the whole binary; a window of our own with a camera at the origin
/// looking down -Z onto a black background, drawn on request.
class OgreOverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("OgreOverlayTest");
    s_world = s_fixture->world();
    s_ogre = s_fixture->ogre();
    // The window belongs to OGRE, so it is made on the render thread, and only after s_world is
    // set, because onRenderThread finds the renderer through it.
    onRenderThread([] {
      s_window = testing::createPixelWindow(s_ogre, "OgreOverlayTest", WIDTH, HEIGHT);
    });
  }

  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<LogCapture>();
  }

  // The world, the scene and the window are shared by the whole suite, so whatever a test leaves
  // behind would show up in the next test's pixels.
  void TearDown() override {
    // Removing an object from the world and then dropping the reference kept since addToWorld
    // gives up both holds this fixture set up. The frames that follow give the render thread time
    // to take the components out of the scene.
    for (WorldObject* object : m_objects) {
      s_world->removeWorldObject(object);
      object->removeReference();
    }
    m_objects.clear();
    waitForFrames();
    // Some tests raise the ambient light to white. Black is the state the others start from, and
    // the lighting test measures brightness differences that leftover ambient light would flatten.
    onRenderThread([] { s_ogre->getSceneManager()->setAmbientLight(Ogre::ColourValue::Black); });
    // The capture goes last so that it is still in place while the objects are being taken down.
    m_log.reset();
  }

  // Runs the function on the render thread and returns once it has finished. The tests depend on
  // this: their lambdas capture locals by reference and the results are read on the very next
  // line.
  static void onRenderThread(std::function<void()> function) {
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), function);
  }

  // Two empty tasks are run one after the other. The second is handed over only when the first is
  // done, so the render thread has gone round between them and has had a chance to apply changes
  // made on this thread before the call.
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }

  static RenderManager* manager() { return s_world->getRenderManager(); }
  static Ogre::SceneManager* scene() { return s_ogre->getSceneManager(); }

  /// Draws the window once (after the pending component updates) and reads it, top row first.
  Pixels draw() { return testing::drawWindow(s_world->getRenderManager()->getRenderer(), s_window); }

  // Takes over the caller's reference to component: the object holds it from then on, and a test
  // that wants to release the component later itself must add a reference first. The object is
  // complete, with transform and component, before the world sees it. Its own creation reference
  // stays with m_objects until TearDown.
  void addToWorld(const char* name, Component* component, const Transform& transform = Transform()) {
    auto* object = new WorldObject(name);
    object->setTransform(transform);
    object->addComponent(component);
    component->removeReference();
    s_world->addWorldObject(object);
    m_objects.push_back(object);
  }

  /// A unit cube of one colour around the origin with normals pointing out of its corners, shown by a
  /// scene-graph component on an object at centre.
  OgreRenderComponent* showCube(const char* name, const Vector3& centre, const Vector4& colour) {
    Ref<VertexBuffer> buffer(manager()->createVertexBuffer());
    Ref<AttributeArray> positions(new AttributeArray(8, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
    Ref<AttributeArray> normals(new AttributeArray(8, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL));
    Ref<AttributeArray> colours(new AttributeArray(8, 4, AttributeArray::ATTRIBUTE_NAME_DIFFUSE_COLOR));
    // The three low bits of i choose the sign of x, y and z: corner 5 is binary 101 and gives
    // (0.5, -0.5, 0.5). The face table below depends on this numbering. Each corner is shared by
    // three faces, so it has a single normal along its diagonal rather than one per face.
    for (unsigned i = 0; i < 8; ++i) {
      const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      positions->set(i, corner);
      normals->set(i, corner.normalisedCopy());
      colours->set(i, colour);
    }
    buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
    buffer->addAttributeArray(normals.get(), 0xFFFFFFFF);
    buffer->addAttributeArray(colours.get(), 0xFFFFFFFF);
    Geometry* geometry = manager()->createGeometry(name, Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer.get());
    // Counter-clockwise seen from outside: +Z, -Z, +X, -X, +Y, -Y.
    const unsigned faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    // Each face is split along the diagonal from its first to its third corner: {4, 5, 7, 6}
    // becomes the triangles 4, 5, 7 and 4, 7, 6, which keep the winding. Six faces give 36
    // indices.
    std::vector<unsigned> indices;
    for (const auto& f : faces)
      for (unsigned index : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(index);
    geometry->createIndexBuffer(static_cast<unsigned>(indices.size()));
    geometry->setIndices(0, static_cast<unsigned>(indices.size()), indices.data());
    return showGeometry(name, geometry, centre);
  }

  // Consumes the caller's reference to geometry. Each level is released as soon as the next one
  // holds it: geometry into set, set into component, component into world object. The returned
  // pointer is therefore borrowed and lasts as long as the object in m_objects.
  OgreRenderComponent* showGeometry(const char* name, Geometry* geometry, const Vector3& centre) {
    GeometrySet* set = manager()->createGeometrySet((std::string(name) + "Set").c_str());
    set->addGeometry(geometry, 0xFFFFFFFF);
    geometry->removeReference();
    RenderComponent* component = manager()->createRenderComponent(name, RenderTechnique::TYPE_DEFAULT, true);
    component->addGeometrySet(set, RenderComponent::APPEND);
    set->removeReference();
    addToWorld(name, component, Transform(centre));
    // The manager hands out the general type, while the highlight tests need OGRE's scene node and
    // entities. The cast gives null if the world were running on another back end.
    return dynamic_cast<OgreRenderComponent*>(component);
  }

  // Gives a null pointer when no material has the name, which the tests turn into a bool to ask
  // whether one exists. Call it inside onRenderThread, as each use here does.
  static Ogre::MaterialPtr material(const std::string& name) {
    return Ogre::MaterialManager::getSingleton().getByName(name,
                                                           Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  }

  // s_fixture owns the world; the next two pointers are borrowed from it and the window is made
  // through s_ogre. They are static because starting OGRE once serves all the tests.
  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  static OgreRenderer* s_ogre;
  static Ogre::RenderWindow* s_window;
  std::unique_ptr<LogCapture> m_log;
  // Holds one reference for each object added by addToWorld, released in TearDown.
  std::vector<WorldObject*> m_objects;
};

orvane::testing::OgreTestWorld* OgreOverlayTest::s_fixture = nullptr;
WorldManager* OgreOverlayTest::s_world = nullptr;
OgreRenderer* OgreOverlayTest::s_ogre = nullptr;
Ogre::RenderWindow* OgreOverlayTest::s_window = nullptr;

// The cube at depth 4 covers about 12 pixels on each side of the centre; an outline of width 0.15
// reaches out to about 17.
const Vector3 AHEAD(0, 0, -4);
// BAND lies between the cube's edge at about 12 pixels and the outline's at about 17, so it is
// black without an outline and coloured with one. OUTSIDE lies beyond both and has to stay black.
const int BAND = 15;
const int OUTSIDE = 25;

// Highlights.

TEST_F(OgreOverlayTest, AnOutlineSurroundsTheSilhouetteWithItsNamedObjects) {
  // Scene node names carry a number from this shared counter. Starting it at zero makes the cube's
  // node "Crate0", whichever tests ran before, and the expected overlay node name below is built
  // on that.
  OgreRenderComponent::m_uniqueSceneNodeIdentifier = 0;
  OgreRenderComponent* crate = showCube("Crate", AHEAD, Vector4(1, 0, 0, 1));
  crate->setHighlightColor(Vector4(0, 1, 0, 1));
  crate->setHighlightWidth(0.15f);
  Pixels pixels = draw();
  EXPECT_TRUE(isBlack(pixels.at(CX + BAND, CY))) << "no outline yet";
  crate->setHighlighted("Highlight/Outline", true);
  pixels = draw();
  EXPECT_TRUE(isRed(pixels.at(CX, CY))) << "not over the face: " << pixels.at(CX, CY);
  for (const auto& offset :
       {std::make_pair(BAND, 0), std::make_pair(-BAND, 0), std::make_pair(0, BAND), std::make_pair(0, -BAND)})
    EXPECT_TRUE(isGreen(pixels.at(CX + offset.first, CY + offset.second)))
        << offset.first << ", " << offset.second << ": " << pixels.at(CX + offset.first, CY + offset.second);
  EXPECT_TRUE(isBlack(pixels.at(CX + OUTSIDE, CY)));

  // The overlay is a component of its own, registered as a sub-component of the cube and belonging
  // to the same world object. Its component name joins the parts with a slash, whereas the OGRE
  // material name uses a colon.
  RenderComponent* overlay = crate->getHighlightOverlay("Highlight/Outline");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getName(), "Crate/Highlight/Outline");
  EXPECT_EQ(crate->getNumSubComponents(), 1u);
  EXPECT_EQ(crate->getSubComponent(0), overlay);
  EXPECT_EQ(overlay->getWorldObject(), crate->getWorldObject());
  std::string nodeName, parentName, cloneName;
  Ogre::uint8 queue = 0;
  // The scene graph is read on the render thread and the names are copied into locals, so most
  // comparisons can be made after the task is over.
  onRenderThread([&] {
    EXPECT_TRUE(material("Crate:Highlight/Outline"));
    Ogre::SceneNode* node = dynamic_cast<OgreRenderComponent*>(overlay)->getSceneNode();
    nodeName = node->getName();
    parentName = node->getParentSceneNode() ? node->getParentSceneNode()->getName() : "";
    // The cast is unchecked: it relies on the cloned entity being the first object attached to the
    // overlay's node.
    auto* clone = static_cast<Ogre::Entity*>(node->getAttachedObject(0));
    cloneName = clone->getName();
    queue = clone->getRenderQueueGroup();
    EXPECT_EQ(clone->getSubEntity(0)->getMaterialName(), "Crate:Highlight/Outline");
  });
  EXPECT_EQ(nodeName, "Crate0/Crate:Highlight/Outline");
  // The parent is the root node and not the cube's node, so the overlay's node does not inherit
  // the cube's transform through the scene graph.
  EXPECT_EQ(parentName, scene()->getRootSceneNode()->getName()) << "added to the renderer with the component";
  // Only the end of the name is compared, which leaves open what the clone puts in front of it.
  EXPECT_EQ(cloneName.substr(cloneName.size() - std::string("/Crate:Highlight/Outline").size()),
            "/Crate:Highlight/Outline");
  // OGRE draws queue groups in rising order and puts ordinary objects in group 50, so group 90 is
  // drawn after them.
  EXPECT_EQ(queue, 90);

  crate->setHighlighted("Highlight/Outline", false);
  EXPECT_TRUE(isBlack(draw().at(CX + BAND, CY))) << "switched off: hidden";
  // The overlay already exists at this point, so the request made while hidden takes effect as
  // soon as the cube is visible again. Without an existing overlay the outcome differs, as the
  // test with the cube "Shy" shows.
  crate->setVisible(false);
  crate->setHighlighted("Highlight/Outline", true);
  EXPECT_TRUE(isBlack(draw().at(CX + BAND, CY))) << "an invisible component shows no outline";
  crate->setVisible(true);
  pixels = draw();
  EXPECT_TRUE(isGreen(pixels.at(CX + BAND, CY))) << "the outline follows the component's visibility";
  EXPECT_EQ(m_log->text().find("failed"), std::string::npos) << m_log->text();
}

TEST_F(OgreOverlayTest, ASecondOutlinedObjectSharesTheProgramsAndKeepsTheRendererRunning) {
  OgreRenderComponent* left = showCube("Left", Vector3(-1.2f, 0, -4), Vector4(1, 0, 0, 1));
  OgreRenderComponent* right = showCube("Right", Vector3(1.2f, 0, -4), Vector4(1, 0, 0, 1));
  for (OgreRenderComponent* cube : {left, right}) {
    cube->setHighlightColor(Vector4(0, 1, 0, 1));
    cube->setHighlightWidth(0.15f);
    cube->setHighlighted("Highlight/Outline", true);
  }
  const Pixels pixels = draw();
  // The cubes sit 1.2 to each side and their front faces are at depth 3.5. At about 24 pixels for
  // one unit there, with the perspective of this camera, their centres land roughly 30 pixels from
  // the middle. The outlines are probed above the cubes, where neither the neighbour nor a visible
  // side face gets in the way.
  const int leftX = CX - 30, rightX = CX + 30;
  EXPECT_TRUE(isGreen(pixels.at(leftX, CY - BAND))) << pixels.at(leftX, CY - BAND);
  EXPECT_TRUE(isGreen(pixels.at(rightX, CY - BAND))) << pixels.at(rightX, CY - BAND);
  EXPECT_TRUE(isRed(pixels.at(rightX, CY)));
  EXPECT_NE(right->getHighlightOverlay("Highlight/Outline"), nullptr);
  EXPECT_EQ(m_log->text().find("failed"), std::string::npos) << m_log->text();
  // A failure while the second set of materials is made could end the render loop, so the renderer
  // is asked whether it is still running.
  EXPECT_FALSE(s_world->getRenderManager()->getRenderer()->isDone());
}

TEST_F(OgreOverlayTest, GlowAddsItsColourAndSwitchingItKeepsOneOverlayAndOneMaterial) {
  OgreRenderComponent* cube = showCube("Glower", AHEAD, Vector4(1, 0, 0, 1));
  cube->setHighlightColor(Vector4(0, 0, 1, 1));
  cube->setHighlighted("Highlight/Glow", true);
  Rgb centre = draw().at(CX, CY);
  // The glow is added to what is already drawn: red (255, 0, 0) plus blue (0, 0, 255) gives (255,
  // 0, 255). An overlay that replaced the surface would lose the red.
  EXPECT_TRUE(centre.r > 200 && centre.g < 50 && centre.b > 200) << "red plus blue: " << centre;
  RenderComponent* overlay = cube->getHighlightOverlay("Highlight/Glow");
  ASSERT_NE(overlay, nullptr);
  cube->setHighlighted("Highlight/Glow", false);
  EXPECT_TRUE(isRed(draw().at(CX, CY)));
  EXPECT_FALSE(overlay->isVisible());
  cube->setHighlighted("Highlight/Glow", true);
  centre = draw().at(CX, CY);
  EXPECT_TRUE(centre.r > 200 && centre.b > 200) << centre;
  EXPECT_EQ(cube->getHighlightOverlay("Highlight/Glow"), overlay) << "the same overlay shown again";
  EXPECT_EQ(cube->getNumSubComponents(), 1u);
  // Counts the materials whose names begin with the expected one, so a second copy made under a
  // longer name would be counted too. Each comparison adds 0 or 1.
  size_t materials = 0;
  onRenderThread([&] {
    for (auto each = Ogre::MaterialManager::getSingleton().getResourceIterator(); each.hasMoreElements();
         each.moveNext())
      materials += each.peekNextValue()->getName().find("Glower:Highlight/Glow") == 0;
  });
  EXPECT_EQ(materials, 1u);
}

TEST_F(OgreOverlayTest, ARequestWhileInvisibleWaitsForAHighlightChangeWhileVisible) {
  OgreRenderComponent* cube = showCube("Shy", AHEAD, Vector4(1, 0, 0, 1));
  cube->setVisible(false);
  cube->setHighlightColor(Vector4(0, 0, 1, 1));
  cube->setHighlighted("Highlight/Glow", true);
  waitForFrames();
  EXPECT_EQ(cube->getHighlightOverlay("Highlight/Glow"), nullptr);
  // Starts as true so that the check below passes only if the task really looked and found
  // nothing.
  bool made = true;
  onRenderThread([&] { made = bool(material("Shy:Highlight/Glow")); });
  EXPECT_FALSE(made) << "nothing made while invisible";
  EXPECT_TRUE(cube->isHighlighted("Highlight/Glow")) << "the request stays";
  cube->setVisible(true);
  EXPECT_TRUE(isRed(draw().at(CX, CY))) << "becoming visible is no highlight change";
  EXPECT_EQ(cube->getHighlightOverlay("Highlight/Glow"), nullptr);
  // This is the same colour as before, yet setting it counts as a highlight change. That is what
  // makes the waiting request create its overlay, now that the cube is visible.
  cube->setHighlightColor(Vector4(0, 0, 1, 1));
  const Rgb centre = draw().at(CX, CY);
  EXPECT_TRUE(centre.r > 200 && centre.b > 200) << centre;
  EXPECT_NE(cube->getHighlightOverlay("Highlight/Glow"), nullptr);
}

TEST_F(OgreOverlayTest, AColourChangeRecoloursAndALaterWidthChangeDoesNothing) {
  OgreRenderComponent* crate = showCube("Recolour", AHEAD, Vector4(1, 0, 0, 1));
  crate->setHighlightColor(Vector4(0, 1, 0, 1));
  crate->setHighlightWidth(0.15f);
  crate->setHighlighted("Highlight/Outline", true);
  EXPECT_TRUE(isGreen(draw().at(CX + BAND, CY)));
  crate->setHighlightColor(Vector4(0, 0, 1, 1));
  EXPECT_TRUE(isBlue(draw().at(CX + BAND, CY)));
  // The outline grows by about 5 pixels for a width of 0.15, so a width of 0.5 would reach some 17
  // pixels beyond the edge, to about 29. That is past OUTSIDE, so the black pixel there proves
  // that the new width was not used.
  crate->setHighlightWidth(0.5f);
  const Pixels pixels = draw();
  EXPECT_TRUE(isBlue(pixels.at(CX + BAND, CY)));
  EXPECT_TRUE(isBlack(pixels.at(CX + OUTSIDE, CY))) << "the outline keeps its first width";
  float width = 0;
  onRenderThread([&] {
    Ogre::GpuProgramParametersSharedPtr parameters =
        material("Recolour:Highlight/Outline")->getTechnique(0)->getPass(0)->getVertexProgramParameters();
    // The definition gives the place of the named constant in the float buffer, so this reads the
    // value handed to the vertex program and not the component's own setting.
    width = *parameters->getFloatPointer(parameters->getConstantDefinition("outlineWidth").physicalIndex);
  });
  EXPECT_FLOAT_EQ(width, 0.15f);
}

TEST_F(OgreOverlayTest, AnUnknownHighlightWarnsOnceAndShowsSolidWhite) {
  // No light is added in this test, so full ambient light is what lets a lit material appear
  // white.
  onRenderThread([] { scene()->setAmbientLight(Ogre::ColourValue::White); });
  OgreRenderComponent* cube = showCube("Blinker", AHEAD, Vector4(1, 0, 0, 1));
  cube->setHighlighted("Highlight/Blink", true);
  EXPECT_TRUE(isWhite(draw().at(CX, CY))) << draw().at(CX, CY);
  // Switching off, switching on and recolouring are three more highlight changes. None of them may
  // log the warning again, because the material made the first time is still there.
  cube->setHighlighted("Highlight/Blink", false);
  cube->setHighlighted("Highlight/Blink", true);
  cube->setHighlightColor(Vector4(1, 1, 0, 1));
  waitForFrames();
  const std::string warning = "Unsupported highlight requested: Highlight/Blink.  Solid white will be used.";
  const std::string text = m_log->text();
  const size_t first = text.find(warning);
  ASSERT_NE(first, std::string::npos) << text;
  // The search resumes one character after the first match, so any further copy of the warning
  // would be found.
  EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << "once, when the material is made";
}

TEST_F(OgreOverlayTest, GridAndDotsPatternTheSurfaceInTheirColour) {
  struct Case {
    const char* name;
    float width;
    int offPattern;  // pixels right of the centre, between the lines or dots
  };
  // Grid lines every 20 widths through the centre; dots every 3 widths, one on the centre of the face.
  const Case cases[] = {{"Highlight/Grid", 0.05f, 6}, {"Highlight/Dots", 1.0f / 12.0f, 3}};
  // One unit on the front face is about 24 pixels. Grid lines are 20 × 0.05 = 1 unit apart, so
  // only those through the centre cross the face, and a point 6 pixels right and up is clear of
  // them. Dots are 3 / 12 = 0.25 units or 6 pixels apart, so 3 pixels each way is the middle
  // between four dots.
  for (const Case& c : cases) {
    // Skips the ten characters of "Highlight/", giving "PatternedGrid" and "PatternedDots", so
    // that the two cubes do not share object names.
    const std::string name = std::string("Patterned") + (c.name + 10);
    OgreRenderComponent* cube = showCube(name.c_str(), AHEAD, Vector4(1, 0, 0, 1));
    cube->setHighlightColor(Vector4(0, 1, 0, 1));
    cube->setHighlightWidth(c.width);
    cube->setHighlighted(c.name, true);
    const Pixels pixels = draw();
    const Rgb on = pixels.at(CX, CY);
    // Green added to the red cube gives yellow on the pattern, while the gaps stay plain red.
    EXPECT_TRUE(on.r > 200 && on.g > 200) << c.name << " adds its colour on the pattern: " << on;
    EXPECT_TRUE(isRed(pixels.at(CX + c.offPattern, CY - c.offPattern)))
        << c.name << " leaves the rest: " << pixels.at(CX + c.offPattern, CY - c.offPattern);
    // Both cubes stand in the same place, so the first has to be hidden before the second is
    // drawn.
    cube->setVisible(false);
  }
  EXPECT_EQ(m_log->text().find("did not compile"), std::string::npos) << m_log->text();
}

// Textured rectangles.

/// Names and sizes of a rectangle filling the view at depth 2.
const float RECTANGLE_Z = -2.0f;

TEST_F(OgreOverlayTest, ARectangleShowsTheBytesGivenInEachFormat) {
  onRenderThread([] { scene()->setAmbientLight(Ogre::ColourValue::White); });
  // The rectangle is 4 by 2 units in the world, with a texture of 2 by 1 pixels. The null buffer
  // means it has its own texture, to be filled through updateTextureData.
  auto* rectangle =
      dynamic_cast<OgreTexturedRectangle*>(manager()->createTexturedRectangle("Formats", 4, 2, 2, 1, nullptr));
  ASSERT_NE(rectangle, nullptr);
  // addToWorld gives up the creation reference, so this one is the test's own and is released at
  // the end.
  rectangle->addReference();
  addToWorld("Formats", rectangle, Transform(Vector3(0, 0, RECTANGLE_Z)));
  // With two texels stretched over the whole view, filtering would blend red into green across the
  // middle. Without it each half is one solid colour, and the points at a quarter and three
  // quarters of the width are unmistakable.
  onRenderThread([] {
    material("Formats:DynamicTextureMaterial")
        ->getTechnique(0)
        ->getPass(0)
        ->getTextureUnitState(0)
        ->setTextureFiltering(Ogre::TFO_NONE);
  });
  // Two sets of bytes are needed. Red alone cannot tell RGBA from ABGR, since both write it as
  // 255, 0, 0, 255; the counted bytes differ in every channel, alpha included. For ABGR, 1, 2, 3,
  // 4 means alpha 1, blue 2, green 3, red 4, which is stored as 2, 3, 4, 1.
  struct Case {
    TexturedRectangle::PixelFormat format;
    unsigned char redGreen[8];  // a red pixel, then a green one
    unsigned char counted[8];   // 1 to 8 as this format's bytes
    unsigned char stored[8];    // what the texture then holds, blue, green, red, alpha
  };
  const Case cases[] = {
      {TexturedRectangle::PIXEL_FORMAT_RGBA,
       {255, 0, 0, 255, 0, 255, 0, 255},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {3, 2, 1, 4, 7, 6, 5, 8}},
      {TexturedRectangle::PIXEL_FORMAT_BGRA,
       {0, 0, 255, 255, 0, 255, 0, 255},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {TexturedRectangle::PIXEL_FORMAT_ARGB,
       {255, 255, 0, 0, 255, 0, 255, 0},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {4, 3, 2, 1, 8, 7, 6, 5}},
      {TexturedRectangle::PIXEL_FORMAT_ABGR,
       {255, 0, 0, 255, 255, 0, 255, 0},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {2, 3, 4, 1, 6, 7, 8, 5}},
  };
  for (const Case& c : cases) {
    unsigned char held[8] = {};
    onRenderThread([&] {
      // Upload and read-back share one task, so no frame comes between them. The box asks for
      // 32-bit A8R8G8B8 pixels, which lie in memory as blue, green, red, alpha on a little-endian
      // machine, the order used in the stored column.
      rectangle->updateTextureData(c.counted, c.format);
      Ogre::PixelBox box(2, 1, 1, Ogre::PF_A8R8G8B8, held);
      rectangle->getTexture()->getBuffer()->blitToMemory(box);
    });
    EXPECT_EQ(std::vector<unsigned char>(held, held + 8), std::vector<unsigned char>(c.stored, c.stored + 8))
        << "format " << c.format;
    onRenderThread([&] { rectangle->updateTextureData(c.redGreen, c.format); });
    const Pixels pixels = draw();
    EXPECT_TRUE(isRed(pixels.at(WIDTH / 4, CY))) << "format " << c.format << ": " << pixels.at(WIDTH / 4, CY);
    EXPECT_TRUE(isGreen(pixels.at(3 * WIDTH / 4, CY))) << "format " << c.format;
  }
  onRenderThread(
      [&] { rectangle->updateTextureData(cases[0].redGreen, static_cast<TexturedRectangle::PixelFormat>(7)); });
  EXPECT_TRUE(m_log->contains("pixel format 7")) << m_log->text();
  EXPECT_TRUE(isGreen(draw().at(3 * WIDTH / 4, CY))) << "a refused call leaves the texture";
  onRenderThread([&] { rectangle->setVisible(false); });
  EXPECT_TRUE(isBlack(draw().at(3 * WIDTH / 4, CY)));
  EXPECT_FALSE(rectangle->isVisible());
  rectangle->removeReference();
}

TEST_F(OgreOverlayTest, ARectangleNamesItsObjectsAndANewOneReusesTheNamesOfOneDestroyed) {
  // Looks up the mesh, the entity, the material, the texture and the highlight material, in that
  // order. Comparing the five answers as one vector shows in a failure message which of them is
  // missing or left over.
  auto objectsOf = [](const std::string& name) {
    std::vector<bool> present;
    onRenderThread([&] {
      const std::string& group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
      present = {bool(Ogre::MeshManager::getSingleton().getByName(name + ":PlaneMesh", group)),
                 scene()->hasEntity(name + ":PlaneEntity"), bool(material(name + ":DynamicTextureMaterial")),
                 bool(Ogre::TextureManager::getSingleton().getByName(name + ":DynamicTexture", group)),
                 bool(material(name + ":DynamicTextureHighlightMaterial"))};
    });
    return present;
  };
  // OGRE refuses a second object under a name already in use. The second round therefore succeeds
  // only if the names of the first rectangle are free again by the time "Screen" is asked for.
  for (int round = 0; round < 2; ++round) {
    auto* rectangle =
        dynamic_cast<OgreTexturedRectangle*>(manager()->createTexturedRectangle("Screen", 1, 1, 8, 8, nullptr));
    ASSERT_NE(rectangle, nullptr) << "round " << round;
    EXPECT_EQ(objectsOf("Screen"), std::vector<bool>(5, true)) << "round " << round;
    std::string planeName;
    // The node carries the textured entity and a movable plane. The plane is told apart by its
    // type, since its position among the attached objects is not relied on.
    onRenderThread([&] {
      for (Ogre::MovableObject* object : rectangle->getSceneNode()->getAttachedObjects())
        if (object->getMovableType() != Ogre::EntityFactory::FACTORY_TYPE_NAME) planeName = object->getName();
      Ogre::Pass* wire = material("Screen:DynamicTextureHighlightMaterial")->getTechnique(0)->getPass(1);
      EXPECT_EQ(wire->getPolygonMode(), Ogre::PM_WIREFRAME);
    });
    EXPECT_EQ(planeName, "Screen:OgrePlane");
    rectangle->removeReference();  // given up on the test thread: destroyed at the next clearing
  }
  // This window is drawn by the test, not by the engine's frame, which would clear the zombies.
  onRenderThread([] { s_ogre->clearAllZombies(); });
  // The clearing ran as a task that has finished, so this look-up sees its result. All five names
  // have to be gone, not just those the rectangle's node leads to.
  EXPECT_EQ(objectsOf("Screen"), std::vector<bool>(5, false)) << "everything went";
  EXPECT_FALSE(m_log->contains("Screen")) << m_log->text();
}

TEST_F(OgreOverlayTest, SetAlphaKeepsTheDiffuseColourAndFadesIt) {
  Ref<TexturedRectangle> rectangle(manager()->createTexturedRectangle("Fader", 1, 1, 4, 4, nullptr));
  ASSERT_NE(rectangle, nullptr);
  Ogre::ColourValue diffuse;
  // The three colour parts all differ and none is the default, so a setAlpha that reset the colour
  // or mixed up channels would be noticed. Only the fourth value may change, from 1.0 to 0.5. The
  // rectangle is never added to the world, as nothing has to be drawn.
  onRenderThread([&] {
    material("Fader:DynamicTextureMaterial")->getTechnique(0)->getPass(0)->setDiffuse(0.2f, 0.4f, 0.6f, 1.0f);
    rectangle->setAlpha(0.5f);
    diffuse = material("Fader:DynamicTextureMaterial")->getTechnique(0)->getPass(0)->getDiffuse();
  });
  EXPECT_EQ(diffuse, Ogre::ColourValue(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST_F(OgreOverlayTest, ARectangleOverATextureBufferShowsWhatTheBufferRenders) {
  onRenderThread([] { scene()->setAmbientLight(Ogre::ColourValue::White); });
  auto* buffer = dynamic_cast<OgreRenderBuffer*>(
      manager()->createRenderBuffer("Picture", RenderBuffer::BUFFER_TYPE_TEXTURE, 32, 32));
  ASSERT_NE(buffer, nullptr);
  // Blue is a colour that appears nowhere else in this scene, so a blue pixel in the window must
  // have come through the buffer.
  buffer->setBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
  // The buffer's camera looks away from the rectangle: it renders its background alone.
  CameraComponent* camera = manager()->createCameraComponent("PictureCamera", 1.0f, 0.1f, 100.0f);
  camera->setRenderBuffer(buffer);
  Transform away;
  // A half turn about the vertical axis makes the camera look along +Z, while the rectangle lies
  // at -Z.
  away.setOrientation(Quaternion(0, 0, 1, 0));
  addToWorld("PictureCamera", camera, away);
  // The render target is made on the render thread, so it is checked only after that thread has
  // had its turn.
  waitForFrames();
  ASSERT_NE(buffer->getTextureRenderTarget(), nullptr) << m_log->text();

  // Passing the buffer instead of null makes the rectangle use the buffer's texture. After
  // addToWorld the pointer stays usable because the world object holds the component until
  // TearDown.
  auto* rectangle =
      dynamic_cast<OgreTexturedRectangle*>(manager()->createTexturedRectangle("Monitor", 4, 2, 32, 32, buffer));
  ASSERT_NE(rectangle, nullptr);
  addToWorld("Monitor", rectangle, Transform(Vector3(0, 0, RECTANGLE_Z)));
  bool ownTexture = true;
  std::string textureName;
  onRenderThread([&] {
    // The buffer is rendered here explicitly, so that its texture holds the blue background before
    // the window that shows it is drawn.
    buffer->getTextureRenderTarget()->update();
    ownTexture = bool(Ogre::TextureManager::getSingleton().getByName(
        "Monitor:DynamicTexture", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
    textureName = rectangle->getTexture() ? rectangle->getTexture()->getName() : "";
  });
  EXPECT_FALSE(ownTexture) << "no texture of its own over a texture buffer";
  EXPECT_EQ(textureName, buffer->getTextureData()->getName());
  const Rgb shown = draw().at(CX, CY);
  EXPECT_TRUE(isBlue(shown)) << shown;
  // Releases the test's own reference from createRenderBuffer, once nothing below needs the
  // pointer.
  buffer->removeReference();
}

#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
TEST_F(OgreOverlayTest, TheCheckedBuildRefusesRectangleCallsOffTheRenderThread) {
  Ref<TexturedRectangle> rectangle(manager()->createTexturedRectangle("OffThread", 1, 1, 2, 2, nullptr));
  ASSERT_NE(rectangle, nullptr) << "made on the render thread for a caller on another";
  // Four pixels of four bytes for the 2 by 2 texture, so the buffer has the full size and the
  // calling thread is the only thing left to object to.
  const unsigned char pixels[16] = {};
  EXPECT_THROW(rectangle->setVisible(false), common::AssertionFailure);
  EXPECT_THROW(rectangle->setAlpha(0.5f), common::AssertionFailure);
  EXPECT_THROW(rectangle->updateTextureData(pixels, TexturedRectangle::PIXEL_FORMAT_BGRA), common::AssertionFailure);
  EXPECT_TRUE(m_log->contains("OgreTexturedRectangle: OGRE used off the render thread.")) << m_log->text();
}
#endif

// The generated lighting programs.

/// A 4 × 4 quad at depth 3 facing the camera, with normals, tangents and texture coordinates, drawn
/// with a white lit pass through program.
Geometry* litQuad(RenderManager* manager, const char* name, Program* program, TextureState* normalMap) {
  // The creation references are held by Ref and dropped on return. Only geometry leaves with its
  // reference, which the caller must pass on or release; showGeometry does so.
  Ref<VertexBuffer> buffer(manager->createVertexBuffer());
  Ref<AttributeArray> positions(new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
  Ref<AttributeArray> normals(new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL));
  Ref<AttributeArray> tangents(new AttributeArray(4, 4, AttributeArray::ATTRIBUTE_NAME_TANGENT));
  Ref<AttributeArray> uvs(new AttributeArray(4, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES));
  const float corners[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  for (unsigned i = 0; i < 4; ++i) {
    positions->set(i, Vector3(corners[i][0], corners[i][1], 0));
    normals->set(i, Vector3(0, 0, 1));
    tangents->set(i, Vector4(1, 0, 0, 1));
    // The v coordinate runs downwards: the upper corners at y = 2 get 0 and the lower ones get 1.
    uvs->set(i, Vector2(corners[i][0] > 0 ? 1.0f : 0.0f, corners[i][1] > 0 ? 0.0f : 1.0f));
  }
  for (AttributeArray* array : {positions.get(), normals.get(), tangents.get(), uvs.get()})
    buffer->addAttributeArray(array, 0xFFFFFFFF);
  Geometry* geometry = manager->createGeometry(name, Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer.get());
  const unsigned indices[] = {0, 1, 2, 0, 2, 3};
  geometry->createIndexBuffer(6);
  geometry->setIndices(0, 6, indices);
  Ref<Appearance> appearance(manager->createAppearance(name));
  Ref<RenderPass> pass(manager->createRenderPass(name));
  // Ambient, specular and emissive are black and diffuse is white, so the quad is lit only by the
  // diffuse light that falls on it, and its brightness can be compared directly between two
  // places.
  pass->setLightingEnabled(true);
  pass->setAmbientColor(0, 0, 0, 1);
  pass->setDiffuseColor(1, 1, 1, 1);
  pass->setSpecularColor(0, 0, 0, 1);
  pass->setEmissiveColor(0, 0, 0, 1);
  // The normal map is the only texture the pass gets, which is why the program is generated with
  // index 0 for it. Without a map the pass has no texture at all.
  if (normalMap) pass->addTextureState(normalMap, 0xFFFFFFFF);
  pass->setProgram(program);
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  geometry->addAppearance(appearance.get(), 0xFFFFFFFF);
  geometry->setCurrentAppearanceIndex(0);
  return geometry;
}

/// A flat 4 × 4 normal map: every normal (0, 0, 1), height 1.
Ref<TextureState> flatNormalMap(RenderManager* manager) {
  Ref<TextureState> state(manager->createTextureState("FlatNormals", TextureState::TEXTURE_TYPE_2D));
  Ref<TextureData> data(manager->createTextureData("FlatNormals", TextureData::TEXTURE_USAGE_STATIC));
  data->setImageWidth(4);
  data->setImageHeight(4);
  data->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_BGRA);
  // A normal is stored as colour by n = 2c - 1: red and green at 128 of 255 give almost 0 and blue
  // at 255 gives 1, so the texel means (0, 0, 1). Alpha at 255 is the height. The bytes are in
  // blue, green, red, alpha order to match the format set above.
  std::vector<unsigned char> texels;
  for (int i = 0; i < 16; ++i)
    for (unsigned char byte : {255, 128, 128, 255}) texels.push_back(byte);
  data->setImageData(texels.data(), 0);
  state->addTextureData(data.get(), 0xFFFFFFFF);
  return state;
}

TEST_F(OgreOverlayTest, TheGeneratedProgramLightsAQuadBrighterUnderALight) {
  LightComponent* light = manager()->createLightComponent("Bulb", LightComponent::LIGHT_TYPE_POINT);
  light->setDiffuseColor(1, 1, 1, 1);
  // The quad is at depth 3, so the light hangs 0.4 in front of it and one unit left of the centre.
  // The left part is lit almost head-on and the right part at a grazing angle.
  addToWorld("Bulb", light, Transform(Vector3(-1.0f, 0, -2.6f)));
  waitForFrames();
  // The back end links the light into the scene (the renderer may have done so already).
  onRenderThread([&] { s_ogre->addLightComponent(light); });
  struct Case {
    const char* name;
    bool normalMap;
  };
  // Spotlights on: a point light passes the spotlight test as no spotlight.
  for (const Case& c : {Case{"Plain", false}, Case{"Bumped", true}}) {
    Ref<TextureState> normals = c.normalMap ? flatNormalMap(manager()) : Ref<TextureState>();
    // The fourth argument is the index of the normal map among the pass's textures, and -1 stands
    // for no such texture. The flat map leaves the surface normal as it was, so both cases can be
    // held to the same brightness limits.
    Ref<Program> program(
        Program::createUberShader(-1, -1, -1, normals ? 0 : -1, -1, -1, false, false, true, false, true, false));
    ASSERT_NE(program, nullptr);
    Geometry* geometry = litQuad(manager(), c.name, program.get(), normals.get());
    OgreRenderComponent* quad = showGeometry(c.name, geometry, Vector3(0, 0, -3));
    const Pixels pixels = draw();
    std::string vertexProgram;
    onRenderThread([&] {
      Ogre::Pass* pass = quad->getEntities(std::string(c.name) + "Set")
                             ->front()
                             ->getSubEntity(0)
                             ->getMaterial()
                             ->getTechnique(0)
                             ->getPass(0);
      vertexProgram = pass->hasVertexProgram() ? pass->getVertexProgramName() : "";
    });
    // The generated name is checked at its beginning only. This ties the brightness measured below
    // to the generated program, since a quad drawn some other way could also come out lit.
    EXPECT_EQ(vertexProgram.rfind("UberShader:", 0), 0u) << "drawn through the generated program: " << vertexProgram;
    // At depth 3 one unit is about 29 pixels, so CX - 29 is the point straight behind the light at
    // x = -1. WIDTH - 3 is 45 pixels right of the centre, about x = 1.55, some 2.5 units further
    // from it.
    const Rgb under = pixels.at(CX - 29, CY), away = pixels.at(WIDTH - 3, CY);
    // The sum of the channels can reach 765. The first limit shows that the light arrives at all,
    // and the second that it falls off across the quad, which an evenly bright surface would fail.
    EXPECT_GT(brightness(under), 300) << c.name << " under the light: " << under;
    EXPECT_GT(brightness(under), brightness(away) + 150) << c.name << ": " << under << " against " << away;
    // The next quad takes the same place, so this one must not be drawn along with it.
    quad->setVisible(false);
  }
  EXPECT_FALSE(m_log->contains("did not compile")) << m_log->text();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
