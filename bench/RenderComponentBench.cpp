// RenderComponentBench - a frame of 1,000 meshes drawn by the engine's render components against the same 1,000
// entities set up by hand in plain OGRE, same window and camera; main thread and render thread.
#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Ogre/OgreGeometry.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

using ::orvane::testing::FunctionUpdater;

namespace {

using namespace orvane::engine;
using orvane::common::Transform;
using orvane::common::Vector3;

const int COMPONENTS = 1000;
const int WIDTH = 160;
const int HEIGHT = 120;

/// A threaded OGRE world with a mono window of its own and 1,000 small quads in a grid in front of the camera.
class Scene {
 public:
  Scene() {
    orvane::testing::GLLibraryPin::keepLoaded();
    m_world =
        new WorldManager("RenderComponentBench", Renderer::RENDER_IMPL_OGRE, false, AudioManager::IMPLEMENTATION_NONE);
    m_ogre = dynamic_cast<OgreRenderer*>(m_world->getRenderManager()->getRenderer()->getRendererImpl());
    onRenderThread([this] {
      Ogre::SceneManager* scene = m_ogre->getSceneManager();
      m_window = m_ogre->getRoot()->createRenderWindow("RenderComponentBench", WIDTH, HEIGHT, false);
      m_window->setAutoUpdated(false);
      Ogre::Camera* camera = scene->createCamera("BenchCamera");
      camera->setNearClipDistance(0.1f);
      scene->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
      m_window->addViewport(camera);
    });
  }
  ~Scene() { delete m_world; }

  void onRenderThread(std::function<void()> function) {
    FunctionUpdater updater(function);
    m_world->getRenderManager()->getRenderer()->addRenderUpdater(&updater, true);
  }

  /// One frame of the window, finished: the read-back waits for the drawing.
  double drawSeconds() {
    double seconds = 0;
    onRenderThread([&] {
      unsigned char pixel[4];
      Ogre::PixelBox box(1, 1, 1, Ogre::PF_BYTE_RGBA, pixel);
      const auto start = std::chrono::steady_clock::now();
      m_window->update(false);
      m_window->copyContentsToMemory(Ogre::Box(0, 0, 1, 1), box, Ogre::RenderTarget::FB_BACK);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return seconds;
  }

  static Vector3 gridPosition(int i) { return Vector3(-2.0f + 0.1f * (i % 40), -1.25f + 0.1f * (i / 40), -3.0f); }

  /// The engine: a world object with a scene-graph render component per quad.
  void addEngineComponents() {
    RenderManager* manager = m_world->getRenderManager();
    for (int i = 0; i < COMPONENTS; ++i) {
      GeometrySet* set = manager->createGeometrySet("QuadSet");
      set->addGeometry(quad(manager), 0xFFFFFFFF);
      RenderComponent* component = manager->createRenderComponent("Quad", RenderTechnique::TYPE_DEFAULT, true);
      component->addGeometrySet(set, 0xFFFFFFFF);
      set->removeReference();
      auto* object = new WorldObject("Quad");
      object->setTransform(Transform(gridPosition(i)));
      object->addComponent(component);
      component->removeReference();
      m_world->addWorldObject(object);
      m_objects.push_back(object);
    }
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

  /// Plain OGRE: the same mesh as an entity on a node of its own per quad.
  void addPlainEntities() {
    onRenderThread([this] {
      Ogre::SceneManager* scene = m_ogre->getSceneManager();
      for (int i = 0; i < COMPONENTS; ++i) {
        // One mesh per entity, as the engine has one per geometry.
        Ogre::ManualObject quad("PlainQuad");
        quad.begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (const float* corner : {CORNERS[0], CORNERS[1], CORNERS[2], CORNERS[3]})
          quad.position(corner[0], corner[1], 0);
        quad.quad(0, 1, 2, 3);
        quad.end();
        Ogre::MeshPtr mesh = quad.convertToMesh("PlainQuadMesh" + std::to_string(i));
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
        const Vector3 p = gridPosition(i);
        node->setPosition(p.x, p.y, p.z);
        node->attachObject(scene->createEntity(mesh));
        m_plainNodes.push_back(node);
      }
    });
  }

  void removePlainEntities() {
    onRenderThread([this] {
      Ogre::SceneManager* scene = m_ogre->getSceneManager();
      for (Ogre::SceneNode* node : m_plainNodes) {
        m_ogre->destroySceneNodeEntities(node);
        scene->destroySceneNode(node);
      }
      m_plainNodes.clear();
      for (int i = 0; i < COMPONENTS; ++i)
        Ogre::MeshManager::getSingleton().remove("PlainQuadMesh" + std::to_string(i), Ogre::RGN_DEFAULT);
    });
  }

 private:
  static constexpr float CORNERS[4][2] = {{0, 0}, {0.08f, 0}, {0.08f, 0.08f}, {0, 0.08f}};

  static Geometry* quad(RenderManager* manager) {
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
    return geometry;
  }

  WorldManager* m_world = nullptr;
  OgreRenderer* m_ogre = nullptr;
  Ogre::RenderWindow* m_window = nullptr;
  std::vector<WorldObject*> m_objects;
  std::vector<Ogre::SceneNode*> m_plainNodes;
};

Scene* scene() {
  static Scene* instance = new Scene;  // OGRE once per process; left to the process's end
  return instance;
}

void measure(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(scene()->drawSeconds());
}

void BM_EngineRenderComponents(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display (scripts/with-xvfb)");
  scene()->addEngineComponents();
  measure(state);
  scene()->removeEngineComponents();
}

void BM_PlainOgreEntities(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display (scripts/with-xvfb)");
  scene()->addPlainEntities();
  measure(state);
  scene()->removePlainEntities();
}

BENCHMARK(BM_EngineRenderComponents)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainOgreEntities)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
