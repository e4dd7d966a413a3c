// ContentRenderTest - OGRE meshes and COLLADA documents loaded into a threaded OGRE world and read back as pixels;
// test threads and the render thread.
#include <Ogre.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/Ogre/OgreMeshLoader.h"
#include "Engine/Resource/testing/ColladaDocument.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

// Debian's Codec_STBI frees the PNG that stb_image_write allocated with delete[]; that mismatch is
// OGRE's, not ours.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace orvane {
namespace engine {
namespace {

using orvane::testing::ColladaDocument;
using orvane::testing::LogCapture;
using orvane::testing::runOnRenderThread;
using Doc = ColladaDocument;

// The tests derive their sample points from these sizes: the middle is (32, 24), and the quarter
// points lie at x = 16 and x = 48.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

using testing::Pixels;
using testing::Rgb;
// The three colour tests use thresholds and not exact values, so small rendering differences pass.
// Their ranges do not overlap, and a mixed colour such as (120, 120, 0) matches none of them.
bool isRed(const Rgb& p) { return p.r > 180 && p.g < 60 && p.b < 60; }
bool isGreen(const Rgb& p) { return p.g > 180 && p.r < 60 && p.b < 60; }
bool isBlack(const Rgb& p) { return p.r < 20 && p.g < 20 && p.b < 20; }

/// One threaded OGRE world for the binary, a window of its own with a camera at the origin looking
/// down -Z onto black, and a media folder in the layout the application uses: "Media/Ships" holds a
/// red square mesh of 2 x 2 written with OGRE's mesh serialiser.
class ContentRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display s_world stays null, which is what SetUp tests for before it skips.
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("ContentRenderTest");
    s_world = s_fixture->world();
    s_ogre = s_fixture->ogre();
    // The trailing slash matters, since the tests build paths by plain concatenation.
    s_media = s_fixture->stateHome() + "/Media/";
    std::filesystem::create_directories(s_media + "Ships");
    std::filesystem::create_directories(s_media + "Cursors");
    // Creating the window and writing the mesh both use OGRE objects, so they run on the render
    // thread. The folders above must exist before the mesh is exported.
    onRenderThread([] {
      s_window = testing::createPixelWindow(s_ogre, "ContentRenderTest", WIDTH, HEIGHT);
      writeSquareMesh(s_media + "Ships/SM_SmShip01.mesh");
    });
  }

  static void TearDownTestSuite() {
    // Deleting null does nothing, so this also works when the set-up returned early.
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    // A fresh capture for each test keeps a message logged by one test from satisfying a check in
    // another.
    m_log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    // Objects leave the world before their references are dropped, so that the world is not left
    // showing an object whose last reference goes away here. The log capture goes last and still
    // covers the frames that follow the removal.
    for (WorldObject* object : m_shown) s_world->removeWorldObject(object);
    for (WorldObject* object : m_objects) object->removeReference();
    m_shown.clear();
    m_objects.clear();
    waitForFrames();
    m_log.reset();
  }

  /// A red unlit square, 2 x 2 in the plane z = 0, saved as an OGRE binary mesh and forgotten by
  /// OGRE again, so that loading reads the file. Render thread.
  static void writeSquareMesh(const std::string& path) {
    Ogre::SceneManager* scene = s_ogre->getSceneManager();
    Ogre::ManualObject* square = scene->createManualObject("ContentRenderTestSquare");
    // The material ignores lights, so the red comes from the vertex colours and the mesh shows
    // without a lamp in the scene.
    square->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // The corners run counter-clockwise seen from +Z. The camera looks down -Z, so it sees the
    // front face, which OGRE's default culling keeps.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      square->position(corner[0], corner[1], 0.0f);
      square->colour(Ogre::ColourValue::Red);
    }
    // Expands to the two triangles 0-1-2 and 2-3-0.
    square->quad(0, 1, 2, 3);
    square->end();
    Ogre::MeshPtr mesh = square->convertToMesh("ContentRenderTestSquare.mesh");
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    Ogre::MeshManager::getSingleton().remove(mesh);
    scene->destroyManualObject(square);
  }

  // Callers capture locals by reference and read the results on the next line, so this must not
  // return before the function has run.
  static void onRenderThread(std::function<void()> function) {
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), function);
  }
  // The jobs are empty because only the waiting counts. The second is handed over after the first
  // has finished, so whatever the render thread does between two jobs has been done by then.
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }
  static void addMediaFolder(const std::string& folder) {
    onRenderThread([&] {
      Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
      // Tests share one OGRE instance and several of them ask for the same folder, so a location
      // that is already known is left alone. This also lets the tests run in any order.
      if (!groups.resourceLocationExists(folder, "General"))
        groups.addResourceLocation(folder, "FileSystem", "General");
    });
  }

  ContentLoader* loader(unsigned id) const { return s_world->getContentManager()->getContentLoader(id); }

  /// Loads as the callers do; the root is kept (and released at tear-down). Null on failure.
  WorldObject* load(unsigned id, const char* name, const std::string& file) {
    Content* content = loader(id)->load(name, file.c_str());
    if (!content) return nullptr;
    WorldObject* root = content->getWorldObject();
    // Unloading releases the content's reference, so without this one the returned pointer would
    // dangle.
    root->addReference();
    loader(id)->unload(content);
    // The list now owns the reference taken above. Callers get a borrowed pointer that is valid
    // until tear-down and must not release it themselves.
    m_objects.push_back(root);
    return root;
  }
  void show(WorldObject* object, float z) {
    // Only the position changes; rotation and scale stay as loaded. The camera sits at the origin
    // looking down -Z, so z must be negative for the object to be seen.
    common::Transform transform = object->getTransform();
    transform.setPosition(common::Vector3(0, 0, z));
    object->setTransform(transform);
    s_world->addWorldObject(object);
    // Tear-down removes everything listed here from the world, so a test that removes an object
    // itself must also take it off this list.
    m_shown.push_back(object);
  }

  /// Draws the window once (after the pending component updates) and reads it, top row first.
  Pixels draw() { return testing::drawWindow(s_world->getRenderManager()->getRenderer(), s_window); }

  static std::string nodeName(WorldObject* object) {
    // The result is an empty string when the object has no OGRE render component or the component
    // has no scene node yet. The node is read on the render thread, which owns the scene.
    auto* render = dynamic_cast<OgreRenderComponent*>(object->getComponent(Component::TYPE_RENDER));
    std::string name;
    if (render) onRenderThread([&] { name = render->getSceneNode() ? render->getSceneNode()->getName() : ""; });
    return name;
  }

  /// A PNG of width x 2 pixels: the left half red, the right half green.
  static void writeHalvesImage(const std::string& path, unsigned width) {
    // Two rows at four bytes a pixel: a width of 8 gives 64 bytes.
    std::vector<unsigned char> pixels(width * 2 * 4);
    for (unsigned y = 0; y < 2; ++y)
      for (unsigned x = 0; x < width; ++x) {
        // Rows follow each other without padding. For width 8, the pixel x = 3, y = 1 starts at
        // byte (8 + 3) * 4 = 44.
        unsigned char* pixel = &pixels[(y * width + x) * 4];
        // With width 8, columns 0 to 3 are red and 4 to 7 are green. An even width is needed for
        // equal halves.
        const bool left = x < width / 2;
        pixel[0] = left ? 255 : 0;
        pixel[1] = left ? 0 : 255;
        pixel[2] = 0;
        pixel[3] = 255;
      }
    Image* image = s_world->getRenderManager()->createImage("Halves");
    image->setWidth(width);
    image->setHeight(2);
    image->setFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
    image->setData(pixels.data());
    // The call waits for the save, so the image can be released and the pixel buffer can go out of
    // scope afterwards.
    onRenderThread([&] { image->save(path.c_str()); });
    image->removeReference();
  }

  /// A square of 2 x 2 at z = 0 textured with image over its whole face, lit by a white ambient light.
  static Doc texturedSquare(const std::string& imageFile) {
    Doc document;
    // Each corner in the primitive is a triple of position, normal and texture coordinate indices.
    // "2 0 2" is position (1, 1, 0), the single normal (0, 0, 1) and coordinate (1, 1). As u grows
    // from 0 at the left edge to 1 at the right, the red half of the image lands on the left of
    // the square.
    document.image("Halves", imageFile)
        .effect("Paint", "lambert", Doc::colour("ambient", 1, 1, 1) + Doc::texture("diffuse", "Halves"), {"Halves"})
        .material("PaintMat", "Paint")
        .light("Fill", "<ambient><color>1 1 1</color></ambient>")
        .geometry("Square", "Square", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1},
                  Doc::primitive("triangles", "face", 2, true, true, "0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3"))
        .node(Doc::nodeXml("Board", "Board", Doc::instanceGeometry("Square", {{"face", "PaintMat"}})))
        .node(Doc::nodeXml("Lamp", "Lamp", Doc::instanceLight("Fill")));
    return document;
  }

  // These statics are set up once and shared by the whole suite, so changes to OGRE, such as
  // registered folders and used names, carry over from test to test.
  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  static OgreRenderer* s_ogre;
  static Ogre::RenderWindow* s_window;
  static std::string s_media;
  std::unique_ptr<LogCapture> m_log;
  // Holds one reference for each entry, released in TearDown.
  std::vector<WorldObject*> m_objects;
  // Borrowed pointers to what is in the world now; the references are kept in m_objects.
  std::vector<WorldObject*> m_shown;
};

orvane::testing::OgreTestWorld* ContentRenderTest::s_fixture = nullptr;
WorldManager* ContentRenderTest::s_world = nullptr;
OgreRenderer* ContentRenderTest::s_ogre = nullptr;
Ogre::RenderWindow* ContentRenderTest::s_window = nullptr;
std::string ContentRenderTest::s_media;

// OGRE meshes.

TEST_F(ContentRenderTest, AMeshOutsideTheOgreRegistryIsReportedWithItsFolderAndNotLoaded) {
  // This folder is deliberately never passed to addMediaFolder.
  const std::string folder = s_media + "Unregistered/";
  std::filesystem::create_directories(folder);
  // The file does exist on disk, so the failure comes from the registry and not from a missing
  // file. The new name keeps OGRE from finding the mesh in the Ships folder instead. Overwriting
  // allows for a copy left by an earlier run.
  std::filesystem::copy_file(s_media + "Ships/SM_SmShip01.mesh", folder + "SM_Lost.mesh",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(load(ContentManager::LOADER_ID_OGRE_MESH, "Lost:", folder + "SM_Lost.mesh"), nullptr);
  EXPECT_TRUE(m_log->contains("The requested path, \"" + folder +
                              "\", is not in the OGRE registry.  Please add it in setupAdditionalResources()."))
      << m_log->text();
  EXPECT_TRUE(m_log->contains("SM_Lost.mesh")) << "OGRE's own report of the missing mesh";
}

TEST_F(ContentRenderTest, MeshesBecomeNamedEntitiesOnNodesOfTheirOwn) {
  addMediaFolder(s_media + "Ships/");
  // The counter is shared by all loads in the process, so the expected names are worked out from
  // its current value. If it stands at 7, the two loads give "SpaceDock:Background:7" and
  // "SpaceDock:Background:8". It must be read before the first load.
  const int first = OgreMeshLoader::m_ogreMeshUniqueIdentifier;
  WorldObject* a =
      load(ContentManager::LOADER_ID_OGRE_MESH, "SpaceDock:Background:", s_media + "Ships/SM_SmShip01.mesh");
  WorldObject* b =
      load(ContentManager::LOADER_ID_OGRE_MESH, "SpaceDock:Background:", s_media + "Ships/SM_SmShip01.mesh");
  ASSERT_NE(a, nullptr) << m_log->text();
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(a->getName(), "SpaceDock:Background:");
  const std::string nameA = "SpaceDock:Background:" + std::to_string(first);
  const std::string nameB = "SpaceDock:Background:" + std::to_string(first + 1);
  EXPECT_EQ(nodeName(a), nameA);
  EXPECT_EQ(nodeName(b), nameB);
  // The names are checked in the scene manager too, because a node with the right name does not
  // prove that an entity was made.
  onRenderThread([&] {
    EXPECT_TRUE(s_ogre->getSceneManager()->hasEntity(nameA));
    EXPECT_TRUE(s_ogre->getSceneManager()->hasEntity(nameB));
  });
  EXPECT_FALSE(m_log->contains("is not in the OGRE registry"));
}

TEST_F(ContentRenderTest, AMissingMeshIsLoggedAndLoadsNothing) {
  addMediaFolder(s_media + "Ships/");
  size_t entities = 0;
  // The count is taken before and after the failed load, to show that no half-made entity is left
  // in the scene.
  onRenderThread([&] { entities = s_ogre->getSceneManager()->getMovableObjects("Entity").size(); });
  // The folder is registered this time and only the file is missing, so the load gets past the
  // folder check and fails in OGRE.
  EXPECT_EQ(load(ContentManager::LOADER_ID_OGRE_MESH, "Ghost:", s_media + "Ships/SM_Nowhere.mesh"), nullptr);
  EXPECT_TRUE(m_log->contains("OgreMeshLoader.")) << m_log->text();
  EXPECT_TRUE(m_log->contains("SM_Nowhere.mesh"));
  size_t after = 0;
  onRenderThread([&] { after = s_ogre->getSceneManager()->getMovableObjects("Entity").size(); });
  EXPECT_EQ(after, entities);
}

TEST_F(ContentRenderTest, MeshesLoadedFromFourThreadsAtOnceGetDistinctNames) {
  addMediaFolder(s_media + "Ships/");
  constexpr int THREADS = 4, EACH = 5;
  // Sized before the threads start, and each thread appends only to its own inner list, so no lock
  // is needed.
  std::vector<std::vector<Content*>> contents(THREADS);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&, t] {
      // A simple barrier: each thread spins until all four have arrived, so that the loads overlap
      // as much as possible and compete for the name counter.
      ++ready;
      while (ready < THREADS) std::this_thread::yield();
      for (int i = 0; i < EACH; ++i)
        contents[t].push_back(
            loader(ContentManager::LOADER_ID_OGRE_MESH)->load("Fleet:", (s_media + "Ships/SM_SmShip01.mesh").c_str()));
    });
  for (std::thread& thread : threads) thread.join();
  // A set drops duplicates, so two equal names among the 4 * 5 = 20 loads would make it smaller
  // than 20. A single empty name would pass, but two would not.
  std::set<std::string> names;
  for (auto& list : contents)
    for (Content* content : list) {
      ASSERT_NE(content, nullptr);
      WorldObject* root = content->getWorldObject();
      // As in load(), the root needs its own reference before the content is unloaded; its name is
      // read afterwards.
      root->addReference();
      m_objects.push_back(root);
      loader(ContentManager::LOADER_ID_OGRE_MESH)->unload(content);
      names.insert(nodeName(root));
    }
  EXPECT_EQ(names.size(), static_cast<size_t>(THREADS * EACH));
}

TEST_F(ContentRenderTest, ALoadedMeshIsDrawn) {
  addMediaFolder(s_media + "Ships/");
  WorldObject* ship = load(ContentManager::LOADER_ID_OGRE_MESH, "Ship:", s_media + "Ships/SM_SmShip01.mesh");
  ASSERT_NE(ship, nullptr);
  // Loading alone must not put the mesh on screen. The object becomes visible only once it is
  // added to the world.
  EXPECT_TRUE(isBlack(draw().at(WIDTH / 2, HEIGHT / 2)));
  show(ship, -3.0f);
  const Pixels pixels = draw();
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 2, HEIGHT / 2)));
  EXPECT_TRUE(isBlack(pixels.at(1, 1))) << "the square covers the middle only";
}

// COLLADA documents.

TEST_F(ContentRenderTest, ATexturedSquareShowsItsTextureAndKeepsDoingSoWhenLoadedTwice) {
  // The image has to be there before the document is loaded, and it lies beside the document,
  // which names it without a path.
  writeHalvesImage(s_media + "Cursors/Halves.png", 8);
  Doc document = texturedSquare("Halves.png");
  document.write(s_media + "Cursors/Board.dae");
  WorldObject* first = load(ContentManager::LOADER_ID_COLLADA, "Board", s_media + "Cursors/Board.dae");
  ASSERT_NE(first, nullptr) << m_log->text();
  // The document's nodes become children of the loaded root in order, so child 0 is the "Board"
  // node with the geometry and not the lamp.
  auto* render = dynamic_cast<RenderComponent*>(first->getChild(0)->getComponent(Component::TYPE_RENDER));
  ASSERT_NE(render, nullptr);
  RenderPass* pass = render->getGeometrySet(0)->getGeometry(0)->getCurrentAppearance()->getRenderPass(0);
  ASSERT_EQ(pass->getNumTextureStates(), 1u);
  TextureData* texture = pass->getTextureState(0)->getTextureData(0);
  // The width matches the 8 pixels written above, which shows that the image file was really read.
  EXPECT_EQ(texture->getImageWidth(), 8u) << m_log->text();
  show(first, -2.0f);
  Pixels pixels = draw();
  // One sample falls in each half of the square, at x = 16 and x = 48, so a mirrored or missing
  // texture fails here.
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 4, HEIGHT / 2)))
      << pixels.at(WIDTH / 4, HEIGHT / 2).r << " " << pixels.at(WIDTH / 4, HEIGHT / 2).g;
  EXPECT_TRUE(isGreen(pixels.at(3 * WIDTH / 4, HEIGHT / 2))) << m_log->text();

  // The same document again: its appearances and objects take names already taken in OGRE.
  WorldObject* second = load(ContentManager::LOADER_ID_COLLADA, "Board", s_media + "Cursors/Board.dae");
  ASSERT_NE(second, nullptr);
  // The second copy is loaded but not yet shown, so these pixels come from the first one and show
  // that the name clash did not disturb it.
  pixels = draw();
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 4, HEIGHT / 2))) << "the first copy draws on";
  EXPECT_TRUE(isGreen(pixels.at(3 * WIDTH / 4, HEIGHT / 2)));
  // This takes the first copy out of the world only; m_objects still holds its reference. The list
  // is cleared so that tear-down does not remove it a second time.
  s_world->removeWorldObject(first);
  m_shown.clear();
  show(second, -2.0f);
  pixels = draw();
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 4, HEIGHT / 2))) << "the second copy draws on its own";
  EXPECT_TRUE(isGreen(pixels.at(3 * WIDTH / 4, HEIGHT / 2)));
}

TEST_F(ContentRenderTest, ADocumentWhoseImageIsMissingStillLoadsAndDraws) {
  texturedSquare("NoSuchImage.png").write(s_media + "Cursors/Blank.dae");
  WorldObject* board = load(ContentManager::LOADER_ID_COLLADA, "Blank", s_media + "Cursors/Blank.dae");
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(m_log->contains("NoSuchImage.png")) << m_log->text();
  show(board, -2.0f);
  // The pixels are not checked, since the look without an image is left open. What counts is that
  // the render thread completes frames with such an appearance.
  draw();
  draw();
  EXPECT_TRUE(s_world->isRunning()) << "frames go on";
}

TEST_F(ContentRenderTest, AnAmbientMapWithAlphaTurnsParallaxOn) {
  // This image has an alpha channel that is 255 throughout, and that is enough for the loader to
  // choose parallax.
  writeHalvesImage(s_media + "Cursors/Bumps.png", 4);
  Doc document;
  document.image("Bumps", "Bumps.png")
      .image("Wood", "Halves.png")
      .effect("Rough", "phong", Doc::texture("ambient", "Bumps") + Doc::texture("diffuse", "Wood"), {"Bumps", "Wood"})
      .material("RoughMat", "Rough")
      .geometry("Tri", "Tri", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, {0, 0, 1, 0, 0, 1},
                Doc::primitive("triangles", "s", 1, true, true, "0 0 0 1 0 1 2 0 2"))
      .node(Doc::nodeXml("Part", "Part", Doc::instanceGeometry("Tri", {{"s", "RoughMat"}})));
  // Written here again so that the test does not depend on the textured square test having run
  // first.
  writeHalvesImage(s_media + "Cursors/Halves.png", 8);
  document.write(s_media + "Cursors/Rough.dae");
  WorldObject* root = load(ContentManager::LOADER_ID_COLLADA, "Rough", s_media + "Cursors/Rough.dae");
  ASSERT_NE(root, nullptr);
  auto* render = dynamic_cast<RenderComponent*>(root->getChild(0)->getComponent(Component::TYPE_RENDER));
  ASSERT_NE(render, nullptr);
  Appearance* appearance = render->getGeometrySet(0)->getGeometry(0)->getCurrentAppearance();
  ASSERT_NE(appearance, nullptr);
  Program* program = appearance->getRenderPass(0)->getProgram();
  ASSERT_NE(program, nullptr);
  // The vertex shader's name serves as a key whose letters show which features the loader picked.
  const std::string key = program->getShader(Shader::SHADER_TYPE_VERTEX)->getName();
  // The search starts at index 11, so an "n" or "p" among the first eleven characters does not
  // count.
  EXPECT_NE(key.find('n', 11), std::string::npos) << key;
  EXPECT_NE(key.find('p', 11), std::string::npos) << "parallax from the ambient map's alpha: " << key;
  // Starting from -1 makes a uniform that is never filled in fail the checks, as 0 and 1 are both
  // valid answers.
  int normalMap = -1, diffuseMap = -1;
  program->getUniform("normalMap", normalMap);
  program->getUniform("diffuseMap", diffuseMap);
  // The ambient map is bound as the normal map on unit 0, ahead of the diffuse texture on unit 1.
  EXPECT_EQ(normalMap, 0);
  EXPECT_EQ(diffuseMap, 1);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
