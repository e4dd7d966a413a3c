// Component: the update-flag protocol (also under threads), listeners, sub-components and traversal.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Common/Memory/DualQueue.h"
#include "Engine/World/Component.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/UpdateOp.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "Engine/World/tests/WorldTestDoubles.h"
#include "OVCommon/Transform.h"

using orvane::common::DualQueue;
using orvane::common::Transform;
using orvane::engine::Component;
using orvane::engine::ComponentManager;
using orvane::engine::UpdateOp;
using orvane::engine::UpdateOpQueue;
using orvane::engine::WorldManager;
using orvane::testing::RecordingListener;
using orvane::testing::RecordingManager;
using orvane::testing::TestComponent;

namespace {

// Tests Component with recording doubles and with small managers and components defined here. A
// setter raises a flag; on a live component the first flag of a batch also raises bit 31, calls
// the manager and notifies the listeners, and update() or updateImmediately() later passes the
// whole set to updateImpl and clears it. The managers differ in when that happens: left to the
// test, at once inside the setter, or when a queue is drained, in one test by another thread.
// Other tests cover listeners, sub-component registration, traversal, cloning and reading the
// cached transform across threads. Objects made with new are released through removeReference().
Component::UpdateFlags bits(std::initializer_list<unsigned> positions) {
  Component::UpdateFlags flags;
  for (unsigned n : positions) flags.set(n);
  return flags;
}

class ComponentTest : public ::testing::Test {
 protected:
  // The component is left not live, so each test starts with no manager call and no update
  // notification.
  void SetUp() override {
    m_component = new TestComponent("c");
    m_component->setManager(&m_manager);
    m_component->addListener(m_listener);
  }
  void TearDown() override {
    m_component->removeReference();
    m_listener->removeReference();
  }

  RecordingManager m_manager;
  RecordingListener* m_listener = new RecordingListener;
  TestComponent* m_component = nullptr;
};

}  // namespace

TEST(ComponentConstruction, NameTypeAndDefaults) {
  Component typed(Component::TYPE_CAMERA);
  EXPECT_EQ(typed.getType(), Component::TYPE_CAMERA);
  EXPECT_EQ(typed.getName(), "");
  Component untyped;
  EXPECT_EQ(untyped.getType(), Component::TYPE_NONE);
  // The numeric values of TYPE_NONE and TYPE_PHYSICS are pinned, so reordering the enumeration or
  // inserting a value before the latter fails here.
  EXPECT_EQ(static_cast<int>(untyped.getType()), -1);
  Component named("light", Component::TYPE_LIGHT);
  EXPECT_EQ(named.getName(), "light");
  EXPECT_EQ(named.getType(), Component::TYPE_LIGHT);
  EXPECT_FALSE(named.isLive());
  EXPECT_EQ(named.getManager(), nullptr);
  EXPECT_EQ(named.getWorldObject(), nullptr);
  // The base class has no copy to offer and returns null, a result cloneSubComponents() has to
  // cope with.
  EXPECT_EQ(named.clone("p", true), nullptr);
  EXPECT_EQ(static_cast<int>(Component::TYPE_PHYSICS), 13);
}

TEST(ComponentConstruction, DetachedTransformsAreTheIdentity) {
  Component component(Component::TYPE_RENDER);
  // With no world object there is no position to report, and both getters fall back to the
  // identity.
  EXPECT_EQ(component.getWorldTransform(), Transform::IDENTITY);
  EXPECT_EQ(component.getCachedWorldTransform(), Transform::IDENTITY);
}

TEST_F(ComponentTest, FlagsOfOneBatchMakeOneManagerCallAndOneNotification) {
  m_component->setLive(true);
  EXPECT_EQ(m_manager.count("updateComponent"), 1);  // going live queues it
  // Ends the batch that going live started; without it the three flags below would join that batch
  // and cause no call.
  m_component->update();

  // Flag 0 raises bit 31 and makes the call; flags 5 and 29 find the bit set and are only
  // recorded. The total goes from 1 to 2.
  for (unsigned n : {0u, 5u, 29u}) m_component->setFlag(n);
  EXPECT_EQ(m_manager.count("updateComponent"), 2);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_UPDATED), 2);
  EXPECT_EQ(m_component->flags(), bits({0, 5, 29, 31}));

  m_component->update();
  // The first applied set belongs to going live, the second is the batch of three flags.
  ASSERT_EQ(m_component->appliedFlags().size(), 2u);
  EXPECT_EQ(m_component->appliedFlags().back(), bits({0, 5, 29, 31}));
  EXPECT_TRUE(m_component->flags().none());

  m_component->setFlag(7);  // after the clear the next flag hands it over again
  EXPECT_EQ(m_manager.count("updateComponent"), 3);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_UPDATED), 3);
}

TEST_F(ComponentTest, GoingLiveHandsOverTheFlagsRecordedMeanwhileInOneCall) {
  m_component->setFlag(1);
  m_component->setFlag(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
  EXPECT_EQ(m_manager.count("updateComponent"), 0);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_UPDATED), 0);

  m_component->setLive(true);
  EXPECT_TRUE(m_component->isLive());
  EXPECT_EQ(m_manager.count("updateComponent"), 1);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_UPDATED), 1);
  // The two flags recorded earlier, 1 and 30, are still there and bit 31 is added to them.
  EXPECT_EQ(m_component->flags(), bits({1, 30, 31}));

  m_component->setLive(true);  // already live
  m_component->setFlag(2);     // already queued
  EXPECT_EQ(m_manager.count("updateComponent"), 1);
  m_component->update();
  EXPECT_EQ(m_component->appliedFlags().back(), bits({1, 2, 30, 31}));

  m_component->setLive(false);
  // update() has cleared bit 31, so it is only the live state that stops this flag from calling
  // the manager.
  m_component->setFlag(3);
  EXPECT_EQ(m_manager.count("updateComponent"), 1);
  EXPECT_FALSE(m_component->isLive());
}

TEST_F(ComponentTest, QueuedBitAndOutOfRangeFlag) {
  m_component->setLive(true);
  m_component->update();
  m_component->setFlag(Component::UPDATE_FLAG_QUEUED);  // the bit is set before it is tested
  EXPECT_EQ(m_manager.count("updateComponent"), 1);
  EXPECT_EQ(m_component->flags(), bits({31}));
  // Joins a batch the manager was never told about, because bit 31 was raised by hand; the count
  // stays at the 1 from going live.
  m_component->setFlag(4);
  EXPECT_EQ(m_manager.count("updateComponent"), 1);

  try {
    // Valid positions are 0 to 31. The checks after the catch show that the rejected flag changed
    // nothing and called no one.
    m_component->setFlag(32);
    ADD_FAILURE() << "flag 32 was accepted";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid bitset<32> position");
  }
  EXPECT_EQ(m_component->flags(), bits({4, 31}));
  EXPECT_EQ(m_manager.count("updateComponent"), 1);
}

TEST_F(ComponentTest, ManagerWithoutThreadAppliesInsideTheSetter) {
  // Built with true, this manager applies the flags within its updateComponent() call and does not
  // leave them to the test.
  RecordingManager immediate(true);
  m_component->setManager(&immediate);
  m_component->setLive(true);  // applied at once, under the update lock that setLive holds
  m_component->setFlag(3);     // likewise under the setter's lock: updateImmediately takes none
  m_component->setFlag(4);
  // Each call clears the flags before the setter returns, so every setter starts a batch of its
  // own: three changes, three calls. The update lock is a std::mutex, which its holder cannot take
  // again, so an update that locked it here would hang.
  EXPECT_EQ(immediate.count("updateComponent"), 3);
  ASSERT_EQ(m_component->appliedFlags().size(), 3u);
  EXPECT_EQ(m_component->appliedFlags()[0], bits({31}));
  EXPECT_EQ(m_component->appliedFlags()[1], bits({3, 31}));
  EXPECT_EQ(m_component->appliedFlags()[2], bits({4, 31}));
  EXPECT_TRUE(m_component->flags().none());
}

namespace {

// Checks from another thread which of the component's locks are held while it applies flags.
class LockProbeComponent : public Component {
 public:
  LockProbeComponent() : Component(TYPE_RENDER) {}
  // Both results are written by the probe thread and read after the update returns; the join in
  // updateImpl orders the two.
  bool updateLockFree = false;
  bool ownLockFree = false;
  void flag(unsigned n) { setUpdateFlag(n); }

 protected:
  void updateImpl(const UpdateFlags& flags) override {
    // A second thread is needed: calling try_lock on a std::mutex the caller already holds is
    // undefined, and a recursive lock would simply succeed.
    std::thread probe([this] {
      updateLockFree = getUpdateLock().try_lock();
      if (updateLockFree) getUpdateLock().unlock();
      ownLockFree = tryLock();
      if (ownLockFree) unlock();
    });
    // Waiting here keeps the updating thread inside updateImpl, with its locks held, until both
    // tries are done.
    probe.join();
  }
};

}  // namespace

TEST(ComponentUpdate, UpdateHoldsBothLocksAndUpdateImmediatelyNone) {
  LockProbeComponent component;
  component.flag(0);
  component.update();
  EXPECT_FALSE(component.updateLockFree);
  EXPECT_FALSE(component.ownLockFree);
  component.flag(0);
  component.updateImmediately();
  // Both members were false after the first run, so true can come only from the probe of this
  // second one.
  EXPECT_TRUE(component.updateLockFree);
  EXPECT_TRUE(component.ownLockFree);
}

namespace {

// Slot n raises flag n, so this must stay well below 30 and 31, which Component uses itself.
constexpr int SETTERS = 4;

// One value per setter thread, each with its own flag; records the values each update applies.
class CounterComponent : public Component {
 public:
  CounterComponent() : Component("counter", TYPE_PROCESSOR) {}
  void setValue(int slot, int value) {
    // The value and its flag change under the lock that update() also holds, so an update sees
    // both or neither. Without it, updateImpl could read a value while it is being written, or
    // clear a flag whose value it had not seen.
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    m_values[slot] = value;
    setUpdateFlag(static_cast<unsigned>(slot));
  }
  // Filled by the updating thread without a lock of its own; the test reads it only after joining
  // that thread.
  std::vector<int> applied[SETTERS];
  int updates = 0;
  int emptyOrUnqueuedUpdates = 0;

 protected:
  void updateImpl(const UpdateFlags& flags) override {
    ++updates;
    UpdateFlags own = flags;
    // Works on a copy without bit 31 to see whether a setter contributed: {2, 31} leaves {2},
    // while {31} leaves nothing and is counted.
    own.reset(UPDATE_FLAG_QUEUED);
    if (own.none() || !flags.test(UPDATE_FLAG_QUEUED)) ++emptyOrUnqueuedUpdates;
    for (int slot = 0; slot < SETTERS; ++slot)
      if (flags.test(static_cast<unsigned>(slot))) applied[slot].push_back(m_values[slot]);
  }

 private:
  // Guarded by the update lock: setValue() takes it, and update() holds it while updateImpl reads.
  int m_values[SETTERS] = {};
};

// Defers each component it is handed to the draining thread, as a manager with a thread does.
class DeferringManager : public ComponentManager {
 public:
  class UpdateComponentOp : public UpdateOp {
   public:
    // The reference keeps the component alive while the operation waits in the queue; the
    // destructor gives it back whether or not the operation was run.
    explicit UpdateComponentOp(Component* component) : m_component(component) { m_component->addReference(); }
    ~UpdateComponentOp() override { m_component->removeReference(); }
    // Runs on the draining thread and uses update(), not updateImmediately(), because setters on
    // other threads may be changing the same component.
    void execute() override { m_component->update(); }

   private:
    Component* m_component;
  };

  std::atomic<int> calls{0};

  // ComponentManager
  void updateComponent(Component* component) override {
    ++calls;
    UpdateOp* op = new UpdateComponentOp(component);
    {
      // The inner block ends the life of the locked pointer right after the push, so the queue is
      // held no longer than that.
      auto locked = DualQueue<UpdateOp*>::getLockedPtr(&m_queue);
      locked->push(op);
    }
    // Gives back the creator's reference. The operation is executed later than this, so from here
    // on the queue has to keep it alive.
    op->removeReference();
  }

  void drain() {
    {
      auto locked = DualQueue<UpdateOp*>::getLockedPtr(&m_queue);
      // Takes over what the setters have pushed so far. The loop below works without the locked
      // pointer, so only one thread at a time may drain.
      locked->swap();
    }
    while (!m_queue.isEmpty()) {
      // Must run outside the queue's lock. A setter holds the component's update lock while it
      // pushes, and update() takes that same lock, so holding the queue here would let the two
      // threads wait for each other. The operation is popped only after it ran, since the pop may
      // release it.
      m_queue.getFront()->execute();
      m_queue.pop();
    }
  }

 private:
  DualQueue<UpdateOp*> m_queue;
};

}  // namespace

TEST(ComponentUpdate, ConcurrentSettersEachBatchHandedOverOnceAndEveryValueApplied) {
  constexpr int VALUES = 20000;
  DeferringManager manager;
  auto* component = new CounterComponent;
  component->setManager(&manager);
  // Done before the threads start, so the first hand-over comes from this thread and may carry no
  // value flag.
  component->setLive(true);

  std::atomic<bool> settersDone{false};
  std::thread consumer([&] {
    while (!settersDone) manager.drain();
    // The loop may end with operations still queued. The flag is set only after all setters have
    // been joined, so this last drain finds everything they left.
    manager.drain();
  });
  std::vector<std::thread> setters;
  for (int slot = 0; slot < SETTERS; ++slot)
    setters.emplace_back([component, slot] {
      for (int value = 1; value <= VALUES; ++value) component->setValue(slot, value);
    });
  for (auto& setter : setters) setter.join();
  settersDone = true;
  consumer.join();

  // One update per manager call (the first is the hand-over of going live, with nothing but bit 31).
  EXPECT_EQ(component->updates, manager.calls.load());
  // If the consumer drains before a setter runs, the batch from going live holds bit 31 alone and
  // counts as 1. If a setter gets in first, its flag joins that batch and the count is 0.
  EXPECT_LE(component->emptyOrUnqueuedUpdates, 1);
  for (int slot = 0; slot < SETTERS; ++slot) {
    SCOPED_TRACE(slot);
    const std::vector<int>& applied = component->applied[slot];
    // Has to stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(applied.empty());
    // Values in between may be skipped: if 5, 6 and 7 are set within one batch, only 7 is
    // recorded. The last value must never be missing.
    EXPECT_EQ(applied.back(), VALUES);  // no change is lost
    for (size_t i = 1; i < applied.size(); ++i)
      ASSERT_LT(applied[i - 1], applied[i]) << "a flag was applied twice for one change";
  }
  component->removeReference();
}

TEST_F(ComponentTest, ListenersHoldReferencesAndHearEveryNotificationType) {
  auto* second = new RecordingListener;
  // Position 0 puts it in front of the listener added in SetUp.
  m_component->addListener(second, 0);
  EXPECT_EQ(second->getReferenceCount(), 2);
  EXPECT_EQ(m_component->getNumListeners(), 2u);
  EXPECT_EQ(m_component->getListener(0), second);

  auto* parent = new TestComponent("parent");
  // The parent is not live and m_component has the manager from the fixture; being added is
  // announced all the same.
  parent->addSubComponent(m_component);
  m_component->setLive(true);
  parent->removeSubComponent(m_component);
  for (RecordingListener* listener : {m_listener, second}) {
    std::vector<RecordingListener::Notification> heard = listener->notifications();
    // The entries are indexed next, so a wrong size must end the test here.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].type, Component::NOTIFICATION_TYPE_ADDED);
    EXPECT_EQ(heard[1].type, Component::NOTIFICATION_TYPE_UPDATED);
    EXPECT_EQ(heard[2].type, Component::NOTIFICATION_TYPE_REMOVED);
    EXPECT_EQ(heard[2].component, m_component);
  }

  auto* stranger = new RecordingListener;
  // This listener was never added, so neither the list nor its reference count may change.
  m_component->removeListener(stranger);
  EXPECT_EQ(m_component->getNumListeners(), 2u);
  EXPECT_EQ(stranger->getReferenceCount(), 1);
  m_component->removeListenerAtIndex(0);
  EXPECT_EQ(second->getReferenceCount(), 1);
  EXPECT_EQ(m_component->getListener(0), m_listener);
  m_component->removeAllListeners();
  EXPECT_EQ(m_listener->getReferenceCount(), 1);
  stranger->removeReference();
  second->removeReference();
  parent->removeReference();
}

namespace {

// Removes itself from the component while it is being notified.
class SelfRemovingListener : public RecordingListener {
 public:
  void componentUpdated(Component* component) override {
    // Records the call before leaving the list. The test keeps its own reference, so the listener
    // survives the release in removeListener().
    RecordingListener::componentUpdated(component);
    component->removeListener(this);
  }
};

}  // namespace

TEST_F(ComponentTest, ListenerMayRemoveItselfWhileNotified) {
  auto* leaving = new SelfRemovingListener;
  // It goes first on purpose. Its removal moves m_listener from index 1 to index 0 in the middle
  // of the notification, and a plain loop by index would go on at 1 and skip it.
  m_component->addListener(leaving, 0);
  m_component->setLive(true);
  EXPECT_EQ(leaving->count(Component::NOTIFICATION_TYPE_UPDATED), 1);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_UPDATED), 1);
  EXPECT_EQ(m_component->getNumListeners(), 1u);
  EXPECT_EQ(leaving->getReferenceCount(), 1);
  leaving->removeReference();
}

TEST(ComponentDestruction, DropsListenersAndSubComponents) {
  std::atomic<int> deaths{0};
  auto* listener = new RecordingListener;
  auto* parent = new TestComponent("parent", true, &deaths);
  auto* child = new TestComponent("child", true, &deaths);
  parent->addListener(listener);
  parent->addSubComponent(child);
  // Leaves the parent as the child's only owner, so the parent's release must destroy both, giving
  // two deaths.
  child->removeReference();
  parent->removeReference();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(listener->getReferenceCount(), 1);
  listener->removeReference();
}

namespace {

class SubComponentTest : public ::testing::Test {
 protected:
  // Gives m_manager a world manager, without which added sub-components are not registered.
  SubComponentTest() { m_manager.initialize(&m_worldManager); }
  // Releases the objects in the body, while the managers declared above them still exist.
  ~SubComponentTest() override {
    m_parent->removeReference();
    m_child->removeReference();
    m_listener->removeReference();
  }

  // Declared before m_manager, which receives its address, and therefore destroyed after it.
  WorldManager m_worldManager{"SubComponentTest", orvane::engine::Renderer::RENDER_IMPL_NULL, false,
                              orvane::engine::AudioManager::IMPLEMENTATION_NONE};
  RecordingManager m_manager;
  RecordingManager m_unattachedManager;  // not initialised: no world manager
  TestComponent* m_parent = new TestComponent("parent");
  TestComponent* m_child = new TestComponent("child");
  RecordingListener* m_listener = new RecordingListener;
};

}  // namespace

TEST_F(SubComponentTest, RegisteredWithTheWorldManagerOnlyWhenLiveAndManaged) {
  // Each row after the first drops one condition for registration: a live parent, a manager on the
  // child, or a world manager behind that manager.
  struct Case {
    const char* label;
    bool parentLive;
    RecordingManager* childManager;
    bool registered;
  };
  const Case cases[] = {
      {"live parent, managed child", true, &m_manager, true},
      {"parent not live", false, &m_manager, false},
      {"child without manager", true, nullptr, false},
      {"manager without world manager", true, &m_unattachedManager, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A child without a manager has no recorder of its own; m_manager is watched in its place to
    // show that it was not called.
    RecordingManager* recorder = c.childManager ? c.childManager : &m_manager;
    // m_manager serves several rows and its log keeps growing, so the checks below compare
    // differences and not totals.
    int addsBefore = recorder->count("addComponent");
    int removesBefore = recorder->count("removeComponent");
    auto* listener = new RecordingListener;
    auto* child = new TestComponent("child");
    child->setManager(c.childManager);
    child->addListener(listener);
    m_parent->setLive(c.parentLive);

    m_parent->addSubComponent(child);
    EXPECT_EQ(child->getReferenceCount(), 2);
    EXPECT_EQ(recorder->count("addComponent") - addsBefore, c.registered ? 1 : 0);
    EXPECT_EQ(child->isLive(), c.registered);
    // Registration also raises the world transform flag; an unregistered child keeps it clear.
    EXPECT_EQ(child->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED), c.registered);
    // Listeners hear of the addition in every row, registered or not.
    EXPECT_EQ(listener->count(Component::NOTIFICATION_TYPE_ADDED), 1);

    m_parent->removeSubComponent(child);
    EXPECT_EQ(child->getReferenceCount(), 1);
    // Only a child that was registered is unregistered, which keeps the manager's adds and removes
    // in balance.
    EXPECT_EQ(recorder->count("removeComponent") - removesBefore, c.registered ? 1 : 0);
    EXPECT_FALSE(child->isLive());
    EXPECT_EQ(listener->count(Component::NOTIFICATION_TYPE_REMOVED), 1);
    child->removeReference();
    listener->removeReference();
  }
}

TEST_F(SubComponentTest, RegistrationReachesSubComponentsOfTheAddedOne) {
  auto* grandchild = new TestComponent("grandchild");
  grandchild->setManager(&m_manager);
  m_child->setManager(&m_manager);
  // m_child is not live yet, so the grandchild is attached without being registered. Adding
  // m_child to a live parent later has to catch up on both.
  m_child->addSubComponent(grandchild);
  m_parent->setLive(true);
  m_parent->addSubComponent(m_child);
  EXPECT_TRUE(m_child->isLive());
  EXPECT_TRUE(grandchild->isLive());
  std::vector<RecordingManager::Call> calls = m_manager.calls();
  std::vector<const void*> added;
  for (const auto& call : calls)
    if (call.operation == "addComponent") added.push_back(call.target);
  // The added component is registered before its own sub-components.
  EXPECT_EQ(added, (std::vector<const void*>{m_child, grandchild}));

  m_parent->removeAllSubComponents();
  EXPECT_FALSE(grandchild->isLive());
  // The grandchild is unregistered along with m_child although it stays attached to it, which
  // makes two calls.
  EXPECT_EQ(m_manager.count("removeComponent"), 2);
  EXPECT_EQ(m_parent->getNumSubComponents(), 0u);
  grandchild->removeReference();
}

TEST_F(SubComponentTest, PositionsAbsentRemovalAndRemoveAll) {
  auto* other = new TestComponent("other");
  // One listener is shared by all components here, so its log shows the order of removals across
  // them.
  other->addListener(m_listener);
  m_child->addListener(m_listener);
  m_parent->addSubComponent(m_child);
  m_parent->addSubComponent(other, 0);
  EXPECT_EQ(m_parent->getSubComponent(0), other);
  EXPECT_EQ(m_parent->getSubComponent(1), m_child);

  auto* stranger = new TestComponent("stranger");
  stranger->addListener(m_listener);
  // Never added, so nothing is removed and no removal is announced.
  m_parent->removeSubComponent(stranger);
  EXPECT_EQ(m_parent->getNumSubComponents(), 2u);
  EXPECT_EQ(m_listener->count(Component::NOTIFICATION_TYPE_REMOVED), 0);

  m_parent->removeSubComponentAtIndex(0);
  EXPECT_EQ(other->getReferenceCount(), 1);
  EXPECT_EQ(m_parent->getSubComponent(0), m_child);
  // Without a position it is appended, so the order is now m_child, other.
  m_parent->addSubComponent(other);
  m_parent->removeAllSubComponents();
  EXPECT_EQ(m_child->getReferenceCount(), 1);
  EXPECT_EQ(other->getReferenceCount(), 1);
  std::vector<RecordingListener::Notification> heard = m_listener->notifications();
  std::vector<Component*> removed;
  for (const auto& notification : heard)
    if (notification.type == Component::NOTIFICATION_TYPE_REMOVED) removed.push_back(notification.component);
  // The first entry comes from the removal by index; the other two show that
  // removeAllSubComponents() goes from front to back.
  EXPECT_EQ(removed, (std::vector<Component*>{other, m_child, other}));
  stranger->removeReference();
  other->removeReference();
}

TEST(ComponentTraversal, DepthFirstPreOrderHoldingReferences) {
  auto* a = new TestComponent("a");
  auto* b = new TestComponent("b");
  auto* c = new TestComponent("c");
  auto* d = new TestComponent("d");
  auto* e = new TestComponent("e");
  // Builds a with children b and c, and b with children d and e. Each branch is finished before
  // the next sibling, so d and e come before c.
  b->addSubComponent(d);
  b->addSubComponent(e);
  a->addSubComponent(b);
  a->addSubComponent(c);
  {
    orvane::common::List<Component*> traversal = a->computeDepthFirstTraversal();
    std::vector<std::string> names;
    for (Component* component : traversal) names.push_back(component->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "d", "e", "c"}));
    EXPECT_EQ(a->getReferenceCount(), 2);
    // One reference from its creation, one from b and one from the list. The enclosing block ends
    // the list, after which a is back at 1.
    EXPECT_EQ(d->getReferenceCount(), 3);
  }
  EXPECT_EQ(a->getReferenceCount(), 1);
  // The children released first live on through their parents, and the whole tree goes with the
  // last release, that of a.
  for (TestComponent* component : {e, d, c, b, a}) component->removeReference();
}

TEST(ComponentClone, CloneSubComponentsAddsEveryNonNullClone) {
  std::atomic<int> deaths{0};
  auto* source = new TestComponent("source", true, &deaths);
  auto* x = new TestComponent("x", true, &deaths);
  // Passing false makes this component's clone() return null, and the target must simply go
  // without it.
  auto* refused = new TestComponent("refused", false, &deaths);
  auto* z = new TestComponent("z", true, &deaths);
  auto* zChild = new TestComponent("zChild", true, &deaths);
  z->addSubComponent(zChild);
  for (TestComponent* sub : {x, refused, z}) source->addSubComponent(sub);
  auto* target = new TestComponent("target", true, &deaths);

  // The clone of z must bring a copy of zChild with it, so three clones are made from the four
  // components below source.
  source->cloneSubComponents("copy", target, true);
  ASSERT_EQ(target->getNumSubComponents(), 2u);
  EXPECT_EQ(target->getSubComponent(0)->getName(), "copy:x");
  EXPECT_EQ(target->getSubComponent(1)->getName(), "copy:z");
  EXPECT_EQ(target->getSubComponent(1)->getSubComponent(0)->getName(), "copy:zChild");
  // The reference a clone is created with has to be given back after it is added, or the target's
  // release would not destroy it.
  EXPECT_EQ(target->getSubComponent(0)->getReferenceCount(), 1);  // only the target holds the clone
  EXPECT_EQ(source->getNumSubComponents(), 3u);

  target->removeReference();
  EXPECT_EQ(deaths, 4);  // target and the three clones
  for (TestComponent* component : {zChild, z, refused, x, source}) component->removeReference();
  // The five originals come on top of the four: 4 + 5 = 9.
  EXPECT_EQ(deaths, 9);
}

TEST(ComponentThreads, TheCachedWorldTransformIsReadWhileAnotherThreadDestroysTheObject) {
  auto* component = new TestComponent("reader");
  std::atomic<bool> loading{true};
  std::atomic<int> reads{0};
  std::thread renderThread([&] {
    while (loading) {
      // Reads with no lock or reference on the world object, which the main thread may be
      // destroying at this moment.
      const Transform transform = component->getCachedWorldTransform();
      // A detached or destroyed object reads as the identity; a live one as its own position.
      const float x = transform.getPosition().x;
      if (x != 0.0f && x != 2.0f) ADD_FAILURE() << "torn read " << x;
      ++reads;
    }
  });
  for (int round = 0; round < 2000; ++round) {
    auto* object = new orvane::engine::WorldObject("Loaded");
    object->setTransform(Transform(orvane::common::Vector3(2.0f, 0.0f, 0.0f)));
    object->addComponent(component);
    object->updateWorldData();
    // Drops the object's only reference while the component is still attached. Its destruction has
    // to detach the component, which lives on through the test's reference.
    object->removeReference();
  }
  while (reads < 1000) std::this_thread::yield();
  // The wait above makes sure the reader completed at least 1000 reads, even if its thread was
  // scheduled late.
  loading = false;
  renderThread.join();
  EXPECT_EQ(component->getWorldObject(), nullptr);
  EXPECT_EQ(component->getReferenceCount(), 1);
  component->removeReference();
}

namespace {

/// Defers each component it is handed to a queue of its own, drained by its owner, as a manager
/// on another thread does.
class OwnOperationManager : public ComponentManager {
 public:
  // ComponentManager
  void updateComponent(Component* component) override { UpdateOp::push(m_queue, &component->getUpdateOp(), true); }

  void drain() { UpdateOp::executeAll(m_queue); }
  // Empties the queue without running the updates; the components' references must be given back
  // just as after a drain.
  void discard() { UpdateOp::discardAll(m_queue); }

 private:
  UpdateOpQueue m_queue;
};

}  // namespace

TEST(ComponentDeferredUpdate, TheComponentsOwnOperationRunsItsUpdateOncePerHandOverAcrossFrames) {
  OwnOperationManager manager;
  auto* component = new TestComponent("deferred");
  component->setManager(&manager);
  component->setLive(true);
  // Applies the hand-over from going live first, so the reference count taken next is free of the
  // queue's share.
  manager.drain();
  const int references = component->getReferenceCount();
  for (unsigned frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    // Each frame uses its own pair, 0 and 10, 1 and 11, 2 and 12, so a bit left over from the
    // frame before would show.
    component->setFlag(frame);
    component->setFlag(frame + 10);
    // Two flags were raised but only the first pushed the operation, hence one extra reference.
    EXPECT_EQ(component->getReferenceCount(), references + 1) << "the queue's reference is the component's";
    manager.drain();
    EXPECT_EQ(component->appliedFlags().back(), bits({frame, frame + 10, Component::UPDATE_FLAG_QUEUED}));
    EXPECT_EQ(component->getReferenceCount(), references);
  }
  EXPECT_EQ(component->appliedFlags().size(), 4u) << "going live, then one update a frame";
  // Queued, then dropped unrun: the queue lets go of the component's reference.
  component->setFlag(1);
  manager.discard();
  EXPECT_EQ(component->getReferenceCount(), references);
  EXPECT_EQ(component->appliedFlags().size(), 4u);
  component->setLive(false);
  component->removeReference();
}
