// DynamicsSystemTest - collidable lists and live state, the element update, picking, constraint systems and the
// collision manager, in an explicit-mode world; test thread and two application threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/StepCallbacks.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Event/CollisionEvent.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using testing::CollisionWorld;
using testing::LogCapture;
using testing::Ref;
using testing::TestCollidable;
using testing::TestDynamicsSystem;
using Filter = CollisionComponent::FilterInfo;

// Exercises a dynamics system and its manager: which collidables it holds, when it is live, how
// picks are gathered and sorted, and how references and locks behave when components leave. Each
// test gets its own world with one scripted system; object() makes world objects with a collision
// component on it. Collidables reach the system either directly through addCollidable or by their
// object joining the world, and leave it the same way. Picks go through the system's overloads to
// the test overrides, which record the query and answer scripted hits. Most state changes are
// driven by hand, through update(), updateImmediately() or executeFrame(), except where a thread
// runs the frames.
class DynamicsSystemTest : public ::testing::Test {
 protected:
  /// A world object named name holding a new collision component of the test system.
  WorldObject* object(const char* name) {
    // The creation reference passes to the caller, who is expected to put it in a Ref.
    auto* object = new WorldObject(name);
    // This reference ends with the method, which leaves the object's as the component's last. The
    // lock order test below depends on that.
    Ref<CollisionComponent> component(w.component(name));
    object->addComponent(component.get());
    return object;
  }
  static CollisionComponent* collisionOf(WorldObject* object) {
    // The cast is unchecked; it holds because object() put a CollisionComponent under this type.
    return static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  }
  /// Gives component an event listener (with a child) whose only reference is the component's:
  /// the component's destruction destroys it, taking the listener's children list.
  static void giveOnlyListener(CollisionComponent* component) {
    auto* listener = new EventListener;
    // The temporary reference ends with the statement, so the child lives only through its
    // parent's list.
    listener->addChildEventListener(Ref<EventListener>(new EventListener).get());
    component->setEventListener(listener);
    // Gives back the creation reference; from here the listener dies with the component.
    listener->removeReference();
  }

  CollisionWorld w;
};

// Counts the initialize calls a system makes, to show that it makes just one.
class CountingCallbacks : public StepCallbacks {
 public:
  void initialize() override {
    ++initialized;
    // The base sets the flag that isInitialized reads. Without this call the callbacks would still
    // look uninitialised at the next update and be initialised again.
    StepCallbacks::initialize();
  }
  int initialized = 0;
};

TEST_F(DynamicsSystemTest, NewSystemHasItsDefaults) {
  TestDynamicsSystem& system = *w.system;
  EXPECT_EQ(system.getGravity(), Vector3(0, -10, 0));
  EXPECT_EQ(system.getWorldScale(), 100.0f);
  EXPECT_FLOAT_EQ(system.getStepSize(), 1.0f / 120.0f);
  EXPECT_TRUE(system.isRunning());
  EXPECT_EQ(system.getCollisionManager(), w.manager());
  EXPECT_EQ(system.getPhysicsManager(), w.world->getPhysicsManager());
  EXPECT_TRUE(system.getUpdateFlags().all());
  // A new system has all flags set, so they are cleared first; otherwise the gravity flag would be
  // found set whether or not setGravity raised it.
  system.updateImmediately();
  system.setGravity(Vector3(0, -1, 0));
  EXPECT_TRUE(system.getUpdateFlags().test(DynamicsSystem::SYSTEM_UPDATE_FLAG_GRAVITY));
  EXPECT_EQ(system.getGravity(), Vector3(0, -1, 0));
}

TEST_F(DynamicsSystemTest, CollidablesMakeTheSystemLiveAndTheirZombieFlagFollows) {
  Ref<CollisionComponent> a(w.component("A"));
  Ref<CollisionComponent> b(w.component("B"));
  Collidable* ca = a->getCollidable();
  Collidable* cb = b->getCollidable();
  TestDynamicsSystem& system = *w.system;
  EXPECT_FALSE(system.isLive());
  // The first collidable makes the system live and stops being a zombie itself.
  system.addCollidable(ca);
  EXPECT_TRUE(system.isLive());
  EXPECT_FALSE(ca->isZombie());
  EXPECT_TRUE(system.contains(ca));
  system.addCollidable(cb);
  // Removing one of two makes that one a zombie but keeps the system live, since the other is
  // still in the list.
  system.removeCollidable(ca);
  EXPECT_TRUE(system.isLive());
  EXPECT_TRUE(ca->isZombie());
  EXPECT_FALSE(system.contains(ca));
  system.removeCollidable(cb);
  EXPECT_FALSE(system.isLive());
  EXPECT_TRUE(cb->isZombie());
  system.removeCollidable(cb);  // absent: nothing happens to the list
  EXPECT_FALSE(system.isLive());
  // Back to the component's own reference: the system's list has kept none.
  EXPECT_EQ(ca->getReferenceCount(), 1);
}

TEST_F(DynamicsSystemTest, ElementUpdateDropsOrphansAndStillUpdatesTheNext) {
  Ref<CollisionComponent> a(w.component("A"));
  Ref<CollisionComponent> b(w.component("B"));
  Ref<CollisionComponent> c(w.component("C"));
  TestDynamicsSystem& system = *w.system;
  for (CollisionComponent* component : {a.get(), b.get(), c.get()}) {
    component->setLive(true);
    system.addCollidable(component->getCollidable());
  }
  Ref<CountingCallbacks> callbacks(new CountingCallbacks);
  system.addStepCallbacks(*callbacks);
  TestCollidable* orphan = CollisionWorld::collidableOf(a.get());
  TestCollidable* next = CollisionWorld::collidableOf(b.get());
  TestCollidable* last = CollisionWorld::collidableOf(c.get());
  // Cuts the link while the collidable is still in the system's list, which makes it an orphan. It
  // stands first so that removing it during the walk could cause the one after it to be skipped.
  orphan->setCollisionComponent(nullptr);
  system.update();
  EXPECT_FALSE(system.contains(orphan));
  EXPECT_TRUE(orphan->isZombie());
  // The orphan is dropped without being updated, while the two behind it get exactly one update
  // each.
  EXPECT_EQ(orphan->updates, 0);
  EXPECT_EQ(next->updates, 1);
  EXPECT_EQ(last->updates, 1);
  // The first update hands over the flags set at creation, the create flag among them.
  EXPECT_TRUE(next->lastFlags.test(Collidable::COLLIDABLE_UPDATE_FLAG_CREATE));
  EXPECT_EQ(callbacks->initialized, 1);
  system.addStepCallbacks(*callbacks);  // held twice: initialised only while not yet initialised
  system.update();
  EXPECT_EQ(callbacks->initialized, 1);
  orphan->setCollisionComponent(a.get());  // so that its component's destruction unlinks it
  // Takes the two remaining collidables out before their components go; the orphan was already
  // dropped by the update.
  for (CollisionComponent* component : {b.get(), c.get()}) system.removeCollidable(component->getCollidable());
}

TEST_F(DynamicsSystemTest, HierarchyPickOrdersAllDescendantsByDistanceWithTiesInHierarchyOrder) {
  Ref<WorldObject> root(object("Root"));
  Ref<WorldObject> child(object("Child"));
  Ref<WorldObject> grandchild(object("Grandchild"));
  Ref<WorldObject> sibling(object("Sibling"));
  // Root holds Child and Sibling, and Child holds Grandchild. In hierarchy order Root comes before
  // Grandchild, which decides the tie at distance 5.
  root->addChild(child.get());
  child->addChild(grandchild.get());
  root->addChild(sibling.get());
  child->setTransform(Transform(Vector3(10, 0, 0)));
  // Hits at the objects' world positions plus offsets; distances measured from the origin.
  w.system->scriptHits(collisionOf(root.get()), {Vector3(5, 0, 0), Vector3(1, 0, 0)});
  // The child stands at x = 10, so an offset of -7 puts the hit at x = 3. The grandchild inherits
  // the 10, and its -5 gives 5.
  w.system->scriptHits(collisionOf(child.get()), {Vector3(-7, 0, 0)});       // at 3
  w.system->scriptHits(collisionOf(grandchild.get()), {Vector3(-5, 0, 0)});  // at 5, a tie with Root's first
  w.system->scriptHits(collisionOf(sibling.get()), {Vector3(0, 0, 2)});      // at 2

  // Both flags are false, yet the result must be a geometry pick in order of distance from the
  // point passed last.
  Ref<PickInfo> info(w.system->pickAllWorld(*root, false, false, Vector3::ZERO));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isGeometryPick());
  std::vector<std::string> names;
  std::vector<float> distances;
  for (unsigned i = 0; i < info->numPickDetails(); ++i) {
    names.push_back(info->getPickDetails(i)->getCollisionComponent()->getName());
    distances.push_back(info->getPickDetails(i)->getDistance());
  }
  // The hits lie at 5 and 1 for Root, 3 for Child, 5 for Grandchild and 2 for Sibling. Sorting
  // gives 1, 2, 3, 5, 5, with Root's hit kept ahead of Grandchild's at equal distance.
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "Sibling", "Child", "Root", "Grandchild"}));
  EXPECT_EQ(distances, (std::vector<float>{1, 2, 3, 5, 5}));
  // There are five hits, so 5 is the first index outside and gives null.
  EXPECT_EQ(info->getPickDetails(5), nullptr);
  // Only the pick info holds the hits; the partial results are gone.
  EXPECT_EQ(info->getPickDetails(0)->getReferenceCount(), 1);
}

TEST_F(DynamicsSystemTest, FreeRayGivesASortedGeometryPickWhateverItsFlags) {
  Ref<CollisionRay> ray(new CollisionRay(3.0f));
  // A ray points along -Z in its own space. A quarter turn about Y takes (0, 0, -1) to (-1, 0, 0),
  // the direction expected below, while the position becomes the origin.
  const Transform pose(Vector3(1, 2, 3), Vector3::UNIT_SCALE,
                       Quaternion::FromAngleAxis(Radian(common::Math::HALF_PI), Vector3::UNIT_Y));
  // All four flag combinations must reach the system as true and true.
  for (bool geometryPick : {false, true})
    for (bool sort : {false, true}) {
      Ref<PickInfo> info(w.system->pickAllWorld(*ray, pose, Filter::SELECTOR(), geometryPick, sort));
      ASSERT_NE(info, nullptr);
      EXPECT_TRUE(info->isGeometryPick());
      EXPECT_TRUE(w.system->ray.geometryPick);
      EXPECT_TRUE(w.system->ray.sort);
      EXPECT_EQ(w.system->ray.origin, Vector3(1, 2, 3));
      // Compared with a tolerance because the quarter turn goes through a rounded half pi and
      // leaves a small remainder.
      EXPECT_NEAR(w.system->ray.direction.x, -1.0f, 1e-5f);
      EXPECT_NEAR(w.system->ray.direction.z, 0.0f, 1e-5f);
      EXPECT_EQ(w.system->ray.length, 3.0f);
      EXPECT_EQ(w.system->ray.filter, Filter::SELECTOR());
    }
  EXPECT_EQ(w.system->ray.calls, 4);
  // A ray goes straight to the ray query and, unlike other shapes, needs no temporary collidable.
  EXPECT_EQ(w.system->collidablesCreated, 0);
}

TEST_F(DynamicsSystemTest, FreeShapeQueriesThroughATemporaryCollidableThatNeverJoins) {
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 1, 1)));
  Ref<PickInfo> info(w.system->pickAllWorld(*box, Transform(), Filter::SELECTABLE(), true, true));
  EXPECT_EQ(info, nullptr);  // nothing scripted for a collidable without a component
  // The recorded pointer is stale by now, so just the count and the flag noted during the query
  // are read. The assertion guards the index used next.
  ASSERT_EQ(w.system->queried.size(), 1u);
  // Noted at the time of the query, so it shows that the temporary collidable was not in the
  // system even while the pick ran.
  EXPECT_FALSE(w.system->queriedContained[0]);
  EXPECT_EQ(w.system->collidablesCreated, 1);
  EXPECT_EQ(box->getReferenceCount(), 1);  // the temporary collidable is gone
  EXPECT_FALSE(w.system->isLive());
}

TEST_F(DynamicsSystemTest, DefaultConstraintSystemIsCreatedOnceAndIndicesOutsideGiveNull) {
  TestDynamicsSystem& system = *w.system;
  EXPECT_EQ(system.getNumConstraintSystems(), 0u);
  // With no constraint systems even index 0 is outside, and asking by index does not create one.
  EXPECT_EQ(system.getConstraintSystem(0), nullptr);
  // The first request creates the default system. The second must return the same one, which the
  // creation count of 1 confirms.
  ConstraintSystem* first = system.getDefaultConstraintSystem();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(system.getDefaultConstraintSystem(), first);
  EXPECT_EQ(system.constraintSystemsCreated, 1);
  EXPECT_EQ(system.getNumConstraintSystems(), 1u);
  EXPECT_EQ(system.getConstraintSystem(0), first);
  EXPECT_EQ(system.getConstraintSystem(5), nullptr);
  EXPECT_EQ(first->getDynamicsSystem(), &system);
  // A child element: live while the system is.
  Ref<CollisionComponent> a(w.component("A"));
  system.addCollidable(a->getCollidable());
  EXPECT_TRUE(first->isLive());
  system.removeCollidable(a->getCollidable());
  EXPECT_FALSE(first->isLive());
}

TEST_F(DynamicsSystemTest, UnknownSystemNamesAreLoggedOnEveryCall) {
  LogCapture log(common::Log::ENTRY_TYPE_WARNING);
  EXPECT_EQ(w.manager()->getDynamicsSystem("NoSuchSystem"), nullptr);
  EXPECT_EQ(w.manager()->getDynamicsSystem("NoSuchSystem"), nullptr);
  const std::string text = log.text();
  // The line break at the end makes the search match an entry that ends with the name.
  const std::string entry = "Unknown Collision System: NoSuchSystem\n";
  const size_t first = text.find(entry);
  ASSERT_NE(first, std::string::npos);
  // Searching from just past the first match finds the second call's entry, so a repeated name is
  // not silenced.
  EXPECT_NE(text.find(entry, first + 1), std::string::npos);
  EXPECT_EQ(w.manager()->getDynamicsSystem("TestDynamicsSystem"), w.system.get());
}

TEST_F(DynamicsSystemTest, RunningStateReachesEverySystem) {
  // Set on the manager and read on the system, which the fixture put into the manager's map.
  w.manager()->setRunning(false);
  EXPECT_FALSE(w.system->isRunning());
  w.manager()->setRunning(true);
  EXPECT_TRUE(w.system->isRunning());
  w.manager()->setDefaultDynamicsSystem(w.system.get());
  EXPECT_EQ(w.manager()->getDefaultDynamicsSystem(), w.system.get());
}

TEST_F(DynamicsSystemTest, MovedObjectGivesItsCollidableTheNewWorldTransformAtTheNextFrame) {
  Ref<WorldObject> parent(new WorldObject("Parent"));
  Ref<WorldObject> moved(object("Moved"));
  parent->addChild(moved.get());
  parent->setTransform(Transform(Vector3(0, 1, 0)));
  // Joining the world adds the collidable to the system and gives it the world transform at once,
  // before a frame has run: the parent's y = 1 is already there.
  w.world->addWorldObject(parent.get());
  TestCollidable* collidable = CollisionWorld::collidableOf(collisionOf(moved.get()));
  EXPECT_TRUE(w.system->contains(collidable));
  EXPECT_EQ(collidable->getRendererWorldTransform().getPosition(), Vector3(0, 1, 0));
  w.world->executeFrame();
  // Clears the flags still pending from joining, so that the next transform flag can only come
  // from the move.
  collidable->updateImmediately();
  moved->setTransform(Transform(Vector3(2, 0, 0)));
  // Moving the object does not touch the collidable yet; the new transform is passed on by the
  // next executeFrame.
  EXPECT_FALSE(collidable->getUpdateFlags().test(Collidable::COLLIDABLE_UPDATE_FLAG_WORLD_TRANSFORM));
  w.world->executeFrame();
  EXPECT_TRUE(collidable->getUpdateFlags().test(Collidable::COLLIDABLE_UPDATE_FLAG_WORLD_TRANSFORM));
  // The parent's (0, 1, 0) and the object's own (2, 0, 0) add up to (2, 1, 0).
  EXPECT_EQ(collidable->getRendererWorldTransform().getPosition(), Vector3(2, 1, 0));
  // Taking out the parent takes its children's collidables out of the system as well.
  w.world->removeWorldObject(parent.get());
  EXPECT_FALSE(w.system->contains(collidable));
  EXPECT_TRUE(collidable->isZombie());
}

TEST_F(DynamicsSystemTest, CollisionEventHoldsBothComponentsForItsLife) {
  Ref<CollisionComponent> a(w.component("A"));
  Ref<CollisionComponent> b(w.component("B"));
  CollisionComponent::ContactPoint contact(a.get(), 0, 0, b.get(), 0, 0, Vector3::ZERO, Vector3::UNIT_Y, 0, 0, 0);
  auto* event = new CollisionEvent(Event::TYPE_CONTACT_POINT_ADDED, contact);
  // One reference is the test's and one the event's, taken through the contact point it was given.
  EXPECT_EQ(a->getReferenceCount(), 2);
  EXPECT_EQ(b->getReferenceCount(), 2);
  a.reset();
  // The test has let go of A, so reading its name relies on the event's reference alone.
  EXPECT_EQ(event->getContactPoint().componentA->getName(), "A");
  // Destroys the event, which releases both components: A goes with it, and B is back to the
  // test's reference.
  event->removeReference();
  EXPECT_EQ(b->getReferenceCount(), 1);
}

TEST_F(DynamicsSystemTest, AComponentLeavingItsObjectReleasesItsEventListenerAfterTheTableLock) {
#if !defined(ORVANE_CHECKS)
  GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#else
  // The table's reference is the component's last, and the component's the listener's last: the
  // listener's destructor takes its children list, which comes before the component table.
  struct Case {
    const char* name;
    // The row that destroys the object keeps it out of the world, so that resetting the Ref drops
    // its last reference. This also skips the removal at the end, where the holder would be null.
    bool inWorld;
    // Takes the Ref itself and not the object, so that a row can reset it.
    void (*leave)(Ref<WorldObject>& object);
  };
  const Case cases[] = {
      {"removeComponent", true, [](Ref<WorldObject>& object) { object->removeComponent(collisionOf(object.get())); }},
      {"removeComponentByType", true,
       [](Ref<WorldObject>& object) { object->removeComponentByType(Component::TYPE_COLLISION); }},
      {"removeAllComponents", true, [](Ref<WorldObject>& object) { object->removeAllComponents(); }},
      {"object destroyed", false, [](Ref<WorldObject>& object) { object.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<WorldObject> holder(object("Holder"));
    if (c.inWorld) w.world->addWorldObject(holder.get());
    giveOnlyListener(collisionOf(holder.get()));
    // Created after the setup, so it records just the checks that fail while the component leaves.
    testing::RecordedChecks checks;
    c.leave(holder);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(checks.messages.empty()) << checks.messages.front();
    if (c.inWorld) w.world->removeWorldObject(holder.get());
  }
#endif
}

TEST_F(DynamicsSystemTest, ASubComponentLeavingItsParentReleasesItsEventListenerAfterTheListLock) {
#if !defined(ORVANE_CHECKS)
  GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#else
  struct Case {
    const char* name;
    // The sub component may be destroyed inside this call, so its pointer must not be used
    // afterwards.
    void (*leave)(Ref<CollisionComponent>& parent, Component* sub);
  };
  const Case cases[] = {
      {"removeSubComponent", [](Ref<CollisionComponent>& parent, Component* sub) { parent->removeSubComponent(sub); }},
      {"removeSubComponentAtIndex",
       [](Ref<CollisionComponent>& parent, Component*) { parent->removeSubComponentAtIndex(0); }},
      {"parent destroyed", [](Ref<CollisionComponent>& parent, Component*) { parent.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CollisionComponent> parent(w.component("Parent"));
    CollisionComponent* sub = w.component("Sub");
    parent->addSubComponent(sub);
    // Gives back the creation reference once the parent has its own, which makes the parent's the
    // last. Without this the sub component would outlive its removal and the listener would not be
    // released under test.
    sub->removeReference();
    giveOnlyListener(sub);
    // Declared after the parent, so it ends before a parent that is still alive is destroyed; that
    // destruction is not part of the check.
    testing::RecordedChecks checks;
    c.leave(parent, sub);
    EXPECT_TRUE(checks.messages.empty()) << checks.messages.front();
  }
#endif
}

TEST_F(DynamicsSystemTest, ReferencesAreTakenOnlyOnComponentsStillCounted) {
  auto* component = w.component("Counted");
  // Succeeds because the count is above zero, and takes a reference as it does so, which is why
  // two are given back below.
  EXPECT_TRUE(component->addReferenceIfCounted());
  EXPECT_EQ(component->getReferenceCount(), 2);
  component->removeReference();
  component->removeReference();
}

TEST_F(DynamicsSystemTest, ComponentsAddedAndRemovedFromTwoThreadsWhileFramesRun) {
  Ref<WorldObject> root(new WorldObject("Root"));
  w.world->addWorldObject(root.get());
  // Ends the frame loop. Atomic because one thread writes it while another reads it.
  std::atomic<bool> done{false};
  std::thread frames([&] {
    while (!done) w.world->executeFrame();
  });
  // One pass takes a component through its whole life: configured, attached, put in the world,
  // changed, taken out and detached. The two threads share the root and the system, so they
  // compete with each other and with the frames.
  auto churn = [&](int thread) {
    for (int i = 0; i < 200; ++i) {
      Ref<WorldObject> object(new WorldObject("Churn" + std::to_string(thread)));
      Ref<CollisionComponent> component(w.component("Churn"));
      component->setMargin(0.01f);
      object->addComponent(component.get());
      root->addChild(object.get());
      // Changed while the object is in the world, so the setter can run at the same time as a
      // frame.
      component->setFilterInfo(Filter::SELECTABLE());
      root->removeChild(object.get());
      object->removeComponent(component.get());
    }
  };
  std::thread first(churn, 0);
  std::thread second(churn, 1);
  // Both workers are joined before the flag is set, so frames run for as long as components come
  // and go. The frame thread is joined before the checks, which then read a world at rest.
  first.join();
  second.join();
  done = true;
  frames.join();
  EXPECT_FALSE(w.system->isLive());
  // Two threads with 200 passes each, one collidable per pass.
  EXPECT_EQ(w.system->collidablesCreated, 400);
  EXPECT_EQ(w.system->getReferenceCount(), 2);  // the map's and the test's
  EXPECT_EQ(root->getNumChildren(), 0u);
  w.world->removeWorldObject(root.get());
}

}  // namespace
}  // namespace engine
}  // namespace orvane
