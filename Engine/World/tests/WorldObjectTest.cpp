// WorldObjectTest - components, children, listeners, traversals, clones and the dump of detached world objects.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/World/WorldObject.h"
#include "Engine/World/tests/WorldObjectTestDoubles.h"
#include "Engine/World/tests/WorldTestDoubles.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace testing {
namespace {

using common::Quaternion;
using common::Transform;
using common::Vector3;
using engine::CameraComponent;
using engine::Component;
using engine::WorldObject;

using Names = std::vector<std::string>;

/// Owns the creation references of the objects a test makes.
class Objects {
 public:
  // Gives back one reference per entry, in the order of registration. A parent is usually
  // registered before its child, so the parent can go first and release the child, whose entry
  // here still keeps it valid until the loop reaches it.
  ~Objects() {
    for (common::ReferenceObject* object : m_owned) object->removeReference();
  }
  // A new object starts with one reference, and that reference passes straight to the list, so
  // tests must not release the returned pointer themselves.
  WorldObject* make(const std::string& name) { return own(new WorldObject(name)); }
  template <class T>
  T* own(T* object) {
    // Takes over the creation reference without adding one. An object that is also held by one
    // parent, world object or listener list therefore reports a count of 2. Registering the same
    // pointer twice would release it twice.
    m_owned.push_back(object);
    return object;
  }

 private:
  // Holding the common base type lets one list release world objects, components and listeners
  // alike.
  std::vector<common::ReferenceObject*> m_owned;
};

/// Records its own name for every notification, to show the order of listeners.
class NamedObjectListener : public engine::WorldObjectListener {
 public:
  // Several listeners can be given the same record, so their entries land in one sequence and the
  // order between listeners becomes visible. The record is used without a null check and must
  // exist.
  NamedObjectListener(const std::string& name, std::shared_ptr<ListenerRecord> record)
      : m_name(name), m_record(std::move(record)) {}

  // WorldObjectListener
  void worldObjectUpdated(WorldObject* object) override {
    // The entries are guarded by the record's own mutex, not one per listener, because the record
    // may be shared.
    std::lock_guard<std::mutex> lock(m_record->mutex);
    // Writes the listener's name and ignores the object; the tests that use this class care who
    // was told, not about what.
    m_record->entries.push_back(m_name);
  }

 private:
  std::string m_name;
  std::shared_ptr<ListenerRecord> m_record;
};

// Components.

TEST(WorldObjectComponentTest, SecondComponentOfATypeIsRefusedWithWarning) {
  // Capture has to start before the second addComponent call, or the warning checked at the end
  // would be missed.
  LogCapture log;
  Objects objects;
  WorldObject* object = objects.make("Viewer");
  auto* first = objects.own(new CameraComponent("MainCamera"));
  auto* second = objects.own(new CameraComponent("SecondCamera"));

  object->addComponent(first);
  object->addComponent(second);

  // The first component wins: the second neither replaces it nor raises the count.
  EXPECT_EQ(object->getComponent(Component::TYPE_CAMERA), first);
  EXPECT_EQ(object->getNumComponents(), 1u);
  EXPECT_EQ(first->getWorldObject(), object);
  // One reference belongs to the test's owner and one to the world object.
  EXPECT_EQ(first->getReferenceCount(), 2);
  EXPECT_EQ(second->getWorldObject(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1) << "the caller keeps its reference, the object takes none";
  // The message ends with the numeric value of the component type, so renumbering the type
  // constants changes this text.
  EXPECT_TRUE(
      log.contains("Ignoring component \"SecondCamera\" because the WorldObject already has one of this type: 8."));
}

TEST(WorldObjectComponentTest, ComponentsOfDifferentTypesAreListedInTypeOrder) {
  Objects objects;
  WorldObject* object = objects.make("Thing");
  // The components go in as render, animation, camera. A list kept in insertion order would return
  // them that way and fail the comparison below.
  object->addComponent(objects.own(new TypedComponent("render", Component::TYPE_RENDER)));
  object->addComponent(objects.own(new TypedComponent("animation", Component::TYPE_ANIMATION)));
  object->addComponent(objects.own(new TypedComponent("camera", Component::TYPE_CAMERA)));

  EXPECT_EQ(namesOf(object->getComponents()), (Names{"animation", "camera", "render"}));
  EXPECT_EQ(object->getComponent(Component::TYPE_PHYSICS), nullptr);
}

TEST(WorldObjectComponentTest, AddAndRemoveNotifyComponentAndObjectListeners) {
  Objects objects;
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* object = objects.make("Thing");
  // The object listener is attached before the component is added, so both the add and the remove
  // are recorded.
  object->addListener(objects.own(new RecordingObjectListener(record)));
  auto* component = objects.own(new TypedComponent("input", Component::TYPE_INPUT));
  auto* componentListener = objects.own(new RecordingListener);
  // Listening on the component itself shows which of the two events happened; the object listener
  // receives the same update call for both.
  component->addListener(componentListener);

  object->addComponent(component);
  object->removeComponent(component);

  const auto notifications = componentListener->notifications();
  // Stops the test here if the count is wrong, because the next lines index both elements.
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[0].type, Component::NOTIFICATION_TYPE_ADDED);
  EXPECT_EQ(notifications[1].type, Component::NOTIFICATION_TYPE_REMOVED);
  // One update from adding and one from removing.
  EXPECT_EQ(record->get(), (Names{"updated:Thing", "updated:Thing"}));
  EXPECT_EQ(component->getWorldObject(), nullptr);
  // Back to the test's own reference: the one the object took in addComponent was released by
  // removeComponent.
  EXPECT_EQ(component->getReferenceCount(), 1);
  EXPECT_EQ(object->getNumComponents(), 0u);
}

TEST(WorldObjectComponentTest, SubComponentsFollowTheirComponentIntoAndOutOfTheObject) {
  Objects objects;
  auto* component = objects.own(new TypedComponent("parent", Component::TYPE_INPUT));
  auto* sub = objects.own(new TypedComponent("sub", Component::TYPE_LIGHT));
  auto* subSub = objects.own(new TypedComponent("subSub", Component::TYPE_CAMERA));
  // The chain component, sub, subSub is complete before the object sees it, so addComponent has to
  // pass the object down through two levels.
  sub->addSubComponent(subSub);
  component->addSubComponent(sub);
  {
    // A second owner with a shorter life. The end of the block drops the last reference to the
    // world object, while the outer owner keeps the three components alive for the checks that
    // follow.
    Objects scoped;
    WorldObject* object = scoped.make("Thing");
    object->addComponent(component);
    EXPECT_EQ(sub->getWorldObject(), object);
    EXPECT_EQ(subSub->getWorldObject(), object);
    object->setTransform(Transform(Vector3(1, 2, 3)));
    // Setting the transform is followed by an explicit update, after which even the deepest
    // sub-component holds the object's position (1, 2, 3).
    object->updateWorldData();
    EXPECT_EQ(subSub->getCachedWorldTransform().getPosition(), Vector3(1, 2, 3));
  }  // the object goes while the components stay
  EXPECT_EQ(component->getWorldObject(), nullptr);
  EXPECT_EQ(sub->getWorldObject(), nullptr);
  EXPECT_EQ(subSub->getWorldObject(), nullptr);
  // Losing the object also resets the cached transform, so (1, 2, 3) does not linger in a detached
  // component.
  EXPECT_EQ(subSub->getCachedWorldTransform(), Transform::IDENTITY);
}

TEST(WorldObjectComponentTest, RemovingAComponentThatIsNotStoredChangesNothing) {
  Objects objects;
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* object = objects.make("Thing");
  auto* stored = objects.own(new TypedComponent("stored", Component::TYPE_LIGHT));
  // Same type as the stored component but a different instance. Removal has to compare the
  // instance; matching by type alone would throw out the wrong one.
  auto* other = objects.own(new TypedComponent("other", Component::TYPE_LIGHT));
  object->addComponent(stored);
  // Attached after the stored component was added, so an empty record at the end means that none
  // of the three removals sent an update.
  object->addListener(objects.own(new RecordingObjectListener(record)));

  object->removeComponent(other);
  // A null component is accepted and ignored.
  object->removeComponent(nullptr);
  // No component of this type was added, so the lookup by type finds nothing to remove.
  object->removeComponentByType(Component::TYPE_AUDIO_SOURCE);

  EXPECT_EQ(object->getComponent(Component::TYPE_LIGHT), stored);
  EXPECT_TRUE(record->get().empty());
}

TEST(WorldObjectComponentTest, RemoveByTypeAndRemoveAllDetachEveryComponent) {
  Objects objects;
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* object = objects.make("Thing");
  auto* light = objects.own(new TypedComponent("light", Component::TYPE_LIGHT));
  auto* camera = objects.own(new TypedComponent("camera", Component::TYPE_CAMERA));
  auto* audio = objects.own(new TypedComponent("audio", Component::TYPE_AUDIO_SOURCE));
  for (Component* component :
       {static_cast<Component*>(light), static_cast<Component*>(camera), static_cast<Component*>(audio)})
    object->addComponent(component);
  // Attached after the three adds, so the record holds updates from removals only.
  object->addListener(objects.own(new RecordingObjectListener(record)));

  object->removeComponentByType(Component::TYPE_LIGHT);
  EXPECT_EQ(light->getWorldObject(), nullptr);
  EXPECT_EQ(namesOf(object->getComponents()), (Names{"audio", "camera"}));

  // Two components are still stored here, yet the whole call sends a single update.
  object->removeAllComponents();
  object->removeAllComponents();  // empty: no notification
  EXPECT_EQ(object->getNumComponents(), 0u);
  EXPECT_EQ(camera->getWorldObject(), nullptr);
  EXPECT_EQ(audio->getWorldObject(), nullptr);
  EXPECT_EQ(camera->getReferenceCount(), 1);
  // Three components were removed but two updates arrived: one for the removal by type and one for
  // the first removeAllComponents.
  EXPECT_EQ(record->get(), (Names{"updated:Thing", "updated:Thing"}));
}

TEST(WorldObjectComponentTest, DestructionReleasesComponentsChildrenAndListeners) {
  // References are counted by hand in this test instead of through the owner class, because the
  // moment at which the world object dies is what is being tested.
  std::atomic<int> deaths{0};
  auto* object = new WorldObject("Doomed");
  auto* component = new TypedComponent("c", Component::TYPE_INPUT, true, &deaths);
  object->addComponent(component);
  // Leaves the world object as sole holder of the component, so the component can die only when
  // the object releases it.
  component->removeReference();
  auto* child = new WorldObject("Child");
  object->addChild(child);
  auto* listener = new RecordingObjectListener();
  object->addListener(listener);
  // The listener now has three references: creation, the object's list and this extra one.
  listener->addReference();

  object->removeReference();

  // The component's last reference went with the object, so its counter has moved to 1.
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(child->getParent(), nullptr);
  // The child outlives its parent on its creation reference, and its parent pointer must be
  // cleared or it would point at a destroyed object.
  EXPECT_EQ(child->getReferenceCount(), 1);
  // Three references minus the one the object's list held.
  EXPECT_EQ(listener->getReferenceCount(), 2);
  child->removeReference();
  // Two releases are needed, matching the creation reference and the extra one taken above.
  listener->removeReference();
  listener->removeReference();
}

// Children.

TEST(WorldObjectChildTest, AddChildInsertsAtIndexAndTakesAReference) {
  Objects objects;
  WorldObject* parent = objects.make("Parent");
  WorldObject* a = objects.make("A");
  WorldObject* b = objects.make("B");
  WorldObject* c = objects.make("C");

  EXPECT_TRUE(parent->addChild(a));
  EXPECT_TRUE(parent->addChild(b));
  // Inserting at index 1 pushes B back: the list goes from A, B to A, C, B.
  EXPECT_TRUE(parent->addChild(c, 1));

  ASSERT_EQ(parent->getNumChildren(), 3u);
  EXPECT_EQ(parent->getChild(0), a);
  EXPECT_EQ(parent->getChild(1), c);
  EXPECT_EQ(parent->getChild(2), b);
  EXPECT_EQ(c->getParent(), parent);
  EXPECT_EQ(c->getReferenceCount(), 2);
}

TEST(WorldObjectChildTest, AddChildRefusalsLogTheErrorAndChangeNothing) {
  // Tree: Root -> Parent -> Child; Other -> Adopted.
  Objects objects;
  WorldObject* root = objects.make("Root");
  WorldObject* parent = objects.make("Parent");
  WorldObject* child = objects.make("Child");
  WorldObject* other = objects.make("Other");
  WorldObject* adopted = objects.make("Adopted");
  // The refusal cases depend on this exact tree, so a failure while building it ends the test.
  ASSERT_TRUE(root->addChild(parent));
  ASSERT_TRUE(parent->addChild(child));
  ASSERT_TRUE(other->addChild(adopted));

  struct Case {
    const char* description;
    WorldObject* child;
    const char* expected;
  };
  // The last part of each message names the parent the refused object has at that moment. Null and
  // a parentless object both print \"NULL\" there. The final case would close a loop, since Root
  // is already above Parent.
  const Case cases[] = {
      {"null child", nullptr,
       "Cannot make object \"NULL\" a child of parent \"Parent\"!  Previous parent (if applicable): \"NULL\"."},
      {"child of another parent", adopted,
       "Cannot make object \"Adopted\" a child of parent \"Parent\"!  Previous parent (if applicable): \"Other\"."},
      {"already in the list", child,
       "Cannot make object \"Child\" a child of parent \"Parent\"!  Previous parent (if applicable): \"Parent\"."},
      {"itself", parent,
       "Cannot make object \"Parent\" a child of parent \"Parent\"!  Previous parent (if applicable): \"Root\"."},
      {"its parentless ancestor", root,
       "Cannot make object \"Root\" a child of parent \"Parent\"!  Previous parent (if applicable): \"NULL\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // A new capture for each case keeps the earlier messages out, so the comparison covers the
    // complete log text and an additional line would fail it.
    LogCapture log;
    EXPECT_FALSE(parent->addChild(c.child));
    EXPECT_EQ(log.text(), c.expected);
  }
  // Child is still the single entry: it was not added a second time, and none of the refused
  // objects got in.
  EXPECT_EQ(parent->getNumChildren(), 1u);
  EXPECT_EQ(root->getParent(), nullptr);
  // addChild does not take a child away from another parent; moving between parents is what
  // reparentTo is for.
  EXPECT_EQ(adopted->getParent(), other);
}

TEST(WorldObjectChildTest, ADetachedSelfIsRefusedToo) {
  LogCapture log;
  Objects objects;
  // This object has no parent, so a check for an existing parent alone would let it through. It
  // has to be compared with the new parent itself.
  WorldObject* lonely = objects.make("Lonely");
  EXPECT_FALSE(lonely->addChild(lonely));
  EXPECT_EQ(lonely->getNumChildren(), 0u);
  EXPECT_EQ(lonely->getParent(), nullptr);
  EXPECT_TRUE(log.contains("Cannot make object \"Lonely\" a child of parent \"Lonely\"!"));
}

TEST(WorldObjectChildTest, RemoveChildOfANonChildLogsInformation) {
  LogCapture log;
  Objects objects;
  WorldObject* parent = objects.make("Parent");
  WorldObject* stranger = objects.make("Stranger");

  EXPECT_FALSE(parent->removeChild(stranger));
  EXPECT_EQ(log.text(), "Cannot remove non-child \"Stranger\" from parent \"Parent\"");
  // No reference is dropped for a stranger. Releasing one here would take away the test's own
  // reference.
  EXPECT_EQ(stranger->getReferenceCount(), 1);
}

TEST(WorldObjectChildTest, RemoveChildDetachesAndDropsTheReference) {
  Objects objects;
  WorldObject* parent = objects.make("Parent");
  WorldObject* child = objects.make("Child");
  parent->addChild(child);

  EXPECT_TRUE(parent->removeChild(child));
  // The parent pointer, the child list and the reference must change together; the three checks
  // cover one each.
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(parent->getNumChildren(), 0u);
  EXPECT_EQ(child->getReferenceCount(), 1);
}

TEST(WorldObjectChildTest, RemoveChildKeepsTheChildAliveWhenTheParentHeldTheLastReference) {
  // Declared before the owner so that it is destroyed after it: the component keeps a pointer to
  // this counter and is released in the owner's destructor.
  std::atomic<int> deaths{0};
  Objects objects;
  WorldObject* parent = objects.make("Parent");
  auto* child = new WorldObject("Child");
  child->addComponent(objects.own(new TypedComponent("c", Component::TYPE_INPUT, true, &deaths)));
  parent->addChild(child);
  // From here the parent's list holds the child's last reference, so removeChild gives up the
  // reference that keeps its own argument alive.
  child->removeReference();

  // The child pointer is not used after this call, because the test no longer holds a reference to
  // it.
  EXPECT_TRUE(parent->removeChild(child));
  EXPECT_EQ(parent->getNumChildren(), 0u);
  EXPECT_EQ(deaths, 0) << "the test still owns the component";
}

TEST(WorldObjectChildTest, RemoveAtIndexAndRemoveAllDetachChildren) {
  Objects objects;
  WorldObject* parent = objects.make("Parent");
  WorldObject* a = objects.make("A");
  WorldObject* b = objects.make("B");
  WorldObject* c = objects.make("C");
  for (WorldObject* child : {a, b, c}) parent->addChild(child);

  // Index 1 is B. C then moves up from index 2 to index 1, so indexes taken before the removal are
  // stale.
  parent->removeChildAtIndex(1);
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_EQ(b->getReferenceCount(), 1);
  ASSERT_EQ(parent->getNumChildren(), 2u);
  EXPECT_EQ(parent->getChild(1), c);

  parent->removeAllChildren();
  EXPECT_EQ(parent->getNumChildren(), 0u);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(c->getParent(), nullptr);
  EXPECT_EQ(a->getReferenceCount(), 1);
}

TEST(WorldObjectChildTest, AncestryQueries) {
  Objects objects;
  WorldObject* root = objects.make("Root");
  WorldObject* middle = objects.make("Middle");
  WorldObject* leaf = objects.make("Leaf");
  WorldObject* other = objects.make("Other");
  root->addChild(middle);
  middle->addChild(leaf);

  struct Case {
    WorldObject* self;
    WorldObject* other;
    bool ancestor;
    bool selfOrAncestor;
  };
  // The two queries differ in one row: an object is not its own ancestor, but it does count as
  // self or ancestor. Unrelated and null arguments give false for both.
  const Case cases[] = {
      {root, leaf, true, true},  {root, middle, true, true},  {middle, leaf, true, true},    {leaf, root, false, false},
      {root, root, false, true}, {root, other, false, false}, {root, nullptr, false, false},
  };
  for (const Case& c : cases) {
    // The null row has no name to read, so the trace falls back to a fixed word.
    SCOPED_TRACE(std::string(c.self->getName()) + " / " + (c.other ? c.other->getName() : "null"));
    EXPECT_EQ(c.self->isAncestorOf(c.other), c.ancestor);
    EXPECT_EQ(c.self->isSelfOrAncestorOf(c.other), c.selfOrAncestor);
  }
}

TEST(WorldObjectChildTest, ReparentToMovesBetweenParentsAndDetaches) {
  Objects objects;
  WorldObject* first = objects.make("First");
  WorldObject* second = objects.make("Second");
  WorldObject* sibling = objects.make("Sibling");
  auto* child = new WorldObject("Child");
  second->addChild(sibling);
  first->addChild(child);
  child->removeReference();  // only the parent holds it now

  // The child's single reference must survive the move, even though it leaves the list of the
  // first parent. Index 0 puts it ahead of Sibling.
  EXPECT_TRUE(child->reparentTo(second, 0));
  EXPECT_EQ(child->getParent(), second);
  EXPECT_EQ(first->getNumChildren(), 0u);
  EXPECT_EQ(second->getChild(0), child);
  // One reference again, now held by the second parent: the move neither leaked nor lost any.
  EXPECT_EQ(child->getReferenceCount(), 1);

  // Detaching drops the parent's reference, which is the last one, so the test takes its own
  // before it looks at the child again.
  child->addReference();
  // A null target means detach and counts as success, unlike a null child passed to addChild.
  EXPECT_TRUE(child->reparentTo(nullptr));
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(second->getNumChildren(), 1u);
  child->removeReference();
}

TEST(WorldObjectChildTest, ReparentToItselfOrADescendantIsRefusedAndChangesNothing) {
  Objects objects;
  WorldObject* root = objects.make("Root");
  WorldObject* middle = objects.make("Middle");
  WorldObject* leaf = objects.make("Leaf");
  root->addChild(middle);
  middle->addChild(leaf);

  // Both targets would create a loop: the object under itself, and the object under its own child.
  for (WorldObject* target : {middle, leaf}) {
    SCOPED_TRACE(target->getName());
    LogCapture log;
    EXPECT_FALSE(middle->reparentTo(target));
    // The text matches a refusal by addChild with the target as parent, and it names Root as the
    // previous parent.
    EXPECT_EQ(log.text(), std::string("Cannot make object \"Middle\" a child of parent \"") + target->getName() +
                              "\"!  Previous parent (if applicable): \"Root\".");
    // A refused move must leave the object where it was. If it had been detached before the check,
    // Root would have lost it.
    EXPECT_EQ(middle->getParent(), root);
    EXPECT_EQ(root->getChild(0), middle);
    EXPECT_EQ(leaf->getParent(), middle);
  }
}

// Listeners.

TEST(WorldObjectListenerTest, ListenersAreKeptInOrderAndHoldReferences) {
  Objects objects;
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* object = objects.make("Thing");
  auto* a = objects.own(new RecordingObjectListener(record));
  auto* b = objects.own(new RecordingObjectListener(record));
  auto* c = objects.own(new RecordingObjectListener(record));

  object->addListener(a);
  object->addListener(b);
  // Inserting at index 0 gives the order C, A, B.
  object->addListener(c, 0);
  ASSERT_EQ(object->getNumListeners(), 3u);
  EXPECT_EQ(object->getListener(0), c);
  EXPECT_EQ(object->getListener(1), a);
  EXPECT_EQ(a->getReferenceCount(), 2);

  object->removeListener(a);
  EXPECT_EQ(a->getReferenceCount(), 1);
  // With A gone the list is C, B, so index 0 removes C and leaves B.
  object->removeListenerAtIndex(0);
  ASSERT_EQ(object->getNumListeners(), 1u);
  EXPECT_EQ(object->getListener(0), b);
  object->removeAllListeners();
  EXPECT_EQ(object->getNumListeners(), 0u);
  // Clearing the list also returns the reference it held.
  EXPECT_EQ(b->getReferenceCount(), 1);
}

TEST(WorldObjectListenerTest, EveryListenerIsToldInListOrder) {
  Objects objects;
  auto record = std::make_shared<ListenerRecord>();
  WorldObject* object = objects.make("Thing");
  auto* later = objects.own(new NamedObjectListener("later", record));
  auto* earlier = objects.own(new NamedObjectListener("earlier", record));
  // Added in the opposite order to the one expected: \"later\" goes in first and is then pushed
  // back by the insertion at index 0.
  object->addListener(later);
  object->addListener(earlier, 0);

  // Adding a component is simply the trigger here; it makes the object notify its listeners once.
  object->addComponent(objects.own(new TypedComponent("c", Component::TYPE_INPUT)));

  EXPECT_EQ(record->get(), (Names{"earlier", "later"}));
}

// Traversals.

/// Root(A(C, D), B(E)); A and E carry a light with a sub-light, D a camera.
class TraversalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = objects.make("Root");
    WorldObject* a = objects.make("A");
    WorldObject* b = objects.make("B");
    WorldObject* c = objects.make("C");
    WorldObject* d = objects.make("D");
    WorldObject* e = objects.make("E");
    // The order of these addChild calls fixes the order of siblings in the expected traversals.
    root->addChild(a);
    root->addChild(b);
    a->addChild(c);
    a->addChild(d);
    b->addChild(e);
    addLight(a, "lightA");
    addLight(e, "lightE");
    d->addComponent(objects.own(new TypedComponent("cameraD", Component::TYPE_CAMERA)));
  }

  // The sub-light has the same type as its light and is attached before the light joins the
  // object.
  void addLight(WorldObject* object, const std::string& name) {
    auto* light = objects.own(new TypedComponent(name, Component::TYPE_LIGHT));
    light->addSubComponent(objects.own(new TypedComponent(name + ".sub", Component::TYPE_LIGHT)));
    object->addComponent(light);
  }

  // The fixture owns the whole tree. Each test gets a fresh fixture, so changes made by one test
  // cannot reach another.
  Objects objects;
  WorldObject* root = nullptr;
};

TEST_F(TraversalTest, DepthFirstListsParentsBeforeChildrenInOrder) {
  // TYPE_NONE switches the filter off, and leaving out the argument gives the same list. A's
  // subtree is finished before B starts.
  EXPECT_EQ(namesOf(root->computeDepthFirstTraversal(Component::TYPE_NONE)), (Names{"Root", "A", "C", "D", "B", "E"}));
  EXPECT_EQ(namesOf(root->computeDepthFirstTraversal()), (Names{"Root", "A", "C", "D", "B", "E"}));
}

TEST_F(TraversalTest, DepthFirstWithATypeKeepsOnlyObjectsHoldingIt) {
  // Root, C, D and B are left out of the result but are still walked through: E is found although
  // its parent B has no light. A and E appear once each, even with a sub-light.
  EXPECT_EQ(namesOf(root->computeDepthFirstTraversal(Component::TYPE_LIGHT)), (Names{"A", "E"}));
  EXPECT_EQ(namesOf(root->computeDepthFirstTraversal(Component::TYPE_CAMERA)), (Names{"D"}));
  EXPECT_EQ(root->computeDepthFirstTraversal(Component::TYPE_PHYSICS).getSize(), 0u);
}

TEST_F(TraversalTest, ComponentTraversalListsEachComponentThenItsSubComponents) {
  // Objects are visited in depth-first order, and the sub-light follows its light before the next
  // object begins.
  EXPECT_EQ(namesOf(root->computeDepthFirstComponentTraversal(Component::TYPE_LIGHT)),
            (Names{"lightA", "lightA.sub", "lightE", "lightE.sub"}));
  EXPECT_EQ(namesOf(root->computeDepthFirstComponentTraversal(Component::TYPE_CAMERA)), (Names{"cameraD"}));
  EXPECT_EQ(root->computeDepthFirstComponentTraversal(Component::TYPE_RENDER).getSize(), 0u);
}

TEST(WorldObjectVisibilityTest, FirstVisibleObjectLooksAtMostTwoLevelsDown) {
  struct Case {
    const char* description;
    bool hasRender;
    bool visible;
    int depth;  // 0: no children, 1: a child without children, 2: a grandchild below the first child
    const char* expected;
  };
  // A visible render component ends the search at the top object. Otherwise the first child's
  // first child is returned, and when there is none the result falls back to the top object, not
  // to the child.
  const Case cases[] = {
      {"visible render component", true, true, 2, "Top"},
      {"invisible render component, grandchild", true, false, 2, "Grandchild"},
      {"no render component, grandchild", false, false, 2, "Grandchild"},
      {"no render component, childless child", false, false, 1, "Top"},
      {"no render component, no children", false, false, 0, "Top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Created inside the loop so that each case starts from an empty tree.
    Objects objects;
    WorldObject* top = objects.make("Top");
    if (c.hasRender) {
      auto* render = objects.own(new BoxRenderComponent("render"));
      render->setVisible(c.visible);
      top->addComponent(render);
    }
    if (c.depth >= 1) {
      WorldObject* child = objects.make("Child");
      top->addChild(child);
      // A second, childless child. The expected results stay the same: either the branch below the
      // first child or the top object.
      top->addChild(objects.make("Second"));
      if (c.depth >= 2) child->addChild(objects.make("Grandchild"));
    }
    EXPECT_STREQ(top->getFirstVisibleObject()->getName(), c.expected);
  }
}

// Cloning.

TEST(WorldObjectCloneTest, CloneNamesCopiesTransformChildrenAndComponents) {
  Objects objects;
  WorldObject* box = objects.make("Box");
  WorldObject* lid = objects.make("Lid");
  box->addChild(lid);
  // Differs from the identity in all three parts, so a copy that dropped one of them would not
  // compare equal.
  const Transform pose(Vector3(1, 2, 3), Vector3(2, 2, 2), Quaternion(0, 0, 1, 0));
  box->setTransform(pose);
  box->addComponent(objects.own(new TypedComponent("Light", Component::TYPE_LIGHT)));
  // The last argument makes this component one that yields no clone, so it must be missing from
  // the copy.
  box->addComponent(objects.own(new TypedComponent("Fixed", Component::TYPE_CAMERA, false)));
  lid->addComponent(objects.own(new TypedComponent("Hinge", Component::TYPE_INPUT)));
  auto record = std::make_shared<ListenerRecord>();
  box->addListener(objects.own(new RecordingObjectListener(record)));
  // The listener, billboard mode and HUD offset are set to show what a clone does not take over.
  box->setBillboardMode(WorldObject::BILLBOARD_MODE_SPHERICAL);
  box->setHudOffset(Vector3(1, 1, 1));

  // The copy arrives with one reference that belongs to the caller, which the owner takes over.
  WorldObject* copy = objects.own(box->clone("Copy", true));

  // The prefix and a colon go before the old name; children and components are renamed in the same
  // way.
  EXPECT_STREQ(copy->getName(), "Copy:Box");
  EXPECT_EQ(copy->getReferenceCount(), 1);
  EXPECT_EQ(copy->getTransform(), pose);
  ASSERT_EQ(copy->getNumChildren(), 1u);
  WorldObject* lidCopy = copy->getChild(0);
  EXPECT_STREQ(lidCopy->getName(), "Copy:Lid");
  EXPECT_EQ(lidCopy->getParent(), copy);
  EXPECT_EQ(lidCopy->getReferenceCount(), 1) << "only the new parent holds the child copy";
  EXPECT_EQ(namesOf(copy->getComponents()), (Names{"Copy:Light"})) << "a component without a clone is left out";
  EXPECT_EQ(namesOf(lidCopy->getComponents()), (Names{"Copy:Hinge"}));
  // The cloned component must point at the copy, not at the object it was cloned from.
  EXPECT_EQ(copy->getComponent(Component::TYPE_LIGHT)->getWorldObject(), copy);
  EXPECT_EQ(copy->getNumListeners(), 0u);
  EXPECT_EQ(copy->getBillboardMode(), WorldObject::BILLBOARD_MODE_NONE);
  // The copy does not carry the (1, 1, 1) set on the source.
  EXPECT_EQ(copy->getHudOffset(), Vector3(0, 0, -0.5f));
  EXPECT_FALSE(copy->isLive());
  EXPECT_EQ(copy->getWorldManager(), nullptr);
  // The copy has no parent, so its world transform equals its local one once it is computed.
  EXPECT_EQ(copy->getWorldTransform(), pose) << "the copy's transform is marked changed";
}

TEST(WorldObjectCloneTest, CloneWithoutPrefixKeepsTheNames) {
  Objects objects;
  WorldObject* box = objects.make("Box");
  box->addChild(objects.make("Lid"));
  // A null prefix adds no colon either. The child is copied with false as second argument just as
  // with true.
  WorldObject* copy = objects.own(box->clone(nullptr, false));
  EXPECT_STREQ(copy->getName(), "Box");
  EXPECT_STREQ(copy->getChild(0)->getName(), "Lid");
}

// Dump.

TEST(WorldObjectPrintTest, PrintWritesOneEntryWithTheDocumentedLines) {
  Objects objects;
  WorldObject* object = objects.make("Crate");
  const Transform pose(Vector3(1, 2, 3));
  object->setTransform(pose);
  // Called for its side effect: it stores (1, 2, 3) as the world transform before the local one
  // changes.
  object->getWorldTransform();
  object->setTransform(Transform(Vector3(4, 5, 6)));  // the local transform moves on; the caches stay
  // The z value of 1 is printed as 0.5 below, while the large y value passes through and appears
  // as 1e+06.
  object->setHudOffset(Vector3(0.25f, 1e6f, 1.0f));

  // Started after the setup so that the captured text holds nothing but the dump.
  LogCapture log;
  object->print();

  const std::string indent(8, ' ');
  // Shared by the three transforms, which differ in position alone.
  const std::string rest =
      ", scale (1, 1, 1), orientation (1, 0, 0, 0), linear velocity (0, 0, 0), "
      "angular velocity (1, 0, 0, 0))";
  // The text is compared exactly, including the uneven spacing around the braces: \"transform:{
  // (\" but \"worldTransform: {(\". The local line shows (4, 5, 6) and the two world lines the
  // older (1, 2, 3), so printing must not refresh them.
  const std::string expected = "WorldObject:\n" + indent + "name: Crate\n" + indent + "isLive: false\n" + indent +
                               "transform:{ (position (4, 5, 6)" + rest + "}\n" + indent +
                               "worldTransform: {(position (1, 2, 3)" + rest + "}\n" + indent +
                               "cachedWorldTransform: {(position (1, 2, 3)" + rest + "}\n" + indent +
                               "isRenderedInHudEnabled: false\n" + indent + "hudOffset: (0.25, 1e+06, 0.5)\n";
  EXPECT_EQ(log.text(), expected);
}

TEST(WorldObjectPrintTest, TheNameIsNeverUsedAsAFormat) {
  Objects objects;
  // If this name were used as a format string, %s and %d would consume arguments that were never
  // passed. It has to come out character for character.
  WorldObject* object = objects.make("100%s%d");
  LogCapture log;
  object->print();
  EXPECT_TRUE(log.contains("name: 100%s%d\n"));
}

TEST(WorldObjectPrintTest, PrintWithoutALogWritesNothing) {
  // The current log is global, so the previous one is kept and put back below; otherwise later
  // tests would run without a log.
  common::Log* previous = common::Log::setCurrent(nullptr);
  Objects objects;
  objects.make("Silent")->print();
  common::Log::setCurrent(previous);
  // There is no output to compare; the test passes when print returns normally without a log.
  SUCCEED();
}

}  // namespace
}  // namespace testing
}  // namespace orvane
