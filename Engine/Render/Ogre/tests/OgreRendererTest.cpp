// OgreRendererTest - OGRE started by the OGRE back end on a threaded world's render thread: plug-ins, scene manager,
// overlay, log, a drawn frame and the zombie lists; test thread and render thread.
#include <Ogre.h>
#include <OgreCodec.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "RenderSystemGL/StereoRenderSystem.h"

using ::orvane::testing::runOnRenderThread;

using orvane::engine::AudioManager;
using orvane::engine::CameraComponent;
using orvane::engine::OgreRenderer;
using orvane::engine::RenderBuffer;
using orvane::engine::Renderer;
using orvane::engine::RenderUpdater;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::LogCapture;

// Debian's Codec_STBI frees the PNG that stb_image_write allocated with delete[]; that mismatch is
// OGRE's, not ours, so AddressSanitizer leaves it alone here.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

// The width and height serve the window buffer, the hand-made window and the read-back alike, so a
// frame is 96 * 72 = 6912 pixels. Their ratio equals the 4/3 aspect that addWindowBuffer gives its
// camera; change them together.
const int WINDOW_WIDTH = 96;
const int WINDOW_HEIGHT = 72;

/// Runs a function as a render updater.

/// An entity's mesh, made once: this OGRE has no prefab meshes without resource groups.
const char* entityMesh() {
  const char* const name = "TestPlane";
  // Creating a second mesh under the same name would throw, so the mesh manager is asked first.
  // Asking it, rather than keeping a static flag, also stays right when a later test starts a new
  // OGRE whose manager is empty again.
  if (!Ogre::MeshManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT))
    Ogre::MeshManager::getSingleton().createPlane(name, Ogre::RGN_DEFAULT, Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f),
                                                  1.0f, 1.0f);
  return name;
}

// A file that cannot be opened gives an empty string, not an error, so callers check for existence
// first if they need to tell the two apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A threaded world on the OGRE back end, its log directory in a folder of its own.
class OgreRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here and the test body does not run, but GoogleTest still calls
    // TearDown, which therefore has to cope with a null world and an empty m_stateHome.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    orvane::testing::GLLibraryPin::keepLoaded();
    // The process id keeps test processes that run side by side out of each other's folder.
    // Anything an earlier process with the same id left there is removed before the world starts,
    // since the test later takes ogre.log as proof of this start.
    m_stateHome = ::testing::TempDir() + "OgreRendererTest-" + std::to_string(::getpid());
    std::filesystem::remove_all(m_stateHome);
    ::setenv("XDG_STATE_HOME", m_stateHome.c_str(), 1);
    // The capture exists before the world does, so that messages from OGRE's start-up are in it;
    // the check for the Cg plug-in's warning depends on that.
    m_log = std::make_unique<LogCapture>();
    m_world = std::make_unique<WorldManager>("OgreRendererTest", Renderer::RENDER_IMPL_OGRE, false,
                                             AudioManager::IMPLEMENTATION_NONE);
    m_renderer = m_world->getRenderManager()->getRenderer();
    m_ogre = dynamic_cast<OgreRenderer*>(m_renderer->getRendererImpl());
    ASSERT_NE(m_ogre, nullptr) << "the OGRE back end is back end 0";
    // The result travels through a member because an ASSERT inside the job would leave just the
    // lambda and not SetUp. The job has finished when onRenderThread returns, so the test thread
    // can read m_started without a lock.
    onRenderThread([this] { m_started = m_ogre->getRoot() && m_ogre->getSceneManager(); });
    ASSERT_TRUE(m_started) << m_log->text();
  }

  // The world goes before the log capture, so what it logs on its way down is still captured. The
  // folder goes last because OGRE's log file lies in it.
  void TearDown() override {
    m_world.reset();
    m_log.reset();
    ::unsetenv("XDG_STATE_HOME");
    if (!m_stateHome.empty()) std::filesystem::remove_all(m_stateHome);
  }

  /// Runs function on the render thread during the next frame's one-shot jobs and waits for it.
  void onRenderThread(std::function<void()> function) { runOnRenderThread(m_renderer, function); }

  /// Lets the render thread finish the frame it is in and run a whole one after it.
  void waitForFrames() {
    // The jobs are empty because just the waiting counts. Callers use this after changing what a
    // frame does, and before they look at the result.
    onRenderThread([] {});
    onRenderThread([] {});
  }

  /// Registers a window buffer with a camera: from then on every frame renders OGRE once. The buffer
  /// is an OGRE window of its own, on the desktop, the latest window; its camera holds it.
  RenderBuffer* addWindowBuffer() {
    orvane::engine::RenderManager* manager = m_world->getRenderManager();
    // The option has to be set before the buffer is created, as the buffer's window is made with
    // the options in force at that time.
    onRenderThread([this] { root()->getRenderSystem()->setConfigOption("Full Screen", "No"); });
    RenderBuffer* buffer =
        manager->createRenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, WINDOW_WIDTH, WINDOW_HEIGHT);
    CameraComponent* camera = manager->createCameraComponent("Camera", 4.0f / 3.0f, 0.1f, 100.0f);
    camera->setRenderBuffer(buffer);
    // From here the camera's reference is the one that keeps the buffer, so the returned pointer
    // is borrowed: the caller must not release it, nor use it once the viewer and its camera have
    // gone with the world.
    buffer->removeReference();
    auto* viewer = new WorldObject("Viewer");
    viewer->addComponent(camera);
    camera->removeReference();
    m_world->addWorldObject(viewer);
    // The same hand-over as for the buffer and the camera: add to the new owner first, then drop
    // the creator's reference. The other way round, the object could be destroyed before anyone
    // else held it.
    viewer->removeReference();
    return buffer;
  }

  /// Render thread: the first window makes the GL context that buffers and meshes need.
  void createContextWindow() { root()->createRenderWindow("Context", 32, 24, false); }

  // These two accessors are called from render thread jobs throughout, since OGRE's objects live
  // on that thread.
  Ogre::Root* root() const { return m_ogre->getRoot(); }
  Ogre::SceneManager* sceneManager() const { return m_ogre->getSceneManager(); }

  // Stays empty when SetUp skips, which tells TearDown that there is no folder to remove.
  std::string m_stateHome;
  std::unique_ptr<LogCapture> m_log;
  std::unique_ptr<WorldManager> m_world;
  // Both this pointer and m_ogre are borrowed from m_world and dangle once TearDown resets it.
  Renderer* m_renderer = nullptr;
  OgreRenderer* m_ogre = nullptr;
  bool m_started = false;
};

// Start-up and drawing.

/// The stereo render system sets each eye's view and projection from the head pose and the
/// screen: the camera at the origin looks down -Z at a red half-plane covering the left of the view
/// (x < 0), 1 unit away, on a blue background. Vertex colours, no lighting.
void buildColouredScene(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window) {
  Ogre::Camera* camera = sceneManager->createCamera("TestCamera");
  // The half-plane is 1 unit away, so the near plane has to be closer than that or the mesh would
  // be clipped off.
  camera->setNearClipDistance(0.1f);
  sceneManager->getRootSceneNode()->createChildSceneNode("TestCameraNode")->attachObject(camera);
  Ogre::Viewport* viewport = window->addViewport(camera);
  viewport->setBackgroundColour(Ogre::ColourValue::Blue);

  Ogre::ManualObject* halfPlane = sceneManager->createManualObject("TestHalfPlane");
  halfPlane->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
  // At distance 1, an edge 20 units out lies about 87 degrees off the view axis, so the outer
  // edges fall outside the picture and just the edge at x = 0 shows. The corners run
  // counter-clockwise as the camera sees them; in the opposite order OGRE's default culling would
  // drop the face.
  const float corners[4][2] = {{-20.0f, -20.0f}, {0.0f, -20.0f}, {0.0f, 20.0f}, {-20.0f, 20.0f}};
  for (const auto& corner : corners) {
    // Each position call opens a new vertex and the colour that follows belongs to it, so the
    // order of these two calls matters.
    halfPlane->position(corner[0], corner[1], -1.0f);
    halfPlane->colour(Ogre::ColourValue::Red);
  }
  // The quad becomes two triangles, 0-1-2 and 2-3-0, which is why the list type above is a
  // triangle list.
  halfPlane->quad(0, 1, 2, 3);
  halfPlane->end();
  sceneManager->getRootSceneNode()->attachObject(halfPlane);
}

/// The window's back buffer, which llvmpipe keeps through the swap; four bytes a pixel, row by row.
std::vector<unsigned char> readWindow(Ogre::RenderWindow* window) {
  std::vector<unsigned char> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 4);
  // The box describes the vector's own memory and copies nothing, so the vector has to keep its
  // size while the box is in use. For this window that is 96 * 72 * 4 = 27648 bytes.
  Ogre::PixelBox box(WINDOW_WIDTH, WINDOW_HEIGHT, 1, Ogre::PF_BYTE_RGBA, pixels.data());
  // The box is passed twice: first as the region of the window to read, then as the destination.
  // Both have to be the same size for a copy without scaling.
  window->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
  return pixels;
}

struct PixelCounts {
  int red = 0;
  int blue = 0;
};

// Red and blue exclude each other, and a blended pixel such as (128, 0, 128) counts as neither.
// The sum of both counts therefore equals the pixel total just when the picture holds nothing but
// the two clear colours.
PixelCounts countPixels(const std::vector<unsigned char>& pixels) {
  PixelCounts counts;
  // Adding 3 to the offset instead of taking 3 from the size keeps an empty vector from wrapping
  // round to a huge unsigned limit. The fourth byte, alpha, is ignored.
  for (size_t offset = 0; offset + 3 < pixels.size(); offset += 4) {
    const int r = pixels[offset], g = pixels[offset + 1], b = pixels[offset + 2];
    if (r > 200 && g < 50 && b < 50) ++counts.red;
    if (r < 50 && g < 50 && b > 200) ++counts.blue;
  }
  return counts;
}

TEST_F(OgreRendererTest, StartsOgreThroughThePluginAndDrawsAColouredMeshIntoTheWindow) {
  // The job fills these locals and the expectations come after it on the test thread. The captures
  // by reference hold because onRenderThread waits for the job to end.
  std::vector<std::string> renderSystems;
  std::string current, sceneManagerName, sceneManagerType;
  bool stereo = false, hudShown = false, pngCodec = false;
  onRenderThread([&] {
    for (Ogre::RenderSystem* renderSystem : root()->getAvailableRenderers())
      renderSystems.push_back(renderSystem->getName());
    current = root()->getRenderSystem() ? root()->getRenderSystem()->getName() : "";
    stereo = dynamic_cast<Ogre::StereoRenderSystem*>(root()->getRenderSystem()) != nullptr;
    sceneManagerName = sceneManager()->getName();
    sceneManagerType = sceneManager()->getTypeName();
    Ogre::Overlay* hud = Ogre::OverlayManager::getSingleton().getByName("DefaultHud");
    hudShown = hud && hud->isVisible();
    pngCodec = Ogre::Codec::isCodecRegistered("png");
  });
  EXPECT_EQ(renderSystems, std::vector<std::string>{"TQ GL RenderSystem"});
  EXPECT_EQ(current, "TQ GL RenderSystem");
  EXPECT_TRUE(stereo) << "the engine reaches the stereo operations through the render system";
  EXPECT_EQ(sceneManagerName, "Default");
  EXPECT_EQ(sceneManagerType, Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
  EXPECT_TRUE(hudShown);
  EXPECT_TRUE(pngCodec);
  EXPECT_TRUE(m_log->contains("Plugin_CgProgramManager")) << "a missing Cg plug-in is a warning: " << m_log->text();

  const std::string ogreLog = m_stateHome + "/orvane/ogre.log";
  // This one is an ASSERT because readFile would turn a missing file into an empty text and blur
  // the reason for the failure.
  ASSERT_TRUE(std::filesystem::exists(ogreLog));
  EXPECT_NE(readFile(ogreLog).find("TQ GL RenderSystem"), std::string::npos);

  Ogre::RenderWindow* window = nullptr;
  onRenderThread([&] {
    window = root()->createRenderWindow("OgreRendererTest", WINDOW_WIDTH, WINDOW_HEIGHT, false);
    buildColouredScene(sceneManager(), window);
    // Both eyes at the viewer's head: the half-plane's edge stays at the window's centre.
    dynamic_cast<Ogre::StereoRenderSystem*>(root()->getRenderSystem())
        ->getStereoWindow(window)
        ->getStereoViewport(0)
        ->getStereoFrustum()
        ->setStereoLevel(0.0f);
  });
  // The scene and its viewport are already in place here, so red pixels would mean that a frame
  // had been drawn although no window buffer was registered.
  std::vector<unsigned char> before;
  onRenderThread([&] { before = readWindow(window); });
  EXPECT_EQ(countPixels(before).red, 0) << "drawn without a window buffer";

  // The OGRE type is needed further down for getRenderWindow; a null cast ends the test here
  // instead of crashing there.
  auto* buffer = dynamic_cast<orvane::engine::OgreRenderBuffer*>(addWindowBuffer());
  ASSERT_NE(buffer, nullptr);
  waitForFrames();
  std::vector<unsigned char> pixels;
  const std::string imageFile = m_stateHome + "/frame.png";
  onRenderThread([&] {
    pixels = readWindow(window);
    Ogre::Image image;
    // The image refers to the vector's pixels without owning them, so the vector has to outlive
    // it; here the image ends with the job.
    image.loadDynamicImage(pixels.data(), WINDOW_WIDTH, WINDOW_HEIGHT, 1, Ogre::PF_BYTE_RGBA);
    image.save(imageFile);
  });
  const PixelCounts counts = countPixels(pixels);
  EXPECT_GT(counts.red, 0) << "the mesh is drawn";
  EXPECT_GT(counts.blue, 0) << "the viewport's background is drawn";
  EXPECT_EQ(counts.red + counts.blue, WINDOW_WIDTH * WINDOW_HEIGHT);
  EXPECT_GT(std::filesystem::file_size(imageFile), 0u) << "images are written through the codec plug-in";

  // The head pose reaches the latest window's stereo frustum as it stands: row-major, not transposed.
  const orvane::common::Matrix4 headPose(0.0f, 0.0f, 1.0f, 0.1f, 0.0f, 1.0f, 0.0f, 0.2f, -1.0f, 0.0f, 0.0f, 0.3f, 0.0f,
                                         0.0f, 0.0f, 1.0f);
  // The pose is a quarter turn about Y with the translation (0.1, 0.2, 0.3) in its last column. It
  // is not symmetric, so a transposed copy would show: [0][2] is 1 but [2][0] is -1, and [0][3] is
  // 0.1 but [3][0] is 0.
  orvane::common::Matrix4 framePose;
  bool headTracked = false, headRotated = false;
  // Setting the pose and reading it back share one job, so no other frame comes between them. The
  // frustum is taken from the buffer's window, not from the hand-made one, because the buffer's
  // window is the latest.
  onRenderThread([&] {
    m_ogre->setHeadPose(headPose);
    auto* stereo = dynamic_cast<Ogre::StereoRenderSystem*>(root()->getRenderSystem());
    const orvane::stereo::StereoFrustum* frustum =
        stereo->getStereoWindow(buffer->getRenderWindow())->getStereoViewport(0)->getStereoFrustum();
    framePose = frustum->getHeadPose();
    headTracked = frustum->isHeadTrackingEnabled();
    headRotated = frustum->isHeadRotationEnabled();
  });
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_FLOAT_EQ(framePose[row][column], headPose[row][column]) << row << ", " << column;
  EXPECT_TRUE(headTracked);
  EXPECT_TRUE(headRotated);

  // Shutting down here, ahead of TearDown, lets the test see that the singletons are gone while
  // the world object still exists.
  m_world->shutdown();
  EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr) << "OGRE shut down with the render thread";
  EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
}

// Zombies.

/// Gives one OGRE object up through the back end; made on the render thread, called on any.
using GiveUp = std::function<void(OgreRenderer&)>;

/// One kind of OGRE object: made on the render thread with the way to give it up, and whether
/// OGRE still has it.
struct ZombieCase {
  const char* kind;
  // The name passed to create has to be new within its manager or scene, and exists has to be
  // given the same name, since it finds the object, and any parts made with it, by that name.
  std::function<GiveUp(OgreRenderer&, const std::string&)> create;
  std::function<bool(OgreRenderer&, const std::string&)> exists;
};

template <class Manager>
bool resourceExists(const std::string& name) {
  return Manager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT);
}

std::vector<ZombieCase> makeZombieCases() {
  return {
      {"material",
       [](OgreRenderer&, const std::string& name) -> GiveUp {
         Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
         // The closure holds a shared pointer of its own. That does not disturb the exists check,
         // which asks whether the manager still has the name registered and not whether the object
         // is alive.
         return [material](OgreRenderer& ogre) { ogre.addZombieMaterial(material); };
       },
       [](OgreRenderer&, const std::string& name) { return resourceExists<Ogre::MaterialManager>(name); }},
      {"camera",
       [](OgreRenderer& ogre, const std::string& name) -> GiveUp {
         Ogre::Camera* camera = ogre.getSceneManager()->createCamera(name);
         return [camera](OgreRenderer& ogre) { ogre.addZombieCamera(camera); };
       },
       [](OgreRenderer& ogre, const std::string& name) { return ogre.getSceneManager()->hasCamera(name); }},
      {"mesh",
       [](OgreRenderer&, const std::string& name) -> GiveUp {
         // The back end takes a raw mesh pointer, so the temporary shared pointer is dropped here
         // and the manager's own reference keeps the mesh alive.
         Ogre::Mesh* mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT).get();
         return [mesh](OgreRenderer& ogre) { ogre.addZombieMesh(mesh); };
       },
       [](OgreRenderer&, const std::string& name) { return resourceExists<Ogre::MeshManager>(name); }},
      {"light, with its scene node",
       [](OgreRenderer& ogre, const std::string& name) -> GiveUp {
         Ogre::SceneNode* node = ogre.getSceneManager()->getRootSceneNode()->createChildSceneNode(name + "Node");
         Ogre::Light* light = ogre.getSceneManager()->createLight(name);
         node->attachObject(light);
         return [light](OgreRenderer& ogre) { ogre.addZombieLight(light); };
       },
       [](OgreRenderer& ogre, const std::string& name) {
         // Joined with "or", so the case counts as gone just when the light and its node have both
         // been destroyed; a node left behind fails the test.
         return ogre.getSceneManager()->hasLight(name) || ogre.getSceneManager()->hasSceneNode(name + "Node");
       }},
      {"render window",
       [](OgreRenderer& ogre, const std::string& name) -> GiveUp {
         Ogre::RenderWindow* window = ogre.getRoot()->createRenderWindow(name, 32, 24, false);
         return [window](OgreRenderer& ogre) { ogre.addZombieRenderWindow(window); };
       },
       [](OgreRenderer& ogre, const std::string& name) { return ogre.getRoot()->getRenderTarget(name) != nullptr; }},
      {"render texture",
       [](OgreRenderer&, const std::string& name) -> GiveUp {
         Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
             name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 32, 32, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
         return [texture](OgreRenderer& ogre) { ogre.addZombieRenderTexture(texture); };
       },
       [](OgreRenderer&, const std::string& name) { return resourceExists<Ogre::TextureManager>(name); }},
      {"scene node, with its child and entities",
       [](OgreRenderer& ogre, const std::string& name) -> GiveUp {
         Ogre::SceneManager* scene = ogre.getSceneManager();
         Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(name);
         node->attachObject(scene->createEntity(name + "Entity", entityMesh()));
         Ogre::SceneNode* child = node->createChildSceneNode(name + "Child");
         child->attachObject(scene->createEntity(name + "ChildEntity", entityMesh()));
         return [node](OgreRenderer& ogre) { ogre.addZombieSceneNode(node); };
       },
       [](OgreRenderer& ogre, const std::string& name) {
         Ogre::SceneManager* scene = ogre.getSceneManager();
         // One survivor out of the four is enough to answer true. If the node went but the child's
         // entity stayed, for instance, the zombie would not count as gone.
         return scene->hasSceneNode(name) || scene->hasSceneNode(name + "Child") || scene->hasEntity(name + "Entity") ||
                scene->hasEntity(name + "ChildEntity");
       }},
  };
}

TEST_F(OgreRendererTest, AZombieFromAnotherThreadWaitsForTheNextWindowFrameOneFromTheRenderThreadGoesAtOnce) {
  const std::vector<ZombieCase> cases = makeZombieCases();
  // Gives names such as Zombie0Render and Zombie0Worker, so the two rounds of each kind never
  // collide, even if an object of the first round were still there.
  auto nameOf = [](size_t index, const char* thread) { return "Zombie" + std::to_string(index) + thread; };

  std::vector<bool> goneAtOnce(cases.size()), keptAfterWorkerGaveUp(cases.size());
  onRenderThread([&] {
    // This has to come first in the job: the meshes and textures of the cases need a GL context.
    createContextWindow();
    for (size_t index = 0; index < cases.size(); ++index) {
      const std::string name = nameOf(index, "Render");
      // Creates and gives up in a single statement. The temporary closure dies at its end, along
      // with any shared pointer it holds, before the next line asks whether the object still
      // exists.
      cases[index].create(*m_ogre, name)(*m_ogre);
      goneAtOnce[index] = !cases[index].exists(*m_ogre, name);
    }
    std::vector<GiveUp> giveUps;
    for (size_t index = 0; index < cases.size(); ++index)
      giveUps.push_back(cases[index].create(*m_ogre, nameOf(index, "Worker")));
    // The worker touches no OGRE state, it only hands the objects over; OGRE's shared pointers go with it.
    std::thread worker([this, giveUps = std::move(giveUps)]() mutable {
      for (GiveUp& giveUp : giveUps) giveUp(*m_ogre);
      // Clearing the list on the worker releases the closures' shared pointers there, so none of
      // them is left in the render thread's hands. The lambda has to be mutable for this.
      giveUps.clear();
    });
    // The render thread itself waits here, inside its own job, so it cannot get on to a later
    // frame between the hand-over and the check below. What that check finds missing can thus only
    // have been destroyed during the worker's calls.
    worker.join();
    for (size_t index = 0; index < cases.size(); ++index)
      keptAfterWorkerGaveUp[index] = cases[index].exists(*m_ogre, nameOf(index, "Worker"));
  });

  // Whole frames pass here with no window buffer registered, and the zombies must outlast them.
  // Adding the buffer any earlier would make this check meaningless.
  waitForFrames();
  std::vector<bool> keptWithoutWindowBuffer(cases.size());
  onRenderThread([&] {
    for (size_t index = 0; index < cases.size(); ++index)
      keptWithoutWindowBuffer[index] = cases[index].exists(*m_ogre, nameOf(index, "Worker"));
  });

  addWindowBuffer();
  waitForFrames();
  std::vector<bool> goneAfterWindowFrame(cases.size());
  onRenderThread([&] {
    for (size_t index = 0; index < cases.size(); ++index)
      goneAfterWindowFrame[index] = !cases[index].exists(*m_ogre, nameOf(index, "Worker"));
  });

  // Reports all kinds, even after one has failed, with the kind's name in the trace of each
  // failure.
  for (size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(cases[index].kind);
    EXPECT_TRUE(goneAtOnce[index]) << "given up on the render thread";
    EXPECT_TRUE(keptAfterWorkerGaveUp[index]) << "destroyed on the worker";
    EXPECT_TRUE(keptWithoutWindowBuffer[index]) << "destroyed without a window frame";
    EXPECT_TRUE(goneAfterWindowFrame[index]) << "still there after a window frame";
  }
}

TEST_F(OgreRendererTest, DestroyingASceneNodesEntitiesLeavesItsOtherObjectsAndZombiesLeftAtShutdownGoWithOgre) {
  bool entitiesGone = false, lightKept = false, nodesKept = false;
  Ogre::MaterialPtr leftAtShutdown;
  onRenderThread([&] {
    createContextWindow();
    Ogre::SceneManager* scene = sceneManager();
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode("Parent");
    node->attachObject(scene->createEntity("ParentEntity", entityMesh()));
    node->attachObject(scene->createLight("ParentLight"));
    Ogre::SceneNode* child = node->createChildSceneNode("Child");
    child->attachObject(scene->createEntity("ChildEntity", entityMesh()));
    // Called on the parent alone, yet the child's entity is expected to go as well, so the call
    // has to work down the tree. The light, attached to the same node as an entity, shows that
    // other kinds of object are left alone.
    m_ogre->destroySceneNodeEntities(node);
    entitiesGone = !scene->hasEntity("ParentEntity") && !scene->hasEntity("ChildEntity");
    // Looking the light up by name is not enough: it also has to hang on the same node still, not
    // just exist in the scene manager.
    lightKept = scene->hasLight("ParentLight") && scene->getLight("ParentLight")->getParentSceneNode() == node;
    nodesKept = scene->hasSceneNode("Parent") && scene->hasSceneNode("Child");
    leftAtShutdown = Ogre::MaterialManager::getSingleton().create("LeftAtShutdown", Ogre::RGN_DEFAULT);
  });
  EXPECT_TRUE(entitiesGone);
  EXPECT_TRUE(lightKept);
  EXPECT_TRUE(nodesKept);

  // No window buffer: the zombie is still pending when the render thread shuts OGRE down, which
  // must release it before the root goes.
  std::thread worker([&] { m_ogre->addZombieMaterial(std::move(leftAtShutdown)); });
  // A worker is used because the render thread would destroy the material at once instead of
  // queueing it. Joining before the shutdown makes sure that the zombie is in the list by then.
  worker.join();
  m_world->shutdown();
  EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
}

// A failed start.

TEST(OgreRendererStart, WithoutADisplayTheFailedStartIsLoggedAndWhatWasMadeGoes) {
  // This test does without the fixture, whose SetUp skips without a display and asserts a
  // successful start. The value is copied into a string because the pointer from getenv need not
  // survive the unsetenv below.
  const char* display = std::getenv("DISPLAY");
  const std::string previousDisplay = display ? display : "";
  ::unsetenv("DISPLAY");
  const std::string stateHome = ::testing::TempDir() + "OgreRendererStart-" + std::to_string(::getpid());
  ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  {
    // The inner block ends the world first and the capture after it, both before the folder is
    // removed and the environment restored.
    LogCapture log;
    WorldManager world("OgreRendererStart", Renderer::RENDER_IMPL_OGRE, false, AudioManager::IMPLEMENTATION_NONE);
    // Looked for straight after the constructor, with no wait between, so the check counts on the
    // failure having been logged by the time the constructor returns.
    EXPECT_TRUE(log.contains("Exception caught: ")) << log.text();
    world.shutdown();
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
    EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
  }
  // The log file was opened before the start failed and outlives OGRE, so it can be checked after
  // the world has gone, but it has to be checked before the folder is removed.
  EXPECT_TRUE(std::filesystem::exists(stateHome + "/orvane/ogre.log"));
  std::filesystem::remove_all(stateHome);
  ::unsetenv("XDG_STATE_HOME");
  // Restores the display for tests that run later in the same process. A variable that was unset,
  // or set to nothing, stays unset.
  if (!previousDisplay.empty()) ::setenv("DISPLAY", previousDisplay.c_str(), 1);
}

}  // namespace
