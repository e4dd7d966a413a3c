// WorldObjectWorldTest - world objects in an explicit-mode world: membership, bounds and billboards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/BufferController.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "Engine/World/tests/WorldObjectTestDoubles.h"
#include "Engine/World/tests/WorldTestDoubles.h"
#include "OVCommon/Error.h"
#include "OVCommon/Math.h"
#include "OVCommon/StringUtil.h"
#include "OVCommon/testing/BoundedWait.h"

namespace orvane {
namespace testing {
namespace {

using common::BoundingBox;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using engine::AudioManager;
using engine::CameraComponent;
using engine::Component;
using engine::RenderBuffer;
using engine::Renderer;
using engine::WorldManager;
using engine::WorldObject;

using Names = std::vector<std::string>;

// An absolute distance, not a relative one. Near 100 neighbouring floats lie about 7.6e-6 apart,
// so one step of rounding still passes; near 2000 they lie about 1.2e-4 apart, so a comparison
// there has to match exactly.
constexpr float TOLERANCE = 1e-5f;

// Compares by straight-line distance, so errors on the three axes add up. A NaN in either vector
// fails the check, because a comparison with NaN is false.
void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_TRUE(actual.distance(expected) < TOLERANCE)
      << common::StringUtil::toString(actual) << " != " << common::StringUtil::toString(expected);
}

// A box shrunk to a single point passes as long as it does not count as empty; the geometry case
// of the deep-change test depends on that, with equal lower and upper corners.
void expectBox(const BoundingBox& actual, const Vector3& lower, const Vector3& upper) {
  EXPECT_FALSE(actual.isEmpty());
  expectNear(actual.getLower(), lower);
  expectNear(actual.getUpper(), upper);
}

/// An explicit-mode world and a recording manager for the components of its objects.
class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests step the world by hand with executeFrame, so they can compare what is cached
    // before and after one particular frame.
    world = std::make_unique<WorldManager>("WorldObjectWorldTest", Renderer::RENDER_IMPL_NULL, false,
                                           AudioManager::IMPLEMENTATION_NONE);
  }
  void TearDown() override {
    // The world goes first, while the references in owned still keep the objects alive and the
    // recording manager still exists for components that leave. The loop then gives back one
    // reference for each entry.
    world.reset();
    for (common::ReferenceObject* object : owned) object->removeReference();
  }

  // Takes over the reference a new object starts with and adds none of its own. Pass a freshly
  // created object, once: a second call for the same object would release it twice in TearDown.
  template <class T>
  T* own(T* object) {
    owned.push_back(object);
    return object;
  }
  WorldObject* make(const std::string& name) { return own(new WorldObject(name)); }
  /// A component handed to the recording manager, so that entering the world registers it.
  TypedComponent* managed(const std::string& name, Component::Type type) {
    auto* component = own(new TypedComponent(name, type));
    component->setManager(&manager);
    return component;
  }
  BoxRenderComponent* box(const std::string& name, const Vector3& lower, const Vector3& upper) {
    auto* component = own(new BoxRenderComponent(name));
    component->setManager(&manager);
    // Setting the box also marks the bounds dirty, so the first frame or bounds query after this
    // picks it up.
    component->setBox(BoundingBox(lower, upper));
    return component;
  }
  // Filters the manager's log by target and keeps the order of the calls. It covers the
  // component's whole history, so a test about removal also sees the calls from entering the
  // world.
  std::vector<std::string> callsOn(const Component* component) const {
    std::vector<std::string> result;
    for (const RecordingManager::Call& call : manager.calls())
      if (call.target == component) result.push_back(call.operation);
    return result;
  }

  // Declared before the world, so it is destroyed after it. Components made by managed and box
  // keep a pointer to it.
  RecordingManager manager;
  std::unique_ptr<WorldManager> world;
  // One entry stands for one reference that TearDown has to release.
  std::vector<common::ReferenceObject*> owned;
};

// Membership.

TEST_F(WorldFixture, AddingAChildToALiveParentBringsItsSubtreeIntoTheWorld) {
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* root = make("Root");
  WorldObject* child = make("Child");
  WorldObject* grandchild = make("Grandchild");
  // The subtree is complete before it meets the live root, so the one addChild below has to carry
  // the grandchild and its component into the world as well.
  child->addChild(grandchild);
  TypedComponent* component = managed("deep", Component::TYPE_INPUT);
  grandchild->addComponent(component);
  for (WorldObject* object : {child, grandchild}) object->addListener(own(new RecordingObjectListener(record)));
  world->addWorldObject(root);

  ASSERT_TRUE(root->addChild(child));

  // The count covers roots, so a child that enters below a root does not raise it.
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  for (WorldObject* object : {child, grandchild}) {
    SCOPED_TRACE(object->getName());
    EXPECT_TRUE(object->isLive());
    EXPECT_EQ(object->getWorldManager(), world.get());
  }
  EXPECT_TRUE(component->isLive());
  // The component is brought up to date before it is registered, so its manager does not first
  // meet it with stale state.
  EXPECT_EQ(callsOn(component), (Names{"updateComponent", "addComponent"}));
  EXPECT_EQ(record->get(), (Names{"added:Grandchild", "added:Child"})) << "children are told before their parent";
}

TEST_F(WorldFixture, RemovingAChildTakesItsSubtreeOutOfTheWorld) {
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* root = make("Root");
  WorldObject* child = make("Child");
  WorldObject* grandchild = make("Grandchild");
  root->addChild(child);
  child->addChild(grandchild);
  TypedComponent* component = managed("deep", Component::TYPE_INPUT);
  grandchild->addComponent(component);
  world->addWorldObject(root);
  // Attached after the world was entered, so the record holds the removals and no "added" entries.
  for (WorldObject* object : {child, grandchild}) object->addListener(own(new RecordingObjectListener(record)));

  ASSERT_TRUE(root->removeChild(child));

  for (WorldObject* object : {child, grandchild}) {
    SCOPED_TRACE(object->getName());
    EXPECT_FALSE(object->isLive());
    EXPECT_EQ(object->getWorldManager(), nullptr);
  }
  EXPECT_TRUE(root->isLive());
  EXPECT_FALSE(component->isLive());
  // The first two calls stem from entering the world; leaving it adds just the last one.
  EXPECT_EQ(callsOn(component), (Names{"updateComponent", "addComponent", "removeComponent"}));
  EXPECT_EQ(record->get(), (Names{"removed:Grandchild", "removed:Child"}));
}

TEST_F(WorldFixture, RemoveChildAtIndexAndRemoveAllChildrenLeaveTheWorld) {
  WorldObject* root = make("Root");
  WorldObject* a = make("A");
  WorldObject* b = make("B");
  root->addChild(a);
  root->addChild(b);
  world->addWorldObject(root);

  // Takes out A, the first child added. B stays live, which shows that the index picks a single
  // child and that removeAllChildren has something left to do.
  root->removeChildAtIndex(0);
  EXPECT_FALSE(a->isLive());
  EXPECT_TRUE(b->isLive());
  root->removeAllChildren();
  EXPECT_FALSE(b->isLive());
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
}

TEST_F(WorldFixture, ReparentToNullOnARootLeavesAndReentersTheWorld) {
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* root = make("Root");
  TypedComponent* component = managed("c", Component::TYPE_INPUT);
  root->addComponent(component);
  world->addWorldObject(root);
  // Attached after the first entry, so the record shows just the round trip made by reparentTo:
  // out, then in again.
  root->addListener(own(new RecordingObjectListener(record)));

  EXPECT_TRUE(root->reparentTo(nullptr));

  EXPECT_TRUE(root->isLive());
  EXPECT_EQ(root->getWorldManager(), world.get());
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_EQ(world->getWorldObject(0), root);
  EXPECT_TRUE(component->isLive());
  // Two registrations against one removal: the first from the setup, the second from coming back.
  // The component must end up registered, which the counts show as 2 - 1 = 1.
  EXPECT_EQ(manager.count("addComponent"), 2);
  EXPECT_EQ(manager.count("removeComponent"), 1);
  EXPECT_EQ(record->get(), (Names{"removed:Root", "added:Root"}));
}

TEST_F(WorldFixture, ReparentToMovesAnObjectBetweenParentsOfTheWorld) {
  WorldObject* first = make("First");
  WorldObject* second = make("Second");
  WorldObject* mover = make("Mover");
  first->addChild(mover);
  world->addWorldObject(first);
  world->addWorldObject(second);

  EXPECT_TRUE(mover->reparentTo(second));
  EXPECT_EQ(mover->getParent(), second);
  EXPECT_TRUE(mover->isLive());
  EXPECT_EQ(first->getNumChildren(), 0u);
  // Still First and Second: the mover goes from one parent to the other and must not be left
  // behind as a root of its own.
  EXPECT_EQ(world->getNumWorldObjects(), 2u);
}

// Each way of detaching a child from a parent that is moved away from the origin.
struct DetachCase {
  const char* name;
  // Has to leave the child as a root of the given world, because the test runs a frame next and
  // reads the child's cached transform. A plain function pointer is enough since the lambdas
  // capture nothing.
  void (*detach)(WorldManager& world, WorldObject* parent, WorldObject* child);
};

const DetachCase DETACH_CASES[] = {
    {"removeChild then root",
     [](WorldManager& world, WorldObject* parent, WorldObject* child) {
       parent->removeChild(child);
       world.addWorldObject(child);
     }},
    {"removeChildAtIndex then root",
     [](WorldManager& world, WorldObject* parent, WorldObject* child) {
       parent->removeChildAtIndex(0);
       world.addWorldObject(child);
     }},
    {"removeAllChildren then root",
     [](WorldManager& world, WorldObject* parent, WorldObject* child) {
       parent->removeAllChildren();
       world.addWorldObject(child);
     }},
    {"reparentTo null", [](WorldManager&, WorldObject*, WorldObject* child) { child->reparentTo(nullptr); }},
};

TEST_F(WorldFixture, ADetachedChildsNextWorldTransformIsItsOwnLocalOne) {
  for (const DetachCase& detachCase : DETACH_CASES) {
    SCOPED_TRACE(detachCase.name);
    WorldObject* parent = make("Parent");
    WorldObject* child = make("Child");
    parent->setTransform(Transform(Vector3(1.0f, 0.0f, 0.0f)));
    child->setTransform(Transform(Vector3(0.0f, 2.0f, 0.0f)));
    parent->addChild(child);
    world->addWorldObject(parent);
    // This frame fills the child's cache with the parent's offset included: (1,0,0) + (0,2,0) =
    // (1,2,0). Without it there would be no old value that a detach could wrongly leave in place.
    world->executeFrame();
    expectNear(child->getCachedWorldTransform().getPosition(), Vector3(1.0f, 2.0f, 0.0f));

    detachCase.detach(*world, parent, child);
    world->executeFrame();
    expectNear(child->getCachedWorldTransform().getPosition(), Vector3(0.0f, 2.0f, 0.0f));
    // A second frame with no change in between: the corrected transform must stay, and not fall
    // back to the one taken under the old parent.
    world->executeFrame();
    expectNear(child->getCachedWorldTransform().getPosition(), Vector3(0.0f, 2.0f, 0.0f));
    // Empties the world for the next case. The objects themselves live on until TearDown through
    // owned.
    world->removeAllWorldObjects();
  }
}

TEST_F(WorldFixture, AChildDetachedOutsideAnyWorldAsksForItsOwnLocalTransform) {
  WorldObject* parent = make("Parent");
  WorldObject* child = make("Child");
  parent->setTransform(Transform(Vector3(1.0f, 0.0f, 0.0f)));
  parent->addChild(child);
  // Asking once while attached makes the child work out a transform that includes its parent. The
  // query after removeChild must not hand that result back; the child's own pose is the identity,
  // hence zero.
  expectNear(child->getWorldTransform().getPosition(), Vector3(1.0f, 0.0f, 0.0f));

  parent->removeChild(child);
  expectNear(child->getWorldTransform().getPosition(), Vector3::ZERO);
}

TEST_F(WorldFixture, AReparentedChildTakesItsNewParentsTransform) {
  WorldObject* first = make("First");
  WorldObject* second = make("Second");
  WorldObject* mover = make("Mover");
  first->setTransform(Transform(Vector3(1.0f, 0.0f, 0.0f)));
  second->setTransform(Transform(Vector3(0.0f, 0.0f, 5.0f)));
  first->addChild(mover);
  world->addWorldObject(first);
  world->addWorldObject(second);
  // Caches the mover's transform under First, at (1,0,0), so that the check below can tell a fresh
  // result from a kept one. The mover has no offset itself and simply lands where its parent is.
  world->executeFrame();

  mover->reparentTo(second);
  world->executeFrame();
  expectNear(mover->getCachedWorldTransform().getPosition(), Vector3(0.0f, 0.0f, 5.0f));
}

/// Asks for its component's world transform each time the component is handed to its manager.
class TransformReadingListener : public engine::ComponentListener {
 public:
  // ComponentListener
  void componentUpdated(Component* component) override { position = component->getWorldTransform().getPosition(); }

  // A start value that no test expects, so a listener that was not called cannot pass by accident.
  Vector3 position{-1.0f, -1.0f, -1.0f};
};

/// Reads its world transform while its manager applies it, as the audio components do.
class TransformReadingComponent : public TypedComponent {
 public:
  TransformReadingComponent() : TypedComponent("reader", Component::TYPE_AUDIO_SOURCE) {}

  // Differs from the expected position, so the test fails if the update did not run or did not
  // read the transform.
  Vector3 position{-1.0f, -1.0f, -1.0f};

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override {
    TypedComponent::updateImpl(flags);
    // This runs inside the manager's update, and so inside addWorldObject when the manager applies
    // at once. The read needs the owning object's transform while that object is still on its way
    // in.
    position = getWorldTransform().getPosition();
  }
};

TEST_F(WorldFixture, AListenerMayReadTheWorldTransformWhileItsObjectEnters) {
  WorldObject* object = make("Entering");
  object->setTransform(Transform(Vector3(3.0f, 0.0f, 0.0f)));
  TypedComponent* component = managed("c", Component::TYPE_INPUT);
  auto* listener = own(new TransformReadingListener);
  component->addListener(listener);
  object->addComponent(component);

  // The listener reads the transform from within this call. If the call held a lock that the read
  // also needs, it would not come back, hence the limit of ten seconds.
  runWithin(std::chrono::seconds(10), "addWorldObject", [&] { world->addWorldObject(object); });
  expectNear(listener->position, Vector3(3.0f, 0.0f, 0.0f));
  EXPECT_TRUE(component->isLive());
  EXPECT_EQ(manager.count("updateComponent"), 1);
}

TEST_F(WorldFixture, AManagerApplyingAtOnceMayReadTheWorldTransformWhileItsObjectEnters) {
  // Passing true makes this manager apply updates as they arrive, so updateImpl runs during the
  // add and not at some later point.
  RecordingManager immediate(true);
  WorldObject* object = make("Entering");
  object->setTransform(Transform(Vector3(0.0f, 4.0f, 0.0f)));
  auto* component = own(new TransformReadingComponent);
  component->setManager(&immediate);
  object->addComponent(component);

  runWithin(std::chrono::seconds(10), "addWorldObject", [&] { world->addWorldObject(object); });
  expectNear(component->position, Vector3(0.0f, 4.0f, 0.0f));
  EXPECT_EQ(immediate.count("updateComponent"), 1);
  // The local manager ends with the test body, before TearDown destroys the world, so the object
  // has to leave the world while the manager still exists.
  world->removeAllWorldObjects();
}

TEST_F(WorldFixture, TakingTheRootListUnderATransformLockIsReportedAsALockOrderFault) {
#if !defined(ORVANE_CHECKS)
  GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#else
  std::vector<std::string> reports;
  // The handler collects the messages so that the test can compare them. It refers to the local
  // vector, so it must not stay installed once this function returns.
  common::Error::Handler previous =
      common::Error::setHandler([&](common::Error::CheckType, unsigned, const char*, int, const char* message) {
        reports.push_back(message);
        return false;
      });
  WorldObject* parent = make("Parent");
  WorldObject* child = make("Child");
  world->addWorldObject(parent);

  // Locks are to be taken in rising rank. Adding a child needs the root list, rank 40, and with
  // the transform lock, rank 60, already held that breaks the order.
  parent->lockTransform();
  parent->addChild(child);
  parent->unlockTransform();
  // Restored before the assertion, because a failing ASSERT leaves the function at once and would
  // skip anything after it. The assertion in turn protects front(), which needs a non-empty
  // vector.
  common::Error::setHandler(previous);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(),
            "Lock order: \"world manager's root-list lock\" (rank 40) taken while \"world object's transform lock\" "
            "(rank 60) is held.");
#endif
}

TEST_F(WorldFixture, AddingARootOfTheWorldAsAChildTakesItOutOfTheRootList) {
  WorldObject* parent = make("Parent");
  // Not passed to own, because the test gives its reference away below and TearDown must not
  // release it again.
  auto* former = new WorldObject("FormerRoot");
  world->addWorldObject(parent);
  world->addWorldObject(former);
  former->removeReference();  // the world holds it alone

  ASSERT_TRUE(parent->addChild(former));

  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_EQ(world->getWorldObject("FormerRoot"), nullptr);
  EXPECT_EQ(former->getParent(), parent);
  EXPECT_TRUE(former->isLive());
  // The one reference left is the parent's. The parent has to take it before the world gives up
  // its own, or the count would reach zero during the move and destroy the object.
  EXPECT_EQ(former->getReferenceCount(), 1);
}

TEST_F(WorldFixture, ARootCannotBecomeAChildOfItsOwnDescendant) {
  WorldObject* root = make("Root");
  WorldObject* child = make("Child");
  root->addChild(child);
  world->addWorldObject(root);

  // Accepting this would close a loop between root and child. The refusal must also leave the root
  // list alone: still one root, still live, still without a parent.
  EXPECT_FALSE(child->addChild(root));
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_TRUE(root->isLive());
  EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(WorldFixture, ComponentsAddedOrRemovedWhileLiveAreRegisteredAndUnregistered) {
  WorldObject* root = make("Root");
  world->addWorldObject(root);
  TypedComponent* component = managed("late", Component::TYPE_PHYSICS);
  auto* listener = own(new RecordingListener);
  // Attached before the component joins the object, so that its notifications of joining are
  // recorded; the check below looks at the last of them.
  component->addListener(listener);

  root->addComponent(component);
  EXPECT_TRUE(component->isLive());
  // The recording manager notes the update without applying it, so the flag is still pending here
  // and can be tested.
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
  EXPECT_EQ(callsOn(component), (Names{"updateComponent", "addComponent"}));
  EXPECT_EQ(listener->notifications().back().type, Component::NOTIFICATION_TYPE_ADDED);

  root->removeComponent(component);
  EXPECT_FALSE(component->isLive());
  EXPECT_EQ(component->getWorldObject(), nullptr);
  EXPECT_EQ(callsOn(component), (Names{"updateComponent", "addComponent", "removeComponent"}));
}

// Bounds.

TEST_F(WorldFixture, FrameBoundsMergeChildrenAndOwnBoxesInWorldSpace) {
  struct Case {
    const char* description;
    Transform parent;
    Transform child;
    // Expected values in world space. The parent's bounds take in the child's, which is why they
    // reach (1,2,3) even when neither object is moved.
    Vector3 childLower, childUpper;    // the child's cached world bounds
    Vector3 parentLower, parentUpper;  // the parent's cached world bounds
  };
  // A quarter turn about Z takes (x, y) to (-y, x). The child box with x 0..1 and y 0..2 therefore
  // becomes x -2..0 and y 0..1, while z stays at 0..3.
  const Quaternion quarter = Quaternion::FromAngleAxis(Radian(common::Math::HALF_PI), Vector3::UNIT_Z);
  // Parent box (-1,-1,-1)..(1,1,1); child box (0,0,0)..(1,2,3).
  const Case cases[] = {
      {"identity", Transform(), Transform(), Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-1, -1, -1), Vector3(1, 2, 3)},
      {"translated child", Transform(), Transform(Vector3(5, 0, 0)), Vector3(5, 0, 0), Vector3(6, 2, 3),
       Vector3(-1, -1, -1), Vector3(6, 2, 3)},
      {"translated parent", Transform(Vector3(0, 10, 0)), Transform(), Vector3(0, 10, 0), Vector3(1, 12, 3),
       Vector3(-1, 9, -1), Vector3(1, 12, 3)},
      {"scaled parent", Transform(Vector3::ZERO, Vector3(2, 2, 2)), Transform(Vector3(1, 0, 0)), Vector3(2, 0, 0),
       Vector3(4, 4, 6), Vector3(-2, -2, -2), Vector3(4, 4, 6)},
      {"parent turned about Z", Transform(Vector3::ZERO, Vector3::UNIT_SCALE, quarter), Transform(), Vector3(-2, 0, 0),
       Vector3(0, 1, 3), Vector3(-2, -1, -1), Vector3(1, 1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WorldObject* parent = make("Parent");
    WorldObject* child = make("Child");
    parent->addComponent(box("parentBox", Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    child->addComponent(box("childBox", Vector3(0, 0, 0), Vector3(1, 2, 3)));
    parent->addChild(child);
    // The parent's scale also acts on the child's offset. In the scaled case the child box spans x
    // 1..2 in the parent's frame, so it ends up at x 2..4 in the world.
    parent->setTransform(c.parent);
    child->setTransform(c.child);
    world->addWorldObject(parent);

    world->executeFrame();

    expectBox(child->getCachedWorldBounds(), c.childLower, c.childUpper);
    // The local bounds stay the same in all cases, since neither the object's own pose nor its
    // parent's enters into them.
    expectBox(child->getCachedLocalBounds(), Vector3(0, 0, 0), Vector3(1, 2, 3));
    expectBox(parent->getCachedWorldBounds(), c.parentLower, c.parentUpper);
    BoundingBox bounds;
    parent->getWorldBounds(bounds);
    EXPECT_EQ(bounds, parent->getCachedWorldBounds()) << "a root's world bounds are its frame bounds";
    world->removeWorldObject(parent);
  }
}

TEST_F(WorldFixture, BoundsOfAChildAreInItsParentsFrameAndLeaveTheCachesAlone) {
  WorldObject* parent = make("Parent");
  WorldObject* child = make("Child");
  WorldObject* grandchild = make("Grandchild");
  parent->setTransform(Transform(Vector3(100, 0, 0)));
  child->setTransform(Transform(Vector3(0, 10, 0)));
  grandchild->setTransform(Transform(Vector3(0, 0, 1)));
  child->addComponent(box("childBox", Vector3(-1, -1, -1), Vector3(1, 1, 1)));
  grandchild->addComponent(box("grandchildBox", Vector3(0, 0, 0), Vector3(1, 1, 1)));
  parent->addChild(child);
  child->addChild(grandchild);
  world->addWorldObject(parent);
  world->executeFrame();
  // Copies, not references, so the comparisons below would notice if a bounds query wrote to the
  // caches.
  const Transform childWorld = child->getCachedWorldTransform();
  const Transform grandchildWorld = grandchild->getCachedWorldTransform();
  const BoundingBox childWorldBounds = child->getCachedWorldBounds();

  BoundingBox local;
  BoundingBox inParent;
  child->getLocalBounds(local);
  child->getWorldBounds(inParent);

  // The child's own box alone. The grandchild's box reaches z 2 in this frame and would show if it
  // were merged in.
  expectBox(local, Vector3(-1, -1, -1), Vector3(1, 1, 1));
  // The child's offset of y 10 counts, the parent's x 100 does not. The child's box gives y 9..11
  // and z -1..1, and the grandchild's reaches z 2, so the merged box ends at (1,11,2).
  expectBox(inParent, Vector3(-1, 9, -1), Vector3(1, 11, 2));
  EXPECT_EQ(child->getCachedWorldTransform(), childWorld);
  EXPECT_EQ(grandchild->getCachedWorldTransform(), grandchildWorld);
  EXPECT_EQ(child->getCachedWorldBounds(), childWorldBounds);
  expectBox(childWorldBounds, Vector3(99, 9, -1), Vector3(101, 11, 2));

  // The queries must not leave the objects in a state that makes the next frame compute something
  // else, so the caches are compared again after it.
  world->executeFrame();
  EXPECT_EQ(child->getCachedWorldTransform(), childWorld);
  EXPECT_EQ(child->getCachedWorldBounds(), childWorldBounds);
}

TEST_F(WorldFixture, BoundsChangedBeforeABoundsQueryStillReachTheNextFrame) {
  WorldObject* root = make("Root");
  BoxRenderComponent* render = box("grows", Vector3(0, 0, 0), Vector3(1, 1, 1));
  root->addComponent(render);
  world->addWorldObject(root);
  world->executeFrame();

  render->setBox(BoundingBox(Vector3(0, 0, 0), Vector3(4, 4, 4)));
  BoundingBox bounds;
  root->getWorldBounds(bounds);  // consumes the render component's change
  expectBox(bounds, Vector3(0, 0, 0), Vector3(4, 4, 4));

  // The query above cleared the component's dirty flag, so this frame can no longer learn of the
  // change from the component. The object has to remember it, or the cached bounds would stay at
  // the old unit box.
  world->executeFrame();
  expectBox(root->getCachedWorldBounds(), Vector3(0, 0, 0), Vector3(4, 4, 4));
}

TEST_F(WorldFixture, AChangedRenderComponentAloneRecomputesTheBounds) {
  WorldObject* root = make("Root");
  BoxRenderComponent* render = box("grows", Vector3(0, 0, 0), Vector3(1, 1, 1));
  root->addComponent(render);
  world->addWorldObject(root);
  world->executeFrame();
  const int calculations = render->getCalculations();

  world->executeFrame();
  // The double counts a call even when it has nothing new to report, so an equal count means the
  // component was not asked at all.
  EXPECT_EQ(render->getCalculations(), calculations) << "an unchanged object is left alone";
  expectBox(root->getCachedWorldBounds(), Vector3(0, 0, 0), Vector3(1, 1, 1));

  render->setBox(BoundingBox(Vector3(-2, -2, -2), Vector3(0, 0, 0)));
  world->executeFrame();
  EXPECT_EQ(render->getCalculations(), calculations + 1) << "asked once it reported the change";
  expectBox(root->getCachedWorldBounds(), Vector3(-2, -2, -2), Vector3(0, 0, 0));
}

// Unchanged subtrees.

/// Opens the bounds flag that a back end raises when a geometry's vertices change.
class ReshapedGeometry : public engine::Geometry {
 public:
  ReshapedGeometry() : Geometry("Reshaped", PRIMITIVE_TYPE_POINTS) {}
  /// A new single-point vertex buffer, its bounds marked dirty.
  void reshape(const Vector3& point) {
    // The new array and buffer are released here once they are handed on, so the buffer keeps the
    // array alive and the geometry keeps the buffer.
    auto* buffer = new engine::VertexBuffer;
    auto* array = new engine::AttributeArray(1, 3, engine::AttributeArray::ATTRIBUTE_NAME_POSITION);
    array->set(0, point);
    buffer->addAttributeArray(array, 0xFFFFFFFF);
    array->removeReference();
    setVertexBuffer(buffer);
    buffer->removeReference();
    setBoundsDirty(true);
  }
};

/// root (at x 100) > middle (a mesh of one geometry) > deep (a unit box), and an idle root at x -50
/// holding a box of its own, all brought up to date.
struct Chain {
  // Plain pointers: the fixture's owned list holds the references, so a Chain can be copied and
  // returned freely.
  WorldObject* root;
  WorldObject* middle;
  WorldObject* deep;
  BoxRenderComponent* deepBox;
  ReshapedGeometry* geometry;
  WorldObject* idle;
  BoxRenderComponent* idleBox;
};

TEST_F(WorldFixture, AChangeDeepInAnUnchangedTreeReachesTheNextFrame) {
  // Builds new objects for each case, so a change made by one case cannot leak into the next.
  auto makeChain = [&] {
    // The initialisers follow the order of the fields in Chain. Several fields share a type, so
    // swapping two of them would still compile.
    Chain chain{make("Root"),
                make("Middle"),
                make("Deep"),
                box("deepBox", Vector3(0, 0, 0), Vector3(1, 1, 1)),
                own(new ReshapedGeometry),
                make("Idle"),
                box("idleBox", Vector3(0, 0, 0), Vector3(1, 1, 1))};
    chain.root->setTransform(Transform(Vector3(100, 0, 0)));
    chain.idle->setTransform(Transform(Vector3(-50, 0, 0)));
    chain.geometry->reshape(Vector3(0, 2, 0));
    auto* set = own(new engine::GeometrySet("Set"));
    set->addGeometry(chain.geometry, 0xFFFFFFFF);
    auto* mesh = own(new engine::RenderComponent("mesh"));
    mesh->setManager(&manager);
    mesh->addGeometrySet(set, engine::RenderComponent::APPEND);
    chain.middle->addComponent(mesh);
    chain.deep->addComponent(chain.deepBox);
    chain.idle->addComponent(chain.idleBox);
    chain.root->addChild(chain.middle);
    chain.middle->addChild(chain.deep);
    world->addWorldObject(chain.root);
    world->addWorldObject(chain.idle);
    // Two frames, so that what the setup left pending is dealt with and the tree counts as
    // unchanged when the case makes its change.
    world->executeFrame();
    world->executeFrame();
    return chain;
  };
  struct Case {
    const char* description;
    std::function<void(Chain&)> change;
    std::function<void(const Chain&)> check;
    // Whether the change must leave the idle root unvisited. In the parent case the deep object
    // moves below that root, so its bounds do have to be computed anew.
    bool idleLeftAlone;
  };
  const Case cases[] = {
      {"transform",
       [](Chain& c) {
         c.deep->lockTransform();
         c.deep->setTransform(Transform(Vector3(0, 0, 5)));
         c.deep->unlockTransform();
       },
       [](const Chain& c) {
         // The root's x 100 plus the new local z 5. The unit box then spans (100,0,5) to
         // (101,1,6).
         expectNear(c.deep->getCachedWorldTransform().getPosition(), Vector3(100, 0, 5));
         expectBox(c.deep->getCachedWorldBounds(), Vector3(100, 0, 5), Vector3(101, 1, 6));
       },
       true},
      {"bounds", [](Chain& c) { c.deepBox->setBox(BoundingBox(Vector3(-2, -2, -2), Vector3(0, 0, 0))); },
       [](const Chain& c) {
         expectBox(c.deep->getCachedLocalBounds(), Vector3(-2, -2, -2), Vector3(0, 0, 0));
         expectBox(c.deep->getCachedWorldBounds(), Vector3(98, -2, -2), Vector3(100, 0, 0));
       },
       true},
      {"visibility", [](Chain& c) { c.deepBox->setVisible(false); },
       [](const Chain& c) { EXPECT_FALSE(c.deepBox->isBoundsDirty()) << "the frame asked for the bounds"; }, true},
      {"geometry", [](Chain& c) { c.geometry->reshape(Vector3(0, 7, 0)); },
       [](const Chain& c) { expectBox(c.middle->getCachedLocalBounds(), Vector3(0, 7, 0), Vector3(0, 7, 0)); }, false},
      {"parent", [](Chain& c) { ASSERT_TRUE(c.deep->reparentTo(c.idle)); },
       [](const Chain& c) {
         // The deep object has no offset of its own, so it lands on the idle root at x -50 and the
         // two unit boxes coincide.
         expectNear(c.deep->getCachedWorldTransform().getPosition(), Vector3(-50, 0, 0));
         expectBox(c.idle->getCachedWorldBounds(), Vector3(-50, 0, 0), Vector3(-49, 1, 1));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Chain chain = makeChain();
    // Read after the setup frames, so the comparison below covers just the frame that follows the
    // change.
    const int idleCalculations = chain.idleBox->getCalculations();
    c.change(chain);
    world->executeFrame();
    c.check(chain);
    if (c.idleLeftAlone) EXPECT_EQ(chain.idleBox->getCalculations(), idleCalculations) << "the idle root is skipped";
    world->removeAllWorldObjects();
  }
}

TEST_F(WorldFixture, ATransformChangedWhileFramesRunIsInTheLastFrame) {
  // Another thread moves the deepest of a chain under its transform lock while frames run; a frame
  // after the last move shows it, however the moves fell between the walks.
  std::vector<WorldObject*> chain{make("Root")};
  for (int i = 0; i < 4; ++i) {
    chain.push_back(make("Link"));
    // Hangs the new link below the one before it, giving a single line of five objects with the
    // moved one at the end.
    chain[chain.size() - 2]->addChild(chain.back());
  }
  world->addWorldObject(chain.front());
  std::atomic<bool> moving{true};
  std::thread mover([&] {
    for (int i = 1; i <= 2000; ++i) {
      chain.back()->lockTransform();
      chain.back()->setTransform(Transform(Vector3(static_cast<float>(i), 0, 0)));
      chain.back()->unlockTransform();
    }
    // Cleared after the last move is complete, so when the loop below ends no move is still to
    // come. The frame after the join is therefore certain to start later than the last
    // setTransform.
    moving = false;
  });
  while (moving) world->executeFrame();
  mover.join();
  world->executeFrame();
  expectNear(chain.back()->getCachedWorldTransform().getPosition(), Vector3(2000, 0, 0));
}

// Billboards.

/// A world with a camera object drawing into the on-screen buffer.
class BillboardTest : public WorldFixture {
 protected:
  void SetUp() override {
    // Must come first, because the rest of the setup puts objects into the world it creates.
    WorldFixture::SetUp();
    eye = make("Eye");
    camera = own(new CameraComponent("Camera"));
    buffer = own(new RenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, 640, 480, 0));
    camera->setRenderBuffer(buffer);
    eye->addComponent(camera);
    world->addWorldObject(eye);  // a root before the billboards, so its pose is fresh when they turn
    world->getRenderManager()->getRenderer()->getBufferController()->addBuffer(buffer);
    world->executeFrame();  // installs the on-screen buffer
    // A fatal failure here keeps the test body from running, so the billboard tests can count on
    // the on-screen buffer being in place.
    ASSERT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), buffer);
  }

  // Adds the object behind the eye in the root list but runs no frame. The orientation can be
  // checked after the next one, usually the one in moveEye.
  WorldObject* billboard(WorldObject::BillboardMode mode, const Transform& pose = Transform()) {
    WorldObject* object = make("Billboard");
    object->setBillboardMode(mode);
    object->setTransform(pose);
    world->addWorldObject(object);
    return object;
  }
  // One frame is enough for both steps: the eye's pose is refreshed first, and the billboards turn
  // towards it in the same walk.
  void moveEye(const Vector3& position) {
    eye->setTransform(Transform(position));
    world->executeFrame();
  }
  // The world direction of the object's local +Z axis, the side that turns to the camera. It comes
  // from the cache, so it is as old as the last frame.
  static Vector3 forward(const WorldObject* object) {
    return object->getCachedWorldTransform().getOrientation() * Vector3::UNIT_Z;
  }

  WorldObject* eye = nullptr;
  CameraComponent* camera = nullptr;
  RenderBuffer* buffer = nullptr;
};

TEST_F(BillboardTest, ObjectsTurnToFaceTheCamera) {
  struct Case {
    const char* description;
    WorldObject::BillboardMode mode;
    Vector3 object;
    Vector3 eye;
    Vector3 forward;
  };
  // For the camera at (-1,7,3) and the object at (1,0,1) the offset is (-2,7,2). The cylindrical
  // mode drops the height, and (-2,0,2) normalised is (-s,0,s) with s about 0.707.
  const float s = std::sqrt(0.5f);
  // The spherical mode keeps the height: (0,3,4) has length 5 and gives (0,0.6,0.8). The cases
  // straight behind need a half turn, where the two directions alone do not settle the axis to
  // turn about.
  const Case cases[] = {
      {"cylindrical, camera to the right", WorldObject::BILLBOARD_MODE_CYLINDRICAL, Vector3(0, 0, 0), Vector3(4, 0, 0),
       Vector3(1, 0, 0)},
      {"cylindrical, camera to the left and above", WorldObject::BILLBOARD_MODE_CYLINDRICAL, Vector3(1, 0, 1),
       Vector3(-1, 7, 3), Vector3(-s, 0, s)},
      {"cylindrical, camera in front", WorldObject::BILLBOARD_MODE_CYLINDRICAL, Vector3(0, 0, 0), Vector3(0, 3, 5),
       Vector3(0, 0, 1)},
      {"cylindrical, camera straight behind", WorldObject::BILLBOARD_MODE_CYLINDRICAL, Vector3(0, 0, 0),
       Vector3(0, 0, -5), Vector3(0, 0, -1)},
      {"spherical, camera in front and above", WorldObject::BILLBOARD_MODE_SPHERICAL, Vector3(0, 0, 0),
       Vector3(0, 3, 4), Vector3(0, 0.6f, 0.8f)},
      {"spherical, camera to the right and below", WorldObject::BILLBOARD_MODE_SPHERICAL, Vector3(0, 0, 0),
       Vector3(3, -4, 0), Vector3(0.6f, -0.8f, 0)},
      {"spherical, camera straight behind", WorldObject::BILLBOARD_MODE_SPHERICAL, Vector3(0, 1, 0), Vector3(0, 1, -2),
       Vector3(0, 0, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WorldObject* object = billboard(c.mode, Transform(c.object));
    moveEye(c.eye);
    expectNear(forward(object), c.forward);
    // Turning must not shift the object.
    expectNear(object->getCachedWorldTransform().getPosition(), c.object);
    world->removeWorldObject(object);
  }
}

TEST_F(BillboardTest, ABillboardDeepInAnUnchangedTreeTurnsWhenTheCameraMoves) {
  WorldObject* root = make("Root");
  WorldObject* middle = make("Middle");
  WorldObject* object = make("Billboard");
  root->addChild(middle);
  middle->addChild(object);
  world->addWorldObject(root);
  // Set when the object is already live and two levels down, so the world has to notice it there
  // and not just on entry.
  object->setBillboardMode(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  for (const Vector3& position : {Vector3(4, 0, 0), Vector3(0, 0, 6), Vector3(-3, 0, 0)}) {
    SCOPED_TRACE(common::StringUtil::toString(position));
    moveEye(position);
    world->executeFrame();  // an idle frame between the moves
    // All three objects sit at the origin, so the direction to the camera is its position scaled
    // to length one.
    expectNear(forward(object), position.normalisedCopy());
  }
}

TEST_F(BillboardTest, CylindricalBillboardsStayUpright) {
  WorldObject* object = billboard(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  // Cameras above, below and behind the object. A turn that followed the camera's height would
  // tilt the Y axis.
  for (const Vector3& position : {Vector3(3, 5, 1), Vector3(-2, -8, -7), Vector3(0, 2, -1)}) {
    moveEye(position);
    expectNear(object->getCachedWorldTransform().getOrientation() * Vector3::UNIT_Y, Vector3::UNIT_Y);
  }
}

TEST_F(BillboardTest, ACameraStraightAboveLeavesTheOrientationUnchanged) {
  const Quaternion tilted = Quaternion::FromAngleAxis(Radian(0.3f), Vector3::UNIT_X);
  const Quaternion turned = Quaternion::FromAngleAxis(Radian(0.5f), Vector3::UNIT_Y);
  for (WorldObject::BillboardMode mode :
       {WorldObject::BILLBOARD_MODE_CYLINDRICAL, WorldObject::BILLBOARD_MODE_SPHERICAL}) {
    SCOPED_TRACE(mode);
    // Under a turned parent, so that the spherical mode's reset to the local orientation would show.
    WorldObject* parent = make("Parent");
    parent->setTransform(Transform(Vector3::ZERO, Vector3::UNIT_SCALE, turned));
    WorldObject* object = make("Billboard");
    object->setBillboardMode(mode);
    object->setTransform(Transform(Vector3(1, 0, 2), Vector3::UNIT_SCALE, tilted));
    parent->addChild(object);
    world->addWorldObject(parent);
    // The object's world position under the turned parent, raised by 9. The horizontal offset to
    // the camera is then zero and gives no direction to turn to.
    const Vector3 above = (turned * Vector3(1, 0, 2)) + Vector3(0, 9, 0);
    moveEye(above);

    const Quaternion orientation = object->getCachedWorldTransform().getOrientation();
    // The parent's turn comes first, then the local tilt. Falling back to the local orientation
    // alone would give just the tilt and fail here.
    EXPECT_EQ(orientation, turned * tilted);
    EXPECT_FALSE(std::isnan(orientation.w));
    world->removeWorldObject(parent);
  }
}

TEST_F(BillboardTest, AnUnmovedCameraCausesNoRecomputationAndAMovedOneFlagsTheComponents) {
  WorldObject* object = billboard(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  // Has no manager, so its flags stay pending until the test clears them.
  auto* component = own(new TypedComponent("c", Component::TYPE_INPUT));
  object->addComponent(component);
  moveEye(Vector3(5, 0, 0));
  // Clears what joining the object and the first turn raised, so a flag seen later comes from a
  // later frame.
  component->clearFlags();
  const Transform turned = object->getCachedWorldTransform();

  world->executeFrame();
  EXPECT_FALSE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
  EXPECT_EQ(object->getCachedWorldTransform(), turned);

  moveEye(Vector3(0, 0, 5));
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
  expectNear(forward(object), Vector3(0, 0, 1));
}

TEST_F(BillboardTest, ATurningCameraAloneAlsoCountsAsAMove) {
  WorldObject* object = billboard(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  auto* component = own(new TypedComponent("c", Component::TYPE_INPUT));
  object->addComponent(component);
  moveEye(Vector3(5, 0, 0));
  component->clearFlags();

  // Same position as before, so the direction to the camera is unchanged and just its orientation
  // differs. The flag below shows that the billboard was worked out again all the same.
  eye->setTransform(
      Transform(Vector3(5, 0, 0), Vector3::UNIT_SCALE, Quaternion::FromAngleAxis(Radian(1.0f), Vector3::UNIT_Y)));
  world->executeFrame();
  EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED));
}

TEST_F(BillboardTest, ObjectsOutsideAWorldOrWithoutBillboardModeDoNotTurn) {
  WorldObject* plain = billboard(WorldObject::BILLBOARD_MODE_NONE);
  auto* detached = make("Detached");
  detached->setBillboardMode(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  moveEye(Vector3(5, 0, 0));

  EXPECT_EQ(plain->getCachedWorldTransform().getOrientation(), Quaternion::IDENTITY);
  // Asked for directly and not read from the cache, since this object is in no world and no frame
  // visits it.
  EXPECT_EQ(detached->getWorldTransform().getOrientation(), Quaternion::IDENTITY);
}

TEST_F(BillboardTest, WithoutAnOnscreenCameraNothingTurns) {
  // The eye stays in the world and still moves; what is missing is the link from the window buffer
  // to a camera, and without it the billboard keeps its own orientation.
  buffer->setCameraComponent(nullptr);
  WorldObject* object = billboard(WorldObject::BILLBOARD_MODE_CYLINDRICAL);
  moveEye(Vector3(5, 0, 0));
  EXPECT_EQ(object->getCachedWorldTransform().getOrientation(), Quaternion::IDENTITY);
  buffer->setCameraComponent(camera);
}

}  // namespace
}  // namespace testing
}  // namespace orvane
