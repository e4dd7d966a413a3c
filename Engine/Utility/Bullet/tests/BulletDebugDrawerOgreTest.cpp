// BulletDebugDrawerOgreTest - the default debug drawer in a threaded OGRE world with the physics thread running: a
// box falling on a floor drawn as lines and contact points, frame after frame; test thread, render thread and physics
// thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/Bullet/BulletDebugDrawer.h"
#include "Engine/Utility/RenderShape.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/BoundedWait.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Vector3;

const int WIDTH = 160;
const int HEIGHT = 120;

/// Counts the frames that finish drawing.
class FrameCounter : public RenderCallbacks {
 public:
  // RenderCallbacks
  void postSwap(double, double) override { ++m_frames; }
  int frames() const { return m_frames; }

 private:
  // Atomic because the render thread increments it while the test thread polls it.
  std::atomic<int> m_frames{0};
};

// A snapshot of what OGRE holds; comparing two of them shows whether debug drawing left anything
// behind.
struct OgreCounts {
  size_t entities = 0;
  size_t nodes = 0;
  size_t meshes = 0;
  bool operator==(const OgreCounts& other) const {
    return entities == other.entities && nodes == other.nodes && meshes == other.meshes;
  }
};

// The OGRE world, its window and its threads are shared by the whole suite, while the log capture
// and the boxes belong to one test.
class BulletDebugDrawerOgreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaves s_world null without a display, which SetUp turns into a skip.
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("BulletDebugDrawerOgreTest");
    s_world = s_fixture->world();
    createViewer();
  }
  static void TearDownTestSuite() {
    // The world's render manager still keeps the drawer's callbacks: they go with it.
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<orvane::testing::LogCapture>();
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a skipped SetUp too; the list is then empty and the null
    // world is not touched. Otherwise each object leaves the world before the fixture's reference
    // is dropped.
    for (WorldObject* object : m_objects) {
      s_world->removeWorldObject(object);
      object->removeReference();
    }
    m_objects.clear();
    m_log.reset();
  }

  static RenderManager* manager() { return s_world->getRenderManager(); }
  // Callers capture locals by reference and read them right afterwards, so this relies on the
  // function having run by the time the call returns.
  static void onRenderThread(const std::function<void()>& function) {
    runOnRenderThread(manager()->getRenderer(), function);
  }
  static OgreCounts countOgreObjects() {
    OgreCounts counts;
    onRenderThread([&counts] {
      auto* ogre = dynamic_cast<OgreRenderer*>(manager()->getRenderer()->getRendererImpl());
      Ogre::SceneManager* scene = ogre->getSceneManager();
      counts.entities = scene->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME).size();
      // Counts direct children of the root node only, whereas the mesh count covers the mesh
      // manager's whole collection.
      counts.nodes = scene->getRootSceneNode()->numChildren();
      for (auto meshes = Ogre::MeshManager::getSingleton().getResourceIterator(); meshes.hasMoreElements();
           meshes.moveNext())
        ++counts.meshes;
    });
    return counts;
  }

  /// A window drawn on request, its camera 4 m in front of the origin looking down -Z (vertical field
  /// of view 45 degrees).
  static void createViewer() {
    onRenderThread([] {
      auto* ogre = dynamic_cast<OgreRenderer*>(manager()->getRenderer()->getRendererImpl());
      s_window = orvane::testing::createPixelWindow(ogre, "DebugDraw", WIDTH, HEIGHT, 45.0f);
      // The camera node's name is the window's name followed by "CameraNode", so the two strings
      // must change together.
      ogre->getSceneManager()->getSceneNode("DebugDrawCameraNode")->setPosition(0, 0, 4);
    });
  }
  /// A unit box of the default dynamics system at position and scale, simulated or static.
  WorldObject* addBox(const char* name, const Vector3& position, const Vector3& scale, bool simulated) {
    DynamicsSystem* system = s_world->getCollisionManager()->getDefaultDynamicsSystem();
    Ref<CollisionBox> shape(new CollisionBox(Vector3(1, 1, 1)));
    auto* object = new WorldObject(name);
    // The scale sizes the unit shape: the floor, scaled to (10,1,10) at y = -0.5, has its top at y
    // = 0.
    object->setTransform(common::Transform(position, scale));
    CollisionComponent* collision = s_world->getCollisionManager()->createComponent(name, *system);
    collision->setShape(*shape);
    collision->setMotionType(simulated ? CollisionComponent::MOTION_TYPE_DYNAMIC
                                       : CollisionComponent::MOTION_TYPE_STATIC);
    // The physics component is built on the collision component, so shape and motion type are set
    // first.
    PhysicsComponent* physics = s_world->getPhysicsManager()->createComponent(name, *collision);
    object->addComponent(physics);
    physics->removeReference();
    if (simulated) collision->getCollidable()->setMass(1.0f);
    return add(object, collision);
  }
  WorldObject* add(WorldObject* object, Component* component) {
    object->addComponent(component);
    // The object now holds the component. The object's own creation reference stays with m_objects
    // until TearDown, so the returned pointer is borrowed.
    component->removeReference();
    s_world->addWorldObject(object);
    m_objects.push_back(object);
    return object;
  }
  static void waitForFrames(const FrameCounter& counter, int frames) {
    // Relative to the current count. The first frame counted may already have been under way, so
    // only the later ones are sure to have begun after the call.
    const int target = counter.frames() + frames;
    orvane::testing::runWithin(std::chrono::seconds(60), "the frames of the debug drawing", [&counter, target] {
      while (counter.frames() < target) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  }
  static Vector3 positionOf(WorldObject* object) {
    // The physics thread moves the object meanwhile, so the position is copied out under the
    // transform lock.
    object->lockTransform();
    const Vector3 position = object->getTransform().getPosition();
    object->unlockTransform();
    return position;
  }

  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  static Ogre::RenderWindow* s_window;
  std::unique_ptr<orvane::testing::LogCapture> m_log;
  std::vector<WorldObject*> m_objects;
};

orvane::testing::OgreTestWorld* BulletDebugDrawerOgreTest::s_fixture = nullptr;
WorldManager* BulletDebugDrawerOgreTest::s_world = nullptr;
Ogre::RenderWindow* BulletDebugDrawerOgreTest::s_window = nullptr;

TEST_F(BulletDebugDrawerOgreTest, AFallingBoxIsDrawnEveryFrameWhilePhysicsRunsAndNothingOfOgreIsLeftBehind) {
  Ref<FrameCounter> counter(new FrameCounter);
  manager()->addRenderCallbacks(counter.get());
  addBox("DebugDrawFloor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), false);
  // The floor first: under a sanitizer a frame can last long enough for a box joining with it to fall past it.
  waitForFrames(*counter, 3);
  // The box's half height is 0.5, so its underside starts 0.25 above the floor and its centre
  // comes to rest at y = 0.5.
  WorldObject* faller = addBox("DebugDrawFaller", Vector3(0, 0.75f, 0), Vector3::UNIT_SCALE, true);
  waitForFrames(*counter, 3);
  // Taken once both boxes have joined and before the debug drawer is fetched, so any later
  // difference comes from the debug drawing.
  const OgreCounts before = countOgreObjects();

  auto* drawer = dynamic_cast<BulletDebugDrawer*>(DebugDrawer::getDefaultDebugDrawer());
  ASSERT_NE(drawer, nullptr);
  waitForFrames(*counter, 100);
  EXPECT_NEAR(positionOf(faller).y, 0.5f, 0.1f) << "the physics thread stepped the box down onto the floor";

  unsigned lines = 0, contacts = 0, shapes = 0;
  bool allLive = true;
  // Between two frames, on the render thread: the last frame's shapes.
  onRenderThread([&] {
    for (RenderShape* shape : drawer->getShapes()) {
      const std::string name = shape->getName();
      // rfind from position 0 matches only a prefix, and the bool adds 0 or 1.
      lines += name.rfind("DebugLine", 0) == 0;
      contacts += name.rfind("ContactPoint", 0) == 0;
      allLive &= shape->getWorldObject()->isLive();
      ++shapes;
    }
  });
  const OgreCounts drawing = countOgreObjects();
  const orvane::testing::Pixels pixels = orvane::testing::drawWindow(manager()->getRenderer(), s_window);
  // A bounding box has 12 edges, so two boxes give 24 lines; contact normals come on top.
  EXPECT_GE(lines, 24u) << "the bounds of both boxes";
  EXPECT_GE(contacts, 1u) << "the box rests on the floor";
  EXPECT_TRUE(allLive);
  int red = 0;
  // Strong red with little green and blue, which leaves out white and grey pixels. The window has
  // 160 * 120 = 19200 pixels in all.
  for (const orvane::testing::Rgb& p : pixels.all()) red += p.r > 150 && p.g < 60 && p.b < 60;
  EXPECT_GT(red, 50) << "the bounds' red lines are on the screen";
  EXPECT_GT(drawing.entities, before.entities);
  // The shapes and the entities are counted in separate render-thread calls, so the bound is
  // loose: 30 shapes allow 60 more entities. Shapes piling up over the 100 frames would go far
  // beyond that.
  EXPECT_LE(drawing.entities, before.entities + 2 * shapes) << "only the current frame's shapes hold OGRE objects";

  // Drawing nothing: every shape of the last frame is gone from OGRE.
  drawer->setDebugMode(BulletDebugDrawer::DRAW_NONE());
  // A frame already under way may still draw in the old mode; the following ones clear its shapes
  // and add none.
  waitForFrames(*counter, 3);
  EXPECT_TRUE(countOgreObjects() == before);
  // Without its first letter the word matches both "Exception" and "exception".
  EXPECT_FALSE(m_log->contains("xception")) << m_log->text();
  // The world outlives this test, so the counter is taken off its callbacks before the local
  // reference ends.
  manager()->removeRenderCallbacks(counter.get());
}

}  // namespace
}  // namespace engine
}  // namespace orvane
