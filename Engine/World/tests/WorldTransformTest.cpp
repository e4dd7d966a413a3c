// WorldTransformTest - cached world transforms, transform flags, HUD placement and the transform lock of detached
// objects.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Engine/World/WorldObject.h"
#include "Engine/World/tests/WorldObjectTestDoubles.h"
#include "OVCommon/Math.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace testing {
namespace {

using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using engine::Component;
using engine::WorldObject;

// Absolute bound, used both for the distance between two points and for how far a quaternion dot
// product may lie from 1.
constexpr float TOLERANCE = 1e-5f;

// Takes degrees and converts them to radians. A quarter turn takes (1, 0, 0) to (0, 0, -1), which
// the expected positions below rely on.
Quaternion aboutY(float degrees) {
  return Quaternion::FromAngleAxis(Radian(degrees * common::Math::fDeg2Rad), Vector3::UNIT_Y);
}

// A NaN in either vector fails too, because the comparison is then false. The check is not fatal,
// so the remaining checks of a case still run.
void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_TRUE(actual.distance(expected) < TOLERANCE)
      << common::StringUtil::toString(actual) << " != " << common::StringUtil::toString(expected);
}

/// A parent with one child; both released at the end.
class ParentChild {
 public:
  ParentChild() : parent(new WorldObject("Parent")), child(new WorldObject("Child")) { parent->addChild(child); }
  // Gives up the two references held by the fixture; the child is still attached to the parent at
  // this point.
  ~ParentChild() {
    child->removeReference();
    parent->removeReference();
  }
  WorldObject* parent;
  WorldObject* child;
};

TEST(WorldTransformTest, ANewObjectIsComputedByTheFirstUpdate) {
  WorldObject object("Fresh");
  auto* component = new TypedComponent("c", Component::TYPE_INPUT);
  object.addComponent(component);
  // The test drops its own reference but reads the component below, so it relies on the object
  // keeping it alive.
  component->removeReference();

  // No transform was set beforehand, so the flag can appear only if a new object starts out as
  // changed.
  object.updateWorldData();
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
}

TEST(WorldTransformTest, ChildWorldTransformComposesParentAndLocal) {
  struct Case {
    const char* description;
    Transform parent;
    Transform child;
    Vector3 position;
    Vector3 scale;
    Quaternion orientation;
  };
  const Quaternion quarter = aboutY(90.0f);
  // In the fourth case the offset (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved
  // by (1, 2, 3), which gives (1, 2, 1); the two quarter turns add up to 180 degrees. In the
  // second case the offset doubles to (2, 2, 2) and the scale becomes 2 * 3 = 6.
  const Case cases[] = {
      {"translations add", Transform(Vector3(1, 2, 3)), Transform(Vector3(1, 0, 0)), Vector3(2, 2, 3), Vector3(1, 1, 1),
       Quaternion::IDENTITY},
      {"parent scale scales the offset and the scale", Transform(Vector3::ZERO, Vector3(2, 2, 2)),
       Transform(Vector3(1, 1, 1), Vector3(3, 3, 3)), Vector3(2, 2, 2), Vector3(6, 6, 6), Quaternion::IDENTITY},
      {"parent rotation turns the offset", Transform(Vector3(1, 2, 3), Vector3(1, 1, 1), quarter),
       Transform(Vector3(1, 0, 0)), Vector3(1, 2, 2), Vector3(1, 1, 1), quarter},
      {"rotation and scale together", Transform(Vector3(1, 2, 3), Vector3(2, 2, 2), quarter),
       Transform(Vector3(1, 0, 0), Vector3(1, 1, 1), quarter), Vector3(1, 2, 1), Vector3(2, 2, 2), aboutY(180.0f)},
      {"identity parent", Transform(), Transform(Vector3(4, 5, 6), Vector3(1, 2, 3), quarter), Vector3(4, 5, 6),
       Vector3(1, 2, 3), quarter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ParentChild tree;
    tree.parent->setTransform(c.parent);
    tree.child->setTransform(c.child);

    const Transform world = tree.child->getWorldTransform();
    expectNear(world.getPosition(), c.position);
    expectNear(world.getScale(), c.scale);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; equal unit rotations then give 1.
    EXPECT_NEAR(std::abs(world.getOrientation().dot(c.orientation)), 1.0f, TOLERANCE);
    // Asking for the world transform also refreshes the cache, and asking the child refreshes the
    // parent. The parent is the root, so its world transform is its own local one.
    EXPECT_EQ(tree.child->getCachedWorldTransform(), world);
    EXPECT_TRUE(tree.parent->getCachedWorldTransform().equals(c.parent));
  }
}

TEST(WorldTransformTest, CachedTransformChangesOnlyWithAnUpdate) {
  WorldObject object("Lazy");
  // Uses up the initial changed state, so the cache holds a computed identity before the transform
  // is altered.
  object.getWorldTransform();
  object.setTransform(Transform(Vector3(7, 0, 0)));
  // This read must come before getWorldTransform(), which would bring the cache up to date and
  // hide the stale value.
  EXPECT_EQ(object.getCachedWorldTransform(), Transform::IDENTITY);
  EXPECT_EQ(object.getWorldTransform().getPosition(), Vector3(7, 0, 0));
  EXPECT_EQ(object.getCachedWorldTransform().getPosition(), Vector3(7, 0, 0));
}

TEST(WorldTransformTest, UpdatingAChildStartsAtItsTopmostChangedAncestor) {
  ParentChild tree;
  auto* sibling = new WorldObject("Sibling");
  tree.parent->addChild(sibling);
  sibling->setTransform(Transform(Vector3(0, 1, 0)));
  // Settles the whole tree first, so the parent is the only changed object when the child is
  // updated below.
  tree.parent->getWorldTransform();

  tree.parent->setTransform(Transform(Vector3(10, 0, 0)));
  // The update is requested on the child alone. The sibling still moves from (0, 1, 0) to (10, 1,
  // 0), because the work starts at the parent and runs down through all its children.
  tree.child->updateWorldData();

  EXPECT_EQ(tree.child->getCachedWorldTransform().getPosition(), Vector3(10, 0, 0));
  EXPECT_EQ(sibling->getCachedWorldTransform().getPosition(), Vector3(10, 1, 0))
      << "the whole subtree of the changed ancestor is recomputed";
  sibling->removeReference();
}

TEST(WorldTransformTest, ComponentsAreFlaggedOnlyWhenTheirWorldTransformIsRecomputed) {
  ParentChild tree;
  auto* parentComponent = new TypedComponent("parentComponent", Component::TYPE_INPUT);
  auto* childComponent = new TypedComponent("childComponent", Component::TYPE_LIGHT);
  auto* subComponent = new TypedComponent("subComponent", Component::TYPE_LIGHT);
  // The sub-component hangs below childComponent rather than on an object, so the test also shows
  // that flags are passed down from a component to its parts.
  childComponent->addSubComponent(subComponent);
  tree.parent->addComponent(parentComponent);
  tree.child->addComponent(childComponent);
  const std::vector<TypedComponent*> components{parentComponent, childComponent, subComponent};
  // The results follow the order parent, child, sub-component, which is how the expected lists
  // below must be read.
  auto flagged = [&] {
    std::vector<bool> result;
    for (TypedComponent* component : components)
      result.push_back(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
    return result;
  };
  // Raised flags stay up until they are cleared, so a step that follows raised flags needs this to
  // see only its own effect.
  auto clear = [&] {
    for (TypedComponent* component : components) component->clearFlags();
  };

  tree.parent->updateWorldData();
  EXPECT_EQ(flagged(), (std::vector<bool>{true, true, true}));

  clear();
  tree.parent->updateWorldData();
  EXPECT_EQ(flagged(), (std::vector<bool>{false, false, false})) << "nothing changed";

  // No clear() is needed before this step, since the previous one has just shown that the flags
  // are down.
  tree.child->setTransform(Transform(Vector3(0, 0, 1)));
  tree.parent->updateWorldData();
  EXPECT_EQ(flagged(), (std::vector<bool>{false, true, true})) << "only the changed child";

  clear();
  // The child's local transform stays as it was, yet its world transform depends on the parent, so
  // its components must be flagged again.
  tree.parent->setTransform(Transform(Vector3(0, 0, 1)));
  tree.parent->updateWorldData();
  EXPECT_EQ(flagged(), (std::vector<bool>{true, true, true})) << "a changed parent forces its children";

  for (TypedComponent* component : components) component->removeReference();
}

TEST(WorldTransformTest, ChildListChangesMarkTheParentChanged) {
  ParentChild tree;
  auto* component = new TypedComponent("c", Component::TYPE_INPUT);
  tree.parent->addComponent(component);
  tree.parent->updateWorldData();
  // Without this the flag from the first update would still be up and the check after addChild()
  // would prove nothing.
  component->clearFlags();

  auto* other = new WorldObject("Other");
  tree.parent->addChild(other);
  tree.parent->updateWorldData();
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));

  component->clearFlags();
  // No transform is set in this test, so only the altered child list can cause the recomputation.
  // The test's own reference keeps the removed object valid until it is released below.
  tree.parent->removeChild(other);
  tree.parent->updateWorldData();
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
  other->removeReference();
  component->removeReference();
}

// Head-up display.

TEST(WorldHudTest, OffsetIsStoredHalfAMetreDeeper) {
  WorldObject object("Hud");
  // The half metre is there before any offset is set, so setting (0, 0, 0) gives the same value as
  // the default.
  EXPECT_EQ(object.getHudOffset(), Vector3(0, 0, -0.5f));
  object.setHudOffset(Vector3(0, 0, 0));
  EXPECT_EQ(object.getHudOffset(), Vector3(0, 0, -0.5f));
  // Only z is shifted: 3 - 0.5 = 2.5.
  object.setHudOffset(Vector3(1, 2, 3));
  EXPECT_EQ(object.getHudOffset(), Vector3(1, 2, 2.5f));
}

TEST(WorldHudTest, EnablingAndDisablingMoveTheLocalPositionByTheOffset) {
  WorldObject object("Hud");
  object.setTransform(Transform(Vector3(1, 1, 1)));
  object.setHudOffset(Vector3(0, 0, 0));

  struct Step {
    bool enabled;
    Vector3 position;
  };
  // The stored offset is (0, 0, -0.5), so enabling takes z from 1 to 0.5 and disabling brings it
  // back to 1. The repeated steps would reach 0 and 1.5 if the offset were applied on every call.
  const Step steps[] = {
      {true, Vector3(1, 1, 0.5f)},
      {true, Vector3(1, 1, 0.5f)},  // no change of the flag, no move
      {false, Vector3(1, 1, 1)},
      {false, Vector3(1, 1, 1)},
  };
  for (const Step& step : steps) {
    object.setRenderedInHudEnabled(step.enabled);
    EXPECT_EQ(object.isRenderedInHudEnabled(), step.enabled);
    EXPECT_EQ(object.getTransform().getPosition(), step.position);
    EXPECT_EQ(object.getWorldTransform().getPosition(), step.position) << "the move marks the transform changed";
  }
}

TEST(WorldHudTest, ChangingTheOffsetWhileEnabledMovesByTheDifference) {
  WorldObject object("Hud");
  object.setRenderedInHudEnabled(true);
  EXPECT_EQ(object.getTransform().getPosition(), Vector3(0, 0, -0.5f));
  // Settles the cache, so the world position checked below can be right only if setHudOffset()
  // itself marks the transform changed.
  object.getWorldTransform();

  // The stored offset goes from (0, 0, -0.5) to (0.25, 0.5, -0.5), so the object moves by (0.25,
  // 0.5, 0).
  object.setHudOffset(Vector3(0.25f, 0.5f, 0));
  EXPECT_EQ(object.getTransform().getPosition(), Vector3(0.25f, 0.5f, -0.5f));
  EXPECT_EQ(object.getWorldTransform().getPosition(), Vector3(0.25f, 0.5f, -0.5f));

  // Disabling takes away the offset now in force, not the one present when the HUD was enabled;
  // otherwise (0.25, 0.5, 0) would be left over.
  object.setRenderedInHudEnabled(false);
  EXPECT_EQ(object.getTransform().getPosition(), Vector3(0, 0, 0));
}

TEST(WorldHudTest, EveryRenderComponentOfTheSubtreeGetsTheFlagAndTheDepthBias) {
  ParentChild tree;
  auto* top = new BoxRenderComponent("top");
  auto* overlay = new BoxRenderComponent("overlay");
  auto* light = new TypedComponent("light", Component::TYPE_LIGHT);
  auto* below = new BoxRenderComponent("below");
  top->addSubComponent(overlay);
  top->addSubComponent(light);
  tree.parent->addComponent(top);
  tree.child->addComponent(below);
  // The light is left out of this list: it is in the tree so that the walk also meets a component
  // that does not render.
  const std::vector<BoxRenderComponent*> renders{top, overlay, below};

  tree.parent->setRenderedInHudEnabled(true);
  for (BoxRenderComponent* render : renders) {
    SCOPED_TRACE(render->getName());
    EXPECT_TRUE(render->isRenderedInHudEnabled());
    // The whole list is compared, so a component that received the bias twice in one switch would
    // fail as well.
    EXPECT_EQ(render->getDepthBiases(), (std::vector<float>{5000000.0f}));
  }
  EXPECT_FALSE(tree.child->isRenderedInHudEnabled()) << "only the object itself moves into the HUD";

  tree.parent->setRenderedInHudEnabled(false);
  for (BoxRenderComponent* render : renders) {
    SCOPED_TRACE(render->getName());
    EXPECT_FALSE(render->isRenderedInHudEnabled());
    EXPECT_EQ(render->getDepthBiases(), (std::vector<float>{5000000.0f, 0.0f}));
  }
  // The light has a different type from the boxes, so the list is built from base class pointers.
  for (Component* component : std::vector<Component*>{top, overlay, light, below}) component->removeReference();
}

// Transform lock.

TEST(WorldTransformLockTest, TheOwningThreadMayLockAgainAndTheLastUnlockReleases) {
  WorldObject object("Locked");
  object.lockTransform();
  object.lockTransform();
  // Two locks and one unlock leave one level held, so the other thread must still block.
  object.unlockTransform();

  std::atomic<bool> acquired{false};
  std::thread other([&] {
    object.lockTransform();
    acquired = true;
    object.unlockTransform();
  });
  // Gives the other thread time to reach the lock. If it starts late the check still passes, so a
  // slow machine cannot cause a false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(acquired) << "one level is still held";
  // Must come before join(), because the other thread cannot finish until this last level is
  // released.
  object.unlockTransform();
  other.join();
  EXPECT_TRUE(acquired);
}

TEST(WorldTransformLockTest, AWorldDataUpdateWaitsForTheTransformLock) {
  WorldObject object("Shared");
  object.getWorldTransform();
  object.lockTransform();

  std::atomic<bool> done{false};
  // A plain variable is enough: the updater writes it, and this thread reads it only after join().
  Vector3 seen;
  std::thread updater([&] {
    seen = object.getWorldTransform().getPosition();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  // Set while the updater is kept out, so the value it finally reads must be this one and not the
  // origin.
  object.setTransform(Transform(Vector3(3, 2, 1)));
  object.unlockTransform();
  updater.join();
  EXPECT_EQ(seen, Vector3(3, 2, 1)) << "the update ran after the change it waited for";
}

TEST(WorldTransformLockTest, ChangesBracketedByTheLockReachConcurrentUpdatesWhole) {
  ParentChild tree;
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread updater([&] {
    while (!stop) {
      tree.parent->updateWorldData();
      // The child keeps its identity local transform, so its world position equals the parent's. A
      // mix of two writes, such as (5, 5, 4), would count as torn.
      const Transform world = tree.child->getCachedWorldTransform();
      // Every written parent pose has position (k, k, k) and scale (k, k, k).
      const Vector3 position = world.getPosition();
      if (position.x != position.y || position.y != position.z) ++torn;
    }
  });
  for (int k = 1; k <= 2000; ++k) {
    const float value = static_cast<float>(k);
    tree.parent->lockTransform();
    // Three equal components make a half-written position visible without knowing which k was
    // current.
    tree.parent->setTransform(Transform(Vector3(value, value, value)));
    tree.parent->unlockTransform();
  }
  // Must be set before join(), or the updater would loop for ever.
  stop = true;
  updater.join();
  EXPECT_EQ(torn, 0);
  // The updater may stop before it sees the last write, so this call does the final update itself;
  // 2000 is exact in a float.
  EXPECT_EQ(tree.child->getWorldTransform().getPosition(), Vector3(2000, 2000, 2000));
}

}  // namespace
}  // namespace testing
}  // namespace orvane
