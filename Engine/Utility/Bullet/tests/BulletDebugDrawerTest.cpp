// BulletDebugDrawerTest - Bullet's debug drawing as render shapes in an explicit world with the Bullet system: lines,
// contact points, the per-frame redraw, registration and the default drawer; test thread.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "Engine/Collision/Bullet/tests/BulletTestWorld.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TexturedRectangle.h"
#include "Engine/Utility/Bullet/BulletDebugDrawer.h"
#include "Engine/Utility/DebugDrawCallbacks.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/TextImage.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using common::Vector4;
using testing::BulletTestWorld;
using testing::LogCapture;
using testing::Ref;
using Motion = CollisionComponent;

// Absolute tolerance for positions in metres and for unit direction vectors; floats near 3, the
// largest coordinate compared with it, are spaced far more finely than this.
const float TOLERANCE = 1e-5f;

// The comparison is strict, so a distance that is not a number yields false and a broken transform
// fails the check instead of passing it.
bool near(const Vector3& a, const Vector3& b, float tolerance = TOLERANCE) { return a.distance(b) < tolerance; }

/// The Bullet system made the default one, a fresh log and a drawer on the system.
class BulletDebugDrawerTest : public ::testing::Test {
 protected:
  // The system becomes the default before the drawer exists because a drawer destroyed while
  // another system is the default leaves itself registered, as the stranger case below shows.
  BulletDebugDrawerTest() {
    w.world->getCollisionManager()->setDefaultDynamicsSystem(w.system);
    drawer = std::make_unique<BulletDebugDrawer>(w.world->getRenderManager()->getRenderer(), w.system);
  }

  /// Two overlapping boxes, one simulated and one static, stepped once: Bullet has their bounds
  /// and a manifold of contact points.
  void addOverlappingBoxes() {
    // The centres lie 0.9 apart on Y while the boxes are given 1, so they already overlap and need
    // no falling time before they touch.
    w.add("Floor", box.get(), Vector3(0, 0, 0), Motion::MOTION_TYPE_STATIC, false);
    w.add("Faller", box.get(), Vector3(0, 0.9f, 0), Motion::MOTION_TYPE_DYNAMIC, true);
    // Collision detection runs inside the step; before it Bullet would have no contact points to
    // hand to the drawer.
    w.step();
  }
  // Counts by name because lines and contact points share one list. Searching backwards from
  // position 0 can match only at the start of the name, so a prefix occurring further in does not
  // count.
  static unsigned count(const BulletDebugDrawer& drawer, const char* prefix) {
    unsigned n = 0;
    for (RenderShape* shape : drawer.getShapes()) n += std::string(shape->getName()).rfind(prefix, 0) == 0;
    return n;
  }
  // Tests two things for each shape: its object is live, and looking up its name in the world
  // yields that same object. A second object with the same name could therefore make it fail. An
  // empty list gives true.
  bool allShown() const {
    for (RenderShape* shape : drawer->getShapes())
      if (!shape->getWorldObject()->isLive() || w.world->getWorldObject(shape->getName()) != shape->getWorldObject())
        return false;
    return true;
  }
  btDiscreteDynamicsWorld* bulletWorld() const { return w.system->getDynamicsWorld(); }

  // Members are destroyed in reverse order, so the drawer goes while its world still stands, and
  // the log outlives them all and can catch messages from their construction.
  LogCapture log;
  Ref<CollisionBox> box{new CollisionBox(Vector3(1, 1, 1))};
  BulletTestWorld w;
  std::unique_ptr<BulletDebugDrawer> drawer;
};

TEST_F(BulletDebugDrawerTest, ModesAreBulletsBitsAndTheDrawerStartsSimple) {
  EXPECT_EQ(BulletDebugDrawer::DRAW_NONE(), 0);
  // As a sum of Bullet's debug bits, 6170 is 2 + 8 + 16 + 2048 + 4096. The bits 2 and 8 select
  // bounds and contact points, which the redraw tests rely on without setting a mode.
  EXPECT_EQ(BulletDebugDrawer::DRAW_SIMPLE(), 6170);
  EXPECT_EQ(BulletDebugDrawer::DRAW_FULL(), 15565);
  EXPECT_EQ(drawer->getDebugMode(), 6170);
  drawer->setDebugMode(BulletDebugDrawer::DRAW_FULL());
  EXPECT_EQ(drawer->getDebugMode(), 15565);
  EXPECT_EQ(drawer->getDynamicsSystem(), w.system);
  EXPECT_EQ(drawer->getRenderer(), w.world->getRenderManager()->getRenderer());
}

TEST_F(BulletDebugDrawerTest, ALineInBulletUnitsBecomesARayInMetresInTheWorld) {
  // All expected lengths and positions rest on this scale: 100 Bullet units make one metre, so the
  // first line becomes 100 / 100 = 1 m.
  ASSERT_FLOAT_EQ(w.system->getWorldScale(), 100.0f);
  drawer->drawLine(btVector3(0, 0, 0), btVector3(100, 0, 0), btVector3(1, 0.5f, 0));
  ASSERT_EQ(drawer->getShapes().getSize(), 1u);
  auto* ray = dynamic_cast<RenderRay*>(drawer->getShapes().get(0));
  ASSERT_NE(ray, nullptr);
  EXPECT_STREQ(ray->getName(), "DebugLine0");
  EXPECT_FLOAT_EQ(ray->getLength(), 1.0f);
  const common::Transform& transform = ray->getWorldObject()->getTransform();
  EXPECT_TRUE(near(transform.getPosition(), Vector3::ZERO));
  // A ray runs along its own negative Z axis, so the direction is checked by rotating that axis
  // rather than by comparing quaternions, where q and -q mean the same rotation.
  EXPECT_TRUE(near(transform.getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_X)) << "runs along +X";
  // Bullet passes three colour components; the fourth, alpha, has to come out as 1.
  EXPECT_EQ(ray->getRenderPass()->getDiffuseColor(), Vector4(1, 0.5f, 0, 1));
  EXPECT_TRUE(allShown()) << "a direct call shows the ray at once";

  // Offset and along +Z: the next ray is numbered by the list's count.
  drawer->drawLine(btVector3(100, 200, 300), btVector3(100, 200, 350), btVector3(0, 0, 1));
  ASSERT_EQ(drawer->getShapes().getSize(), 2u);
  auto* second = static_cast<RenderRay*>(drawer->getShapes().get(1));
  EXPECT_STREQ(second->getName(), "DebugLine1");
  // The ends differ by 50 units on Z, hence 0.5 m, and the start (100, 200, 300) becomes (1, 2,
  // 3).
  EXPECT_FLOAT_EQ(second->getLength(), 0.5f);
  EXPECT_TRUE(near(second->getWorldObject()->getTransform().getPosition(), Vector3(1, 2, 3)));
  // The target direction is exactly opposite to the ray's own axis. Such a half turn has no unique
  // shortest-arc axis, so it needs its own check beside the quarter turn above.
  EXPECT_TRUE(
      near(second->getWorldObject()->getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_Z));
}

TEST_F(BulletDebugDrawerTest, DegenerateLinesAreLoggedAndLeftOut) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    btVector3 from, to;
    const char* what;
  };
  // Each case defeats a different simple check. 0.05 units are 0.0005 m, not zero but squared just
  // 2.5e-7; comparisons with a NaN are false, so a plain "too short" test lets it through; and the
  // last pair has finite ends whose distance, 6e38 units, exceeds the float limit of about 3.4e38.
  const Case cases[] = {
      {btVector3(1, 2, 3), btVector3(1, 2, 3), "length 0"},
      {btVector3(0, 0, 0), btVector3(0.05f, 0, 0), "shorter than the square root of epsilon"},
      {btVector3(0, 0, 0), btVector3(nan, 0, 0), "not a number"},
      {btVector3(0, 0, 0), btVector3(inf, 0, 0), "infinite"},
      {btVector3(-3e38f, 0, 0), btVector3(3e38f, 0, 0), "longer than the largest float"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that the message of an earlier one cannot satisfy the
    // check of a later one.
    LogCapture caseLog;
    drawer->drawLine(c.from, c.to, btVector3(1, 1, 1));
    EXPECT_EQ(drawer->getShapes().getSize(), 0u) << c.what;
    EXPECT_TRUE(caseLog.contains("Degenerate line segment ignored.")) << c.what;
  }
}

TEST_F(BulletDebugDrawerTest, AContactPointIsAWireBoxAndItsNormalTwoEntries) {
  // The arguments after the normal are distance, lifetime and colour. The point at 50 units must
  // land at 0.5 m.
  drawer->drawContactPoint(btVector3(50, 0, 0), btVector3(0, 1, 0), 0.0f, 1, btVector3(0, 1, 0));
  ASSERT_EQ(drawer->getShapes().getSize(), 2u);
  auto* box = dynamic_cast<RenderBox*>(drawer->getShapes().get(0));
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->getName(), "ContactPoint0");
  EXPECT_EQ(box->getDimensions(), Vector3(1, 1, 1));
  const common::Transform& transform = box->getWorldObject()->getTransform();
  EXPECT_TRUE(near(transform.getPosition(), Vector3(0.5f, 0, 0)));
  // The box keeps dimensions of 1 and gets its size from the scale: 0.01 m, one Bullet unit.
  EXPECT_EQ(transform.getScale(), Vector3(0.01f, 0.01f, 0.01f));
  EXPECT_EQ(box->getRenderPass()->getDiffuseColor(), Vector4(0, 1, 0, 1));
  Geometry* geometry = box->getRenderComponent()->getGeometrySet(0)->getGeometry(0);
  EXPECT_EQ(geometry->getPrimitiveType(), Geometry::PRIMITIVE_TYPE_LINE_STRIP);
  // The geometry sits on a child of the shape's root object, so that child is where collision or
  // physics components would be found. With them the marker could take part in the simulation it
  // illustrates.
  WorldObject* geometryObject = box->getWorldObject()->getChild(0);
  EXPECT_EQ(geometryObject->getComponent(Component::TYPE_COLLISION), nullptr);
  EXPECT_EQ(geometryObject->getComponent(Component::TYPE_PHYSICS), nullptr);

  // The normal: one Bullet unit up from the point.
  auto* normal = dynamic_cast<RenderRay*>(drawer->getShapes().get(1));
  ASSERT_NE(normal, nullptr);
  EXPECT_STREQ(normal->getName(), "DebugLine1");
  EXPECT_FLOAT_EQ(normal->getLength(), 0.01f);
  EXPECT_TRUE(
      near(normal->getWorldObject()->getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_Y));
  drawer->drawLine(btVector3(0, 0, 0), btVector3(10, 0, 0), btVector3(1, 1, 1));
  EXPECT_STREQ(drawer->getShapes().get(2)->getName(), "DebugLine2") << "numbered two higher";
  EXPECT_TRUE(allShown());
}

TEST_F(BulletDebugDrawerTest, WarningsAreLoggedAsTheyStandNeverAsAFormat) {
  // Used as a format, %s and %n would read arguments that were never passed, and %n would even
  // write through one. The text has to arrive unchanged, including the lone percent sign.
  drawer->reportErrorWarning("Overflow %s %n at 100%\n");
  EXPECT_TRUE(log.contains("Overflow %s %n at 100%\n")) << log.text();
  // No expectation follows: a null warning just has to return.
  drawer->reportErrorWarning(nullptr);
}

TEST_F(BulletDebugDrawerTest, ATextIsACentredImageAndARectangleUntilTheNextClear) {
  // The font path is relative to the folder that holds Media/.
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(ORVANE_MEDIA_ROOT), 0);
  drawer->draw3dText(btVector3(100, 0, 0), "Body 1");
  // The working directory belongs to the whole process, so it is restored before the checks below,
  // any of which may end the test early.
  ASSERT_EQ(::chdir(previous), 0);
  std::free(previous);
  ASSERT_EQ(drawer->getTextImages().getSize(), 1u);
  ASSERT_EQ(drawer->getRectangles().getSize(), 1u);
  // Text stays out of the shape list, whose count numbers the lines and contact points.
  EXPECT_EQ(drawer->getShapes().getSize(), 0u);
  TextImage* image = drawer->getTextImages().get(0);
  EXPECT_EQ(image->getReferenceCount(), 1) << "the list is its only owner";
  EXPECT_EQ(drawer->getRectangles().get(0)->getReferenceCount(), 1);
  EXPECT_EQ(image->getWidth(), 1215);
  EXPECT_EQ(image->getHeight(), 108);
  // Centred: as much empty space left of the ink as right of it, within a glyph's bearing.
  int left = image->getWidth(), right = -1;
  // Looks at the fourth byte of each pixel, its alpha, and widens the range of inked columns. An
  // image without ink leaves left at the width and right at -1, which the assertion after the loop
  // catches.
  for (int y = 0; y < image->getHeight(); ++y)
    for (int x = 0; x < image->getWidth(); ++x)
      if (image->getData()[(y * image->getWidth() + x) * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GT(right, left) << log.text();
  // The right margin is width - 1 - right: in 1215 columns, ink from 400 to 814 leaves 400 on the
  // left and 1214 - 814 = 400 on the right.
  EXPECT_NEAR(left, image->getWidth() - 1 - right, 8);
  drawer->clear();
  EXPECT_EQ(drawer->getTextImages().getSize(), 0u);
  EXPECT_EQ(drawer->getRectangles().getSize(), 0u);
}

TEST_F(BulletDebugDrawerTest, OverlappingBoxesDrawTheirBoundsAndContactsEachFrameAfresh) {
  addOverlappingBoxes();
  ASSERT_NE(bulletWorld(), nullptr);
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), drawer.get());
  // Left over from an earlier frame: gone after the next redraw.
  drawer->drawLine(btVector3(0, 0, 0), btVector3(0, 0, 500), btVector3(1, 1, 1));
  WorldObject* stale = drawer->getShapes().get(0)->getWorldObject();
  Ref<WorldObject> staleHeld(stale);
  // This is the reference staleHeld gives back at the end. It keeps the object alive after the
  // redraw drops its shape, so that it can still be asked whether it is live.
  stale->addReference();

  // Releasing the pointer hands the drawer over to the callbacks; the fixture then holds null and
  // does not delete it a second time.
  DebugDrawCallbacks* callbacks = new DebugDrawCallbacks(drawer.release());
  auto* owned = static_cast<BulletDebugDrawer*>(callbacks->getDrawer());
  callbacks->preRender(0.0, 0.0);
  const unsigned lines = count(*owned, "DebugLine");
  const unsigned contacts = count(*owned, "ContactPoint");
  // Two boxes with twelve edges make 24 lines, and each contact adds a normal that is also named
  // DebugLine: four contacts would require at least 28.
  EXPECT_GE(lines, 24u + contacts) << "twelve edges of each box's bounds and each contact's normal";
  EXPECT_GE(contacts, 1u);
  EXPECT_FALSE(stale->isLive()) << "the previous frame's shapes leave the world";
  for (RenderShape* shape : owned->getShapes()) {
    EXPECT_TRUE(shape->getWorldObject()->isLive()) << shape->getName();
    // Comparing addresses is meaningful because the old object is still held, so a new one cannot
    // have been given its memory.
    EXPECT_NE(shape->getWorldObject(), stale);
  }

  // The same scene again: the same number of shapes, not twice as many.
  const unsigned size = owned->getShapes().getSize();
  // No step lies between the two redraws, so bounds and contacts are unchanged and the counts can
  // be compared exactly.
  callbacks->preRender(1.0, 1.0);
  EXPECT_EQ(owned->getShapes().getSize(), size);
  unsigned roots = 0;
  // Walks the world's own roots rather than the drawer's list, since a shape dropped from the list
  // but left in the world would show up here alone.
  for (unsigned i = 0; i < w.world->getNumWorldObjects(); ++i) {
    const std::string name = w.world->getWorldObject(static_cast<int>(i))->getName();
    roots += name.rfind("DebugLine", 0) == 0 || name.rfind("ContactPoint", 0) == 0;
  }
  EXPECT_EQ(roots, size) << "only this frame's shapes are roots of the world";

  // Nothing selected, nothing drawn.
  owned->setDebugMode(BulletDebugDrawer::DRAW_NONE());
  // A redraw with nothing selected still has to clear the shapes of the frame before.
  callbacks->preRender(2.0, 1.0);
  EXPECT_EQ(owned->getShapes().getSize(), 0u);

  // The callbacks own the drawer; it goes with them and lets go of the world.
  callbacks->removeReference();
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), nullptr);
}

TEST_F(BulletDebugDrawerTest, DestroyingADrawerUnregistersItOnlyWhileItsWorldHoldsItAndTakesItsShapesAway) {
  ASSERT_NE(bulletWorld(), nullptr);
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), drawer.get());
  // The null renderer shows that taking over the Bullet world does not depend on one.
  auto later = std::make_unique<BulletDebugDrawer>(nullptr, w.system);
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), later.get()) << "the newest drawer takes the world";
  drawer->drawLine(btVector3(0, 0, 0), btVector3(100, 0, 0), btVector3(1, 1, 1));
  WorldObject* root = drawer->getShapes().get(0)->getWorldObject();
  ASSERT_EQ(w.world->getWorldObject("DebugLine0"), root);
  drawer.reset();
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), later.get()) << "an older drawer leaves the newer one in place";
  // Looked up by name, because the root pointer may no longer be used once the drawer is gone.
  EXPECT_EQ(w.world->getWorldObject("DebugLine0"), nullptr);
  later.reset();
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), nullptr);

  // A drawer on a system that is no longer the default one leaves that system alone.
  auto stranger = std::make_unique<BulletDebugDrawer>(nullptr, w.system);
  testing::TestDynamicsSystem other;
  w.world->getCollisionManager()->setDefaultDynamicsSystem(&other);
  stranger.reset();
  // The pointer is compared but not followed, as the drawer it names has been destroyed.
  EXPECT_NE(bulletWorld()->getDebugDrawer(), nullptr);
  // The local system ends with this test, so the default must point back at the fixture's system
  // before then; the next line empties the slot so that Bullet cannot call the destroyed drawer.
  w.world->getCollisionManager()->setDefaultDynamicsSystem(w.system);
  bulletWorld()->setDebugDrawer(nullptr);
}

TEST_F(BulletDebugDrawerTest, TheDefaultDrawerIsRedrawnEveryFrameByTheRenderManager) {
  // Without the fixture's drawer, what is registered below can come only from the default one.
  drawer.reset();
  addOverlappingBoxes();
  DebugDrawer* made = DebugDrawer::getDefaultDebugDrawer();
  auto* bullet = dynamic_cast<BulletDebugDrawer*>(made);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(made->getDynamicsSystem(), w.system);
  EXPECT_EQ(made->getRenderer(), w.world->getRenderManager()->getRenderer());
  EXPECT_EQ(bulletWorld()->getDebugDrawer(), bullet);
  EXPECT_EQ(bullet->getShapes().getSize(), 0u);
  // Nothing here calls preRender by hand: the shapes have to appear just from frames passing.
  w.frame();
  w.frame();
  EXPECT_GE(bullet->getShapes().getSize(), 24u);
  EXPECT_TRUE([&] {
    for (RenderShape* shape : bullet->getShapes())
      if (!shape->getWorldObject()->isLive()) return false;
    return true;
  }());
  EXPECT_NE(DebugDrawer::getDefaultDebugDrawer(), made) << "each call makes a new drawer";
}

TEST_F(BulletDebugDrawerTest, WithoutABulletDefaultSystemThereIsNoDefaultDrawer) {
  testing::TestDynamicsSystem other;
  w.world->getCollisionManager()->setDefaultDynamicsSystem(&other);
  // The default system exists but is not a Bullet one, so the result is null with a logged reason.
  EXPECT_EQ(DebugDrawer::getDefaultDebugDrawer(), nullptr);
  EXPECT_TRUE(log.contains("Need a BulletDynamicsSystem.")) << log.text();
  w.world->getCollisionManager()->setDefaultDynamicsSystem(w.system);
}

TEST_F(BulletDebugDrawerTest, ASystemWhoseBulletWorldComesLaterGetsTheDrawerAtTheFirstDrawAfterIt) {
  // A threaded world builds its Bullet world at the first step that has objects.
  Ref<BulletDynamicsSystem> fresh(
      new BulletDynamicsSystem("Fresh", w.world->getCollisionManager(), w.world->getPhysicsManager()));
  ASSERT_EQ(fresh->getDynamicsWorld(), nullptr);
  w.world->getCollisionManager()->setDefaultDynamicsSystem(fresh.get());
  // There is no Bullet world to register with yet, so construction has to succeed without one, and
  // so does the draw that follows.
  auto early = std::make_unique<BulletDebugDrawer>(nullptr, fresh.get());
  early->drawSystem(*fresh);
  fresh->update();
  ASSERT_NE(fresh->getDynamicsWorld(), nullptr);
  // Building the world does not register the drawer by itself; the next draw has to notice the
  // world and do it.
  EXPECT_EQ(fresh->getDynamicsWorld()->getDebugDrawer(), nullptr);
  early->drawSystem(*fresh);
  EXPECT_EQ(fresh->getDynamicsWorld()->getDebugDrawer(), early.get());
  // Destroyed while its system is still the default, which is the condition for unregistering.
  early.reset();
  EXPECT_EQ(fresh->getDynamicsWorld()->getDebugDrawer(), nullptr);
  // Restored before the fixture's own drawer is destroyed, so that it too finds its system as the
  // default.
  w.world->getCollisionManager()->setDefaultDynamicsSystem(w.system);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
