// EventListener: callback lists per type, the children and their parent links, and the notification chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Event/EventListener.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"
#include "OVCommon/testing/BoundedWait.h"

using orvane::engine::Event;
using orvane::engine::EventCallbacks;
using orvane::engine::EventDispatcher;
using orvane::engine::EventListener;
using orvane::engine::KeyboardEvent;
using orvane::testing::Held;
using orvane::testing::Journal;
using orvane::testing::make;
using orvane::testing::makeListener;
using orvane::testing::RecordingCallbacks;
using orvane::testing::TestDispatcher;
using Strings = std::vector<std::string>;

namespace {

// Key presses run the KEYBOARD lists. MOUSE is the second type, used to show that lists of
// different types stay apart.
const EventCallbacks::Type KEYBOARD = EventCallbacks::TYPE_KEYBOARD;
const EventCallbacks::Type MOUSE = EventCallbacks::TYPE_MOUSE;

/// A running dispatcher whose list-0 subscriber is listener.
struct Delivery {
  // The listener is subscribed before the first update, so the dispatcher has already completed
  // one pass with it when keyPress posts the first event.
  explicit Delivery(EventListener* listener) {
    dispatcher.initialize();
    dispatcher.addSubscriber(listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    dispatcher.update();
  }
  // Tests declare a Delivery after the listener it serves. Locals are destroyed in reverse order,
  // so shutdown runs while the listener is still alive.
  ~Delivery() { dispatcher.shutdown(); }

  /// Delivers one key press in one update.
  void keyPress() {
    // No pointer to the event is kept after post. The callbacks have run by the time update
    // returns, which is why tests read the journal straight after keyPress. The key code plays no
    // part in what they expect.
    dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 0x41));
    dispatcher.update();
  }

  TestDispatcher dispatcher;
};

}  // namespace

// Reference counts serve as the probe here: the test's own Held accounts for one, and each listing
// adds one more.
TEST(EventListener, KeepsOneListPerCallbacksTypeWithReferences) {
  Journal journal;
  Held<EventListener> listener = make<EventListener>();
  Held<RecordingCallbacks> a = make<RecordingCallbacks>(journal, "a", KEYBOARD);
  Held<RecordingCallbacks> b = make<RecordingCallbacks>(journal, "b", KEYBOARD);
  Held<RecordingCallbacks> c = make<RecordingCallbacks>(journal, "c", KEYBOARD);
  Held<RecordingCallbacks> mouse = make<RecordingCallbacks>(journal, "m", MOUSE);

  // A type that never had callbacks answers like an empty list, with count 0 and a null entry, so
  // callers need no check beforehand.
  EXPECT_EQ(listener->getNumEventCallbacks(KEYBOARD), 0u);
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 0), nullptr);
  listener->addEventCallbacks(a.get());
  // An index inserts in front of the entry already there, and no index appends. The list grows
  // from a to b, a, then b, c, a, and finally b, c, a, a.
  listener->addEventCallbacks(b.get(), 0);
  listener->addEventCallbacks(c.get(), 1);
  listener->addEventCallbacks(a.get());  // duplicates are allowed
  listener->addEventCallbacks(mouse.get());
  ASSERT_EQ(listener->getNumEventCallbacks(KEYBOARD), 4u);
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 0), b.get());
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 1), c.get());
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 2), a.get());
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 3), a.get());
  EXPECT_EQ(listener->getNumEventCallbacks(MOUSE), 1u);
  // One reference from the Held and two from the two listings of a.
  EXPECT_EQ(a->getReferenceCount(), 3);

  // Removing by pointer takes out one listing, not every duplicate. The list becomes b, c, a, and
  // the count of a falls from 3 to 2.
  listener->removeEventCallbacks(a.get());
  EXPECT_EQ(a->getReferenceCount(), 2);
  // Index 0 is b, so c and a move down and b is left with the test's reference alone.
  listener->removeEventCallbacksAtIndex(KEYBOARD, 0);
  EXPECT_EQ(b->getReferenceCount(), 1);
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 0), c.get());
  // Absent callbacks and absent lists change nothing.
  listener->removeEventCallbacks(b.get());
  listener->removeEventCallbacksAtIndex(EventCallbacks::TYPE_TOUCHPAD, 0);
  EXPECT_EQ(listener->getNumEventCallbacks(KEYBOARD), 2u);

  // This reaches across types: the keyboard list (c, a) and the mouse list are both emptied, and
  // their references are given back.
  listener->removeAllEventCallbacks();
  EXPECT_EQ(listener->getNumEventCallbacks(KEYBOARD), 0u);
  EXPECT_EQ(listener->getNumEventCallbacks(MOUSE), 0u);
  EXPECT_EQ(a->getReferenceCount(), 1);
  EXPECT_EQ(mouse->getReferenceCount(), 1);
  // The emptied lists stay and take callbacks again.
  listener->addEventCallbacks(c.get());
  EXPECT_EQ(listener->getEventCallbacks(KEYBOARD, 0), c.get());
}

TEST(EventListener, DestructionReleasesCallbacksAndClearsTheChildrensParent) {
  Journal journal;
  Held<RecordingCallbacks> callbacks = make<RecordingCallbacks>(journal, "a", KEYBOARD);
  Held<EventListener> child = make<EventListener>();
  // A plain pointer rather than a Held, so that removeReference below destroys the parent in the
  // middle of the test.
  auto* parent = new EventListener;
  parent->addEventCallbacks(callbacks.get());
  parent->addChildEventListener(child.get());
  EXPECT_EQ(child->getReferenceCount(), 2);
  parent->removeReference();
  // The child outlives its parent here. A parent link left in place would point to a destroyed
  // listener, and the next climb up the chain would follow it.
  EXPECT_EQ(child->getParentEventListener(), nullptr);
  EXPECT_EQ(child->getReferenceCount(), 1);
  EXPECT_EQ(callbacks->getReferenceCount(), 1);
}

TEST(EventListener, ChildrenTakeTheirParentAndLoseItWhenRemoved) {
  Held<EventListener> parent = make<EventListener>();
  Held<EventListener> a = make<EventListener>();
  Held<EventListener> b = make<EventListener>();
  Held<EventListener> c = make<EventListener>();
  parent->addChildEventListener(a.get());
  // Insertion works as in the callback lists: a, then b, a, then b, c, a.
  parent->addChildEventListener(b.get(), 0);
  parent->addChildEventListener(c.get(), 1);
  ASSERT_EQ(parent->getNumChildEventListeners(), 3u);
  EXPECT_EQ(parent->getChildEventListener(0), b.get());
  EXPECT_EQ(parent->getChildEventListener(1), c.get());
  EXPECT_EQ(parent->getChildEventListener(2), a.get());
  // Each child is linked both ways: it knows its parent, and the parent's list holds a reference
  // beside the one of the Held.
  for (EventListener* child : {a.get(), b.get(), c.get()}) {
    EXPECT_EQ(child->getParentEventListener(), parent.get());
    EXPECT_EQ(child->getReferenceCount(), 2);
  }

  parent->removeChildEventListener(c.get());
  EXPECT_EQ(c->getParentEventListener(), nullptr);
  EXPECT_EQ(c->getReferenceCount(), 1);
  parent->removeChildEventListener(c.get());  // not a child: nothing
  EXPECT_EQ(parent->getNumChildEventListeners(), 2u);

  // With c gone the list is b, a, so index 0 takes out b and leaves a in front.
  parent->removeChildEventListenerAtIndex(0);
  EXPECT_EQ(b->getParentEventListener(), nullptr);
  EXPECT_EQ(parent->getChildEventListener(0), a.get());

  // A removed child can be added again. Two children are then present, which shows that removing
  // all of them clears every parent link and not just the first.
  parent->addChildEventListener(b.get());
  parent->removeAllChildEventListeners();
  EXPECT_EQ(parent->getNumChildEventListeners(), 0u);
  EXPECT_EQ(a->getParentEventListener(), nullptr);
  EXPECT_EQ(b->getParentEventListener(), nullptr);
  EXPECT_EQ(a->getReferenceCount(), 1);
}

TEST(EventListener, AddChildRefusesItselfAndItsAncestors) {
  Held<EventListener> root = make<EventListener>();
  Held<EventListener> middle = make<EventListener>();
  Held<EventListener> leaf = make<EventListener>();
  root->addChildEventListener(middle.get());
  middle->addChildEventListener(leaf.get());
  // One attempt to put child under parent, which has to be turned down.
  struct Case {
    EventListener* parent;
    EventListener* child;
  };
  // The tree is root, then middle, then leaf. Putting middle under leaf, for example, would make
  // each an ancestor of the other, and a climb over the parent links would never reach an end.
  const std::vector<Case> refused = {
      {leaf.get(), leaf.get()},   {leaf.get(), middle.get()}, {leaf.get(), root.get()},
      {middle.get(), root.get()}, {root.get(), root.get()},
  };
  for (const Case& c : refused) {
    // Read before the call because the starting state differs by pair: leaf has no children, while
    // middle and root have one each.
    const unsigned children = c.parent->getNumChildEventListeners();
    // The refusal has to come before the child is detached from its present parent. When middle is
    // refused under leaf, it must still belong to root.
    EventListener* formerParent = c.child->getParentEventListener();
    c.parent->addChildEventListener(c.child);
    EXPECT_EQ(c.parent->getNumChildEventListeners(), children);
    EXPECT_EQ(c.child->getParentEventListener(), formerParent);
  }
  // The chain is unchanged and has no loop.
  EXPECT_EQ(leaf->getParentEventListener(), middle.get());
  EXPECT_EQ(middle->getParentEventListener(), root.get());
  EXPECT_EQ(root->getParentEventListener(), nullptr);
  // Root has a child that points to it and still counts only its Held. Parent links are not
  // counted, so parent and child do not keep each other alive in a cycle.
  EXPECT_EQ(root->getReferenceCount(), 1);
  EXPECT_EQ(leaf->getReferenceCount(), 2);
}

TEST(EventListener, AddChildTakesTheChildOutOfItsPreviousParent) {
  Held<EventListener> first = make<EventListener>();
  Held<EventListener> second = make<EventListener>();
  auto* child = new EventListener;
  first->addChildEventListener(child);
  // Only the first parent holds the child now: the move must keep it alive.
  child->removeReference();
  // The new reference must be taken before the first parent's is given up. In the other order the
  // count would go from 1 to 0 and the child would be destroyed during its own move.
  second->addChildEventListener(child);
  EXPECT_EQ(first->getNumChildEventListeners(), 0u);
  ASSERT_EQ(second->getNumChildEventListeners(), 1u);
  EXPECT_EQ(second->getChildEventListener(0), child);
  EXPECT_EQ(child->getParentEventListener(), second.get());
  EXPECT_EQ(child->getReferenceCount(), 1);
  // Added again to the same parent, it moves instead of being listed twice.
  Held<EventListener> other = make<EventListener>();
  second->addChildEventListener(other.get());
  // The list is child, other before this call. Adding without an index moves child to the end,
  // giving other, child with the count still at two.
  second->addChildEventListener(child);
  ASSERT_EQ(second->getNumChildEventListeners(), 2u);
  EXPECT_EQ(second->getChildEventListener(0), other.get());
  EXPECT_EQ(second->getChildEventListener(1), child);
  // A former parent's removal no longer touches the moved child.
  first->removeChildEventListener(child);
  EXPECT_EQ(child->getParentEventListener(), second.get());
}

TEST(EventListenerNotify, ClimbsTheChainSkippingListenersWithoutAListUntilConsumed) {
  Journal journal;
  // Captured by reference, so the same callbacks object lets the first key press pass and consumes
  // the second.
  bool consume = false;
  Held<EventListener> child = makeListener(journal, "child", {KEYBOARD});
  auto* consumer = new RecordingCallbacks(journal, "child2", KEYBOARD,
                                          [&consume](EventListener*, Event* event) { event->setConsumed(consume); });
  child->addEventCallbacks(consumer);
  // Gives up the creation reference, which leaves the child's list as the owner.
  consumer->removeReference();
  Held<EventListener> parent = makeListener(journal, "parent", {MOUSE});  // no keyboard list
  Held<EventListener> grandparent = makeListener(journal, "grandparent", {KEYBOARD});
  grandparent->addChildEventListener(parent.get());
  parent->addChildEventListener(child.get());
  Delivery delivery(child.get());

  delivery.keyPress();
  // The parent's mouse callbacks would show up as an entry if the wrong list were run. Instead the
  // climb passes over the parent and goes on to the grandparent.
  EXPECT_EQ(journal.take(), (Strings{"child:9", "child2:9", "grandparent:9"}));

  // Consumption stops the climb only: the callbacks after the consumer on the same listener still run.
  consume = true;
  // Appended behind child and child2, so it sits at index 2, where the next line fetches it to
  // drop the creation reference.
  child->addEventCallbacks(new RecordingCallbacks(journal, "child3", KEYBOARD));
  child->getEventCallbacks(KEYBOARD, 2)->removeReference();
  delivery.keyPress();
  EXPECT_EQ(journal.take(), (Strings{"child:9", "child2:9", "child3:9"}));
}

TEST(EventListenerNotify, TellsTheListenerBeingNotifiedToEachCallbacks) {
  Journal journal;
  std::vector<EventListener*> seen;
  // One action is shared by both listeners' callbacks, so the only thing that tells the two calls
  // apart is the listener passed in.
  RecordingCallbacks::Action remember = [&seen](EventListener* listener, Event*) { seen.push_back(listener); };
  Held<EventListener> child = makeListener(journal, "child", {KEYBOARD}, remember);
  Held<EventListener> parent = makeListener(journal, "parent", {KEYBOARD}, remember);
  parent->addChildEventListener(child.get());
  Delivery delivery(child.get());
  delivery.keyPress();
  // The argument changes along the climb: the parent's callbacks receive the parent, not the child
  // that was subscribed to the dispatcher.
  EXPECT_EQ(seen, (std::vector<EventListener*>{child.get(), parent.get()}));
}

// A callback that changes its own listener's list: each case starts from a, b, c (the list holds
// the only references) and b makes one change during its first call.
TEST(EventListenerNotify, CallbacksChangingTheirOwnListDuringAPassSkipAndRepeatNothing) {
  struct Case {
    const char* name;
    // Receives the listener being notified and all four callbacks. The object d starts outside the
    // list and is there for the cases that insert something new.
    std::function<void(EventListener*, EventCallbacks* a, EventCallbacks* b, EventCallbacks* c, EventCallbacks* d)>
        change;
    Strings calls;
    Strings listAfter;
    /// The callbacks listed at the start, by index into a, b, c, d.
    std::vector<int> listing = {0, 1, 2};
  };
  // The pass has to keep its place as entries shift. When b at index 1 removes a, c slides from 2
  // to 1, and a plain step to index 2 would miss it. When d goes in front, b slides to 2, and the
  // same step would run b again. An entry appended during the pass is still reached.
  const std::vector<Case> cases = {
      {"b removes itself",
       [](EventListener* l, auto, auto b, auto, auto) { l->removeEventCallbacks(b); },
       {"a:9", "b:9", "c:9"},
       {"a", "c"}},
      {"b removes a",
       [](EventListener* l, auto a, auto, auto, auto) { l->removeEventCallbacks(a); },
       {"a:9", "b:9", "c:9"},
       {"b", "c"}},
      {"b removes c",
       [](EventListener* l, auto, auto, auto c, auto) { l->removeEventCallbacks(c); },
       {"a:9", "b:9"},
       {"a", "b"}},
      {"b inserts d first",
       [](EventListener* l, auto, auto, auto, auto d) { l->addEventCallbacks(d, 0); },
       {"a:9", "b:9", "c:9"},
       {"d", "a", "b", "c"}},
      {"b appends d",
       [](EventListener* l, auto, auto, auto, auto d) { l->addEventCallbacks(d); },
       {"a:9", "b:9", "c:9", "d:9"},
       {"a", "b", "c", "d"}},
      {"b empties the list",
       [](EventListener* l, auto, auto, auto, auto) { l->removeAllEventCallbacks(); },
       {"a:9", "b:9"},
       {}},
      {"b removes a, then itself",
       [](EventListener* l, auto a, auto b, auto, auto) {
         // The list shrinks from a, b, c to b, c and then to c, so the next entry has moved down
         // twice, from index 2 to index 0.
         l->removeEventCallbacks(a);
         l->removeEventCallbacks(b);
       },
       {"a:9", "b:9", "c:9"},
       {"c"}},
      {"b removes itself, then a",
       [](EventListener* l, auto a, auto b, auto, auto) {
         // The same two removals in the other order. The second one happens when b is no longer
         // listed, yet it still has to shift the place of the pass.
         l->removeEventCallbacks(b);
         l->removeEventCallbacks(a);
       },
       {"a:9", "b:9", "c:9"},
       {"c"}},
      {"b listed twice removes itself once",
       [](EventListener* l, auto, auto b, auto, auto) { l->removeEventCallbacks(b); },
       {"a:9", "b:9", "b:9", "c:9"},
       {"a", "b", "c"},
       {0, 1, 1, 2}},
      {"b listed twice removes both listings",
       [](EventListener* l, auto, auto b, auto, auto) {
         // The list starts as a, b, b, c. Both listings are gone before the second is reached, so
         // b runs once. In the case above, one removal leaves a listing of b that still gets its
         // call.
         l->removeEventCallbacks(b);
         l->removeEventCallbacks(b);
       },
       {"a:9", "b:9", "c:9"},
       {"a", "c"},
       {0, 1, 1, 2}},
      {"b removes c and appends it again",
       [](EventListener* l, auto, auto, auto c, auto) {
         // The list holds the only reference to c, so removing it would destroy it before it could
         // be appended. The temporary reference bridges that gap.
         c->addReference();
         l->removeEventCallbacks(c);
         l->addEventCallbacks(c);
         c->removeReference();
       },
       {"a:9", "b:9", "c:9"},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    Held<EventListener> listener = make<EventListener>();
    EventCallbacks* callbacks[4] = {};
    // Limits the change to b's first call. Where b is listed twice and runs again, a second
    // removal would spoil the expected list.
    bool changed = false;
    auto change = [&](EventListener* l, Event*) {
      if (changed) return;
      changed = true;
      c.change(l, callbacks[0], callbacks[1], callbacks[2], callbacks[3]);
    };
    const char* names[4] = {"a", "b", "c", "d"};
    // Only b, at index 1, gets the action. The lambda captured the array by reference, so it sees
    // the pointers filled in here although it was written before the objects existed.
    for (int i = 0; i < 4; ++i)
      callbacks[i] =
          new RecordingCallbacks(journal, names[i], KEYBOARD, i == 1 ? RecordingCallbacks::Action(change) : nullptr);
    Held<EventCallbacks> d(callbacks[3]);
    for (int i : c.listing) listener->addEventCallbacks(callbacks[i]);
    // From here the list is the sole owner of a, b and c. A case where b removes itself therefore
    // gives up the list's reference while b's own call is still running. d stays with its Held.
    for (int i = 0; i < 3; ++i) callbacks[i]->removeReference();
    Delivery delivery(listener.get());
    delivery.keyPress();
    EXPECT_EQ(journal.take(), c.calls);
    Strings listAfter;
    // Only addresses are compared, because some of these callbacks may already have been destroyed
    // by the change and must not be dereferenced.
    for (unsigned i = 0; i < listener->getNumEventCallbacks(KEYBOARD); ++i)
      for (int n = 0; n < 4; ++n)
        if (listener->getEventCallbacks(KEYBOARD, i) == callbacks[n]) listAfter.push_back(names[n]);
    EXPECT_EQ(listAfter, c.listAfter);
  }
}

TEST(EventListenerThreads, CallbacksChangedFromAnotherThreadWhileEventsAreDeliveredStayConsistent) {
  Journal journal;
  Held<EventListener> listener = makeListener(journal, "fixed", {KEYBOARD});
  Delivery delivery(listener.get());
  std::atomic<bool> running{true};
  std::thread changer([&] {
    // Adds and removes a second callbacks object (and a list of another type) while the
    // render-side thread runs the keyboard list.
    while (running) {
      // Inserting at index 0 pushes the fixed callbacks from 0 to 1, and the removal pulls them
      // back. A pass that lost its place would run them twice or not at all.
      auto* extra = new RecordingCallbacks(journal, "extra", KEYBOARD);
      listener->addEventCallbacks(extra, 0);
      auto* mouse = new RecordingCallbacks(journal, "mouse", MOUSE);
      listener->addEventCallbacks(mouse);
      listener->removeEventCallbacks(extra);
      listener->removeEventCallbacks(mouse);
      // The thread keeps its own references until both removals are done, so the pointers it
      // passes to the listener stay valid.
      extra->removeReference();
      mouse->removeReference();
    }
  });
  for (int i = 0; i < 2000; ++i) delivery.keyPress();
  // Must come before join, since the changer loops until it sees this flag.
  running = false;
  changer.join();
  Strings entries = journal.take();
  // Exactly one entry per key press. How often the extra callbacks ran depends on timing, so
  // nothing is expected of them.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "fixed:9"), 2000);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "mouse:9"), 0);
  // The changer finishes its round before it looks at the flag again, so both of its objects have
  // been taken out by the time join returns.
  EXPECT_EQ(listener->getNumEventCallbacks(KEYBOARD), 1u);
  EXPECT_EQ(listener->getNumEventCallbacks(MOUSE), 0u);
}

// The delivering thread holds the keyboard list and asks for a list of another type, while the
// remover wants the keyboard list. If the remover held something that adding needs while it
// waited, neither thread could go on.
TEST(EventListenerThreads, RemovingAllCallbacksWhileACallbackAddsCallbacksOfItsListenerWaitsForNobody) {
  Journal journal;
  Held<EventListener> listener = make<EventListener>();
  std::mutex mutex;
  std::condition_variable condition;
  bool delivering = false;
  // While it runs, its list is locked: the remover on the other thread must get there then.
  auto addWhileRemoverWaits = [&](EventListener* notified, Event*) {
    {
      // The lock covers only the flag and is released before the sleep, because the remover needs
      // this mutex to wake up.
      std::lock_guard<std::mutex> lock(mutex);
      delivering = true;
    }
    condition.notify_all();
    // Gives the remover time to enter removeAllEventCallbacks while this call is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The listener has no mouse callbacks until now, so this addition goes beyond the list being
    // run.
    auto* added = new RecordingCallbacks(journal, "added", MOUSE);
    notified->addEventCallbacks(added);
    added->removeReference();
  };
  auto* adder = new RecordingCallbacks(journal, "adder", KEYBOARD, addWhileRemoverWaits);
  listener->addEventCallbacks(adder);
  adder->removeReference();

  // Threads stuck on each other would otherwise hang the whole test run. The Delivery is created
  // inside, so its shutdown falls under the time limit too.
  orvane::testing::runWithin(std::chrono::seconds(20), "delivery beside removeAllEventCallbacks", [&] {
    Delivery delivery(listener.get());
    std::thread remover([&] {
      std::unique_lock<std::mutex> lock(mutex);
      // The condition is checked before waiting, so a notification sent before this thread gets
      // here is not lost.
      condition.wait(lock, [&] { return delivering; });
      lock.unlock();
      listener->removeAllEventCallbacks();
    });
    delivery.keyPress();
    remover.join();
  });
  EXPECT_EQ(journal.take(), (Strings{"adder:9"}));
  // The mouse list is left unchecked: the added callbacks may arrive before or after the remover
  // empties that list.
  EXPECT_EQ(listener->getNumEventCallbacks(KEYBOARD), 0u);
}
