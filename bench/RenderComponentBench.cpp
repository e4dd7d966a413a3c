// RenderComponentBench - whole engine frames of 1,000 render components against plain OGRE frames of the same 1,000
// entities, alternating in one threaded OGRE world; main thread and render thread.
#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "RenderSystemGL/StereoRenderSystem.h"

using ::orvane::testing::FunctionUpdater;

namespace {

using namespace orvane::engine;
using orvane::common::Transform;
using orvane::common::Vector3;
using Clock = std::chrono::steady_clock;

const int COMPONENTS = 1000;
const int WIDTH = 640;
const int HEIGHT = 480;
/// Each round: this many frames of each side are thrown away, then this many are measured.
const int WARM_UP_FRAMES = 5;
const int MEASURED_FRAMES = 30;
const int ROUNDS = 5;
/// Metres behind the display's screen at which the grid stands: much further the two eyes would see
/// different parts of it; right at the screen the engine's window drew none of it.
const float SCREEN_DEPTH = -0.3f;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

/// The end of every engine frame, after its swap, while recording.
class FrameClock : public RenderCallbacks {
 public:
  /// Waits for count frame ends from now on and returns their times.
  std::vector<Clock::time_point> record(size_t count) {
    // Lock: the clock's own.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stamps.clear();
    m_wanted = count;
    m_done.wait(lock, [&] { return m_stamps.size() >= m_wanted; });
    m_wanted = 0;
    return m_stamps;
  }

  // RenderCallbacks
  void postSwap(double time, double delta) override {
    const Clock::time_point now = Clock::now();
    // Lock: the clock's own.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stamps.size() >= m_wanted) return;
    m_stamps.push_back(now);
    if (m_stamps.size() >= m_wanted) m_done.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::vector<Clock::time_point> m_stamps;
  size_t m_wanted = 0;
};

/// A threaded OGRE world drawing its window every frame, and beside it a scene manager of its own
/// with a window of its own for the plain side; 1,000 small quads in a grid in front of each camera.
class Scene {
 public:
  Scene() {
    orvane::testing::GLLibraryPin::keepLoaded();
    m_world =
        new WorldManager("RenderComponentBench", Renderer::RENDER_IMPL_OGRE, false, AudioManager::IMPLEMENTATION_NONE);
    m_ogre = dynamic_cast<OgreRenderer*>(m_world->getRenderManager()->getRenderer()->getRendererImpl());
    m_world->getRenderManager()->setDesiredFrameRate(0.0f);
    // The plain window first: the window made last is the one the plug-in presents at a frame's end.
    onRenderThread([this] {
      Ogre::Root* root = m_ogre->getRoot();
      root->getRenderSystem()->setConfigOption("Full Screen", "No");
      m_plainScene = root->createSceneManager();
      m_plainWindow = root->createRenderWindow("RenderComponentBenchPlain", WIDTH, HEIGHT, false);
      m_plainWindow->setAutoUpdated(false);
      m_plainCamera = m_plainScene->createCamera("PlainCamera");
      m_plainCamera->setNearClipDistance(0.1f);
      m_plainScene->getRootSceneNode()->createChildSceneNode()->attachObject(m_plainCamera);
      m_plainWindow->addViewport(m_plainCamera);
    });
    addEngineWindow();
    m_clock = new FrameClock;
    m_world->getRenderManager()->addRenderCallbacks(m_clock);
    onRenderThread([] {});
  }
  ~Scene() {
    m_world->getRenderManager()->removeRenderCallbacks(m_clock);
    onRenderThread([] {});
    m_clock->removeReference();
    delete m_world;
  }

  void onRenderThread(std::function<void()> function) {
    FunctionUpdater updater(function);
    m_world->getRenderManager()->getRenderer()->addRenderUpdater(&updater, true);
  }

  /// Seconds of each measured whole engine frame (end of one frame's swap to the next's).
  std::vector<double> engineFrames() {
    const std::vector<Clock::time_point> stamps = m_clock->record(WARM_UP_FRAMES + MEASURED_FRAMES + 1);
    std::vector<double> seconds;
    for (size_t i = WARM_UP_FRAMES + 1; i < stamps.size(); ++i)
      seconds.push_back(std::chrono::duration<double>(stamps[i] - stamps[i - 1]).count());
    return seconds;
  }

  /// Seconds of each measured plain frame, run back to back inside one engine frame: stereo frames
  /// go through the plug-in's per-eye loop (Root::renderOneFrame over the plain window alone),
  /// mono ones draw the window once, through the left eye's matrices.
  std::vector<double> plainFrames(bool stereo) {
    std::vector<double> seconds;
    onRenderThread([&] {
      if (!stereo) lookThroughLeftEye(true);
      m_engineWindow->setAutoUpdated(false);
      m_plainWindow->setAutoUpdated(stereo);
      for (int i = 0; i < WARM_UP_FRAMES + MEASURED_FRAMES; ++i) {
        const Clock::time_point start = Clock::now();
        if (stereo)
          m_ogre->getRoot()->renderOneFrame();
        else
          m_plainWindow->update(true);
        if (i >= WARM_UP_FRAMES) seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
      m_plainWindow->setAutoUpdated(false);
      m_engineWindow->setAutoUpdated(true);
      if (!stereo) lookThroughLeftEye(false);
    });
    return seconds;
  }

  /// Draw calls of the last frame of each window.
  size_t engineBatches() {
    size_t batches = 0;
    onRenderThread([&] { batches = m_engineWindow->getStatistics().batchCount; });
    return batches;
  }
  size_t plainBatches() {
    size_t batches = 0;
    onRenderThread([&] { batches = m_plainWindow->getStatistics().batchCount; });
    return batches;
  }

  /// Where a window's eyes look: each eye sees its window's rectangle on the display, so the grid is
  /// laid out across the left eye's view of it, and a quad scaled to 0.8 of a cell.
  struct Grid {
    std::vector<Ogre::Vector3> positions;
    float scale = 1.0f;
  };
  Grid gridFor(Ogre::RenderWindow* window) {
    Ogre::Matrix4 view, projection;
    leftEye(window, view, projection);
    const Ogre::Matrix4 unproject = (projection * view).inverse();
    // Near behind the screen's plane (z = 0 of the display's space), where the eyes' views of the
    // window's rectangle mostly overlap, so both eyes see most of the grid.
    auto at = [&](float x, float y) {
      const Ogre::Vector3 nearPoint = unproject * Ogre::Vector3(x, y, -1.0f);
      const Ogre::Vector3 farPoint = unproject * Ogre::Vector3(x, y, 1.0f);
      const float t = (SCREEN_DEPTH - nearPoint.z) / (farPoint.z - nearPoint.z);
      return nearPoint + (farPoint - nearPoint) * t;
    };
    Grid grid;
    for (int i = 0; i < COMPONENTS; ++i)
      grid.positions.push_back(
          at(-0.95f + 1.9f * static_cast<float>(i % 40) / 40.0f, -0.95f + 1.9f * static_cast<float>(i / 40) / 25.0f));
    grid.scale = 0.8f * (at(1.9f / 40.0f, 0) - at(0, 0)).length() / CORNERS[1][0];
    return grid;
  }

  /// The engine: a world object with a scene-graph render component per quad, each with a geometry
  /// of its own or all sharing one geometry set.
  void addEngineComponents(bool shared) {
    RenderManager* manager = m_world->getRenderManager();
    Grid grid;
    onRenderThread([&] { grid = gridFor(m_engineWindow); });
    GeometrySet* sharedSet = shared ? quadSet(manager) : nullptr;
    for (int i = 0; i < COMPONENTS; ++i) {
      GeometrySet* set = shared ? sharedSet : quadSet(manager);
      RenderComponent* component = manager->createRenderComponent("Quad", RenderTechnique::TYPE_DEFAULT, true);
      component->addGeometrySet(set, 0xFFFFFFFF);
      if (!shared) set->removeReference();
      auto* object = new WorldObject("Quad");
      const Ogre::Vector3& p = grid.positions[i];
      object->setTransform(Transform(Vector3(p.x, p.y, p.z), Vector3(grid.scale, grid.scale, grid.scale)));
      object->addComponent(component);
      component->removeReference();
      m_world->addWorldObject(object);
      m_objects.push_back(object);
    }
    if (sharedSet) sharedSet->removeReference();
    onRenderThread([] {});
    onRenderThread([] {});
  }

  void removeEngineComponents() {
    for (WorldObject* object : m_objects) {
      m_world->removeWorldObject(object);
      object->removeReference();
    }
    m_objects.clear();
    onRenderThread([] {});
    onRenderThread([] {});
  }

  /// Plain OGRE: the same quad as an entity on a node of its own per quad, each entity with a mesh
  /// of its own or all of one mesh.
  void addPlainEntities(bool shared) {
    onRenderThread([this, shared] {
      const Grid grid = gridFor(m_plainWindow);
      for (int i = 0; i < COMPONENTS; ++i) {
        if (!shared || i == 0) m_plainMeshes.push_back(plainQuadMesh(m_plainMeshes.size()));
        Ogre::SceneNode* node = m_plainScene->getRootSceneNode()->createChildSceneNode();
        node->setPosition(grid.positions[i]);
        node->setScale(grid.scale, grid.scale, grid.scale);
        node->attachObject(m_plainScene->createEntity(m_plainMeshes.back()));
        m_plainNodes.push_back(node);
      }
    });
  }

  void removePlainEntities() {
    onRenderThread([this] {
      m_plainScene->destroyAllEntities();
      for (Ogre::SceneNode* node : m_plainNodes) m_plainScene->destroySceneNode(node);
      m_plainNodes.clear();
      for (const Ogre::MeshPtr& mesh : m_plainMeshes) Ogre::MeshManager::getSingleton().remove(mesh);
      m_plainMeshes.clear();
    });
  }

 private:
  static constexpr float CORNERS[4][2] = {{0, 0}, {0.08f, 0}, {0.08f, 0.08f}, {0, 0.08f}};

  /// A window buffer with a camera on a world object at the origin, looking down -Z at the grid.
  void addEngineWindow() {
    RenderManager* manager = m_world->getRenderManager();
    RenderBuffer* buffer = manager->createRenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, WIDTH, HEIGHT);
    CameraComponent* camera =
        manager->createCameraComponent("Camera", static_cast<float>(WIDTH) / HEIGHT, 0.1f, 100.0f);
    camera->setRenderBuffer(buffer);
    auto* viewer = new WorldObject("Viewer");
    viewer->addComponent(camera);
    camera->removeReference();
    m_world->addWorldObject(viewer);
    viewer->removeReference();
    onRenderThread([] {});
    onRenderThread([&] { m_engineWindow = dynamic_cast<OgreRenderBuffer*>(buffer)->getRenderWindow(); });
    buffer->removeReference();
  }

  /// The left eye's view and projection of the window (the cameras stand at the origin, unturned).
  void leftEye(Ogre::RenderWindow* window, Ogre::Matrix4& view, Ogre::Matrix4& projection) const {
    auto* stereo = dynamic_cast<Ogre::StereoRenderSystem*>(m_ogre->getRoot()->getRenderSystem());
    const orvane::stereo::StereoFrustum* frustum =
        stereo->getStereoWindow(window)->getStereoViewport(0)->getStereoFrustum();
    orvane::common::Matrix4 eyeView, eyeProjection;
    frustum->getViewMatrix(orvane::stereo::StereoFrustum::STEREO_EYE_LEFT, eyeView);
    frustum->getProjectionMatrix(orvane::stereo::StereoFrustum::STEREO_EYE_LEFT, eyeProjection);
    view = toOgre(eyeView);
    projection = toOgre(eyeProjection);
  }

  void lookThroughLeftEye(bool enabled) {
    Ogre::Matrix4 view, projection;
    leftEye(m_plainWindow, view, projection);
    m_plainCamera->setCustomViewMatrix(enabled, Ogre::Affine3(view));
    m_plainCamera->setCustomProjectionMatrix(enabled, projection);
  }

  static Ogre::Matrix4 toOgre(const orvane::common::Matrix4& source) {
    Ogre::Matrix4 result;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) result[row][column] = source[row][column];
    return result;
  }

  static GeometrySet* quadSet(RenderManager* manager) {
    VertexBuffer* buffer = manager->createVertexBuffer();
    auto* positions = new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
    for (unsigned i = 0; i < 4; ++i) positions->set(i, Vector3(CORNERS[i][0], CORNERS[i][1], 0));
    buffer->addAttributeArray(positions, 0xFFFFFFFF);
    positions->removeReference();
    Geometry* geometry = manager->createGeometry("Quad", Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer);
    buffer->removeReference();
    const unsigned int indices[6] = {0, 1, 2, 0, 2, 3};
    geometry->createIndexBuffer(6);
    geometry->setIndices(0, 6, indices);
    GeometrySet* set = manager->createGeometrySet("QuadSet");
    set->addGeometry(geometry, 0xFFFFFFFF);
    geometry->removeReference();
    return set;
  }

  static Ogre::MeshPtr plainQuadMesh(size_t number) {
    Ogre::ManualObject quad("PlainQuad");
    quad.begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (const float* corner : {CORNERS[0], CORNERS[1], CORNERS[2], CORNERS[3]}) quad.position(corner[0], corner[1], 0);
    quad.quad(0, 1, 2, 3);
    quad.end();
    return quad.convertToMesh("PlainQuadMesh" + std::to_string(number));
  }

  WorldManager* m_world = nullptr;
  OgreRenderer* m_ogre = nullptr;
  FrameClock* m_clock = nullptr;
  Ogre::RenderWindow* m_engineWindow = nullptr;
  Ogre::SceneManager* m_plainScene = nullptr;
  Ogre::Camera* m_plainCamera = nullptr;
  Ogre::RenderWindow* m_plainWindow = nullptr;
  std::vector<WorldObject*> m_objects;
  std::vector<Ogre::SceneNode*> m_plainNodes;
  std::vector<Ogre::MeshPtr> m_plainMeshes;
};

Scene* instance = nullptr;

/// OGRE once per process: the world goes at exit, before the libraries' own statics.
Scene* scene() {
  if (!instance) {
    instance = new Scene;
    std::atexit([] { delete instance; });
  }
  return instance;
}

/// Rounds of engine, plain stereo and plain mono frames in turn, both populations standing
/// throughout; the figures are medians over the rounds of each round's medians and ratios.
void runRounds(benchmark::State& state, bool shared) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display (scripts/with-xvfb)");
  Scene* s = scene();
  s->addEngineComponents(shared);
  s->addPlainEntities(shared);
  std::vector<double> engine, stereo, mono, engineToStereo, stereoToMono;
  for (auto _ : state) {
    for (int round = 0; round < ROUNDS; ++round) {
      engine.push_back(median(s->engineFrames()));
      stereo.push_back(median(s->plainFrames(true)));
      mono.push_back(median(s->plainFrames(false)));
      engineToStereo.push_back(engine.back() / stereo.back());
      stereoToMono.push_back(stereo.back() / mono.back());
    }
  }
  const double engineBatches = static_cast<double>(s->engineBatches());
  s->plainFrames(true);
  const double plainBatches = static_cast<double>(s->plainBatches());

  s->removePlainEntities();
  s->removeEngineComponents();
  state.counters["engine_ms"] = median(engine) * 1e3;
  state.counters["plain_stereo_ms"] = median(stereo) * 1e3;
  state.counters["plain_mono_ms"] = median(mono) * 1e3;
  state.counters["engine/plain"] = median(engineToStereo);
  state.counters["stereo/mono"] = median(stereoToMono);
  state.counters["engine_batches"] = engineBatches;
  state.counters["plain_batches"] = plainBatches;
}

void BM_FramesOwnMeshes(benchmark::State& state) { runRounds(state, false); }
void BM_FramesSharedMesh(benchmark::State& state) { runRounds(state, true); }

BENCHMARK(BM_FramesOwnMeshes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesSharedMesh)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
