// BtOgreHullTest - the hull of a native OGRE mesh, built on the render thread of a threaded OGRE world and handed to
// the Bullet collidable without anyone waiting; test thread, an application thread and the render thread.
#include <OgreEntity.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Engine/Collision/Bullet/BulletCollidable.h"
#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {
namespace {

using testing::Ref;
using testing::runOnRenderThread;

// One OGRE world is shared by the whole suite through the static members. Its physics is paused at
// setup, so the simulation advances only where the test calls processOneIteration.
class BtOgreHullTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display s_world stays null, and SetUp uses exactly that to skip each test.
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new testing::OgreTestWorld("BtOgreHullTest");
    s_world = s_fixture->world();
    s_world->getPhysicsManager()->setRunning(false);
    // OGRE resources such as the entity's mesh need a render window's graphics context, so a small
    // window is made on the render thread. With automatic updates off, OGRE does not draw into it
    // by itself.
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), [] {
      Ogre::RenderWindow* window = s_fixture->ogre()->getRoot()->createRenderWindow("BtOgreHullTest", 64, 64, false);
      window->setAutoUpdated(false);
    });
  }
  static void TearDownTestSuite() {
    // The fixture is null when setup returned early, and the delete then does nothing.
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }
  void SetUp() override {
    if (!s_world) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
  }

  static testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
};

testing::OgreTestWorld* BtOgreHullTest::s_fixture = nullptr;
WorldManager* BtOgreHullTest::s_world = nullptr;

// Steps physics by hand until the hull built from the OGRE mesh has reached the collidable and its
// object has entered the Bullet world, then checks the hull's size and that no render updater is
// left waiting.
TEST_F(BtOgreHullTest, NativeMeshHullArrivesFromTheRenderThreadWithoutWaiting) {
  Renderer* renderer = s_world->getRenderManager()->getRenderer();
  RenderComponent* made =
      s_world->getRenderManager()->createRenderComponent("Native", RenderTechnique::TYPE_DEFAULT, false);
  auto* native = dynamic_cast<OgreRenderComponent*>(made);
  ASSERT_NE(native, nullptr);
  runOnRenderThread(renderer, [&] {
    Ogre::SceneManager* scene = s_fixture->ogre()->getSceneManager();
    Ogre::SceneNode* node = scene->createSceneNode("NativeHullNode");
    // The entity sits one level down: the job walks to the first node with an attached object.
    node->createChildSceneNode("NativeHullChild")->attachObject(scene->createEntity(Ogre::SceneManager::PT_CUBE));
    native->setSceneNode(node);
  });
  Ref<WorldObject> object(new WorldObject("Native"));
  object->addComponent(made);
  // The object holds the component from here on; the reference that came from its creation is no
  // longer needed.
  made->removeReference();
  s_world->addWorldObject(object.get());

  auto* system = static_cast<BulletDynamicsSystem*>(
      s_world->getCollisionManager()->getDynamicsSystem("orvane::engine::BulletDynamicsSystem"));
  Ref<CollisionComponent> collision(s_world->getCollisionManager()->createComponent("Native", *system));
  // The join right after means a blocking addComponent would hold up the test here, before any
  // physics iteration has run.
  std::thread adder([&] { object->addComponent(collision.get()); });  // returns without the render thread
  adder.join();
  auto* collidable = static_cast<BulletCollidable*>(collision->getCollidable());
  PhysicsManager* physics = s_world->getPhysicsManager();
  // Bullet gives an object a broadphase handle when it enters a world, so the loop ends once the
  // object is both built and inserted. The bound of 500 rounds with 5 ms of sleep each allows at
  // least 2.5 s for the render thread.
  for (int i = 0;
       i < 500 && !(collidable->getCollisionObject() && collidable->getCollisionObject()->getBroadphaseHandle()); ++i) {
    physics->processOneIteration(1.0f / 120.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The cast yields null both for a shape that never arrived and for one of another type, so the
  // assertion covers both.
  auto* hull = dynamic_cast<btConvexHullShape*>(collidable->getBulletShape());
  ASSERT_NE(hull, nullptr);
  // A cube has 8 distinct corners; a hull that keeps duplicates of them has more points, so only
  // the lower bound is fixed.
  EXPECT_GE(hull->getNumPoints(), 8);
  btVector3 low, high;
  // With the identity transform the box is in the hull's own space, and half of the 100 unit width
  // times 100 gives 5000. The tolerance of 5 leaves room for the collision margin.
  hull->getAabb(btTransform::getIdentity(), low, high);
  // OGRE's prefab cube is 100 units wide; at world scale 100 the hull is 100 times that.
  EXPECT_NEAR(high.x(), 50.0f * 100.0f, 5.0f);
  ASSERT_NE(collidable->getCollisionObject(), nullptr);
  EXPECT_NE(collidable->getCollisionObject()->getBroadphaseHandle(), nullptr);
  EXPECT_EQ(renderer->getNumWaitingRenderUpdaters(), 0);
  s_world->removeWorldObject(object.get());
  // A further iteration runs after the removal, so the system can take the collidable out while
  // the shared world still exists.
  physics->processOneIteration(1.0f / 120.0f);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
