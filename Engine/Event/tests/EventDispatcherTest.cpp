// EventDispatcher: the delivery order of one update, stylus targets, subscriber changes, the lifecycle, posting from
// threads and delivery inside an explicit-mode world.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"

using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::engine::AudioManager;
using orvane::engine::Event;
using orvane::engine::EventCallbacks;
using orvane::engine::EventDispatcher;
using orvane::engine::EventListener;
using orvane::engine::KeyboardEvent;
using orvane::engine::MouseButtonEvent;
using orvane::engine::PickDetails;
using orvane::engine::Renderer;
using orvane::engine::StylusButtonEvent;
using orvane::engine::StylusMoveEvent;
using orvane::engine::StylusPickEvent;
using orvane::engine::WorldManager;
using orvane::testing::Held;
using orvane::testing::Journal;
using orvane::testing::make;
using orvane::testing::makeListener;
using orvane::testing::PickedObject;
using orvane::testing::RecordingCallbacks;
using orvane::testing::TestDispatcher;
using Strings = std::vector<std::string>;

namespace {

// Checks EventDispatcher by comparing a journal of deliveries with exact expected strings, and by
// counting references and live events. Recording listeners write entries such as "before1:9",
// their name and the event's type number, and take() returns the entries and empties the journal.
// Posts and subscriber changes are queued and take effect in update(), once the dispatcher is
// initialized. The fixture supplies a running dispatcher for the delivery tests, while the
// lifecycle, thread and world tests build their own.
const EventDispatcher::SubscriptionType BEFORE = EventDispatcher::SUBSCRIPTION_TYPE_BEFORE;
const EventDispatcher::SubscriptionType AFTER = EventDispatcher::SUBSCRIPTION_TYPE_AFTER;
// Touchpad is not in the list, and no test here posts a touchpad gesture.
const std::vector<EventCallbacks::Type> ALL_INPUT = {EventCallbacks::TYPE_MOUSE, EventCallbacks::TYPE_STYLUS,
                                                     EventCallbacks::TYPE_KEYBOARD};

/// A pick event over the given objects, in order (one reference for the caller).
StylusPickEvent* pickEvent(Event::Type type, const std::vector<const PickedObject*>& objects) {
  // Each pick() call yields pick details with a reference that this function has to drop.
  std::vector<PickDetails*> details;
  for (const PickedObject* object : objects) details.push_back(object->pick());
  auto* event = new StylusPickEvent(type, details);
  // The event took its own reference on each entry in its constructor, so it now keeps the details
  // alive. Dropping these before the event exists could free the details too early.
  for (PickDetails* d : details) d->removeReference();
  return event;
}

// The caller owns the one reference of the new event; post() takes it over.
StylusButtonEvent* stylusPress() { return new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_PRESSED, 0); }

/// A running dispatcher with two list-0 subscribers, one list-1 subscriber and two objects.
class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest()
      : before1(makeListener(journal, "before1", ALL_INPUT)),
        before2(makeListener(journal, "before2", ALL_INPUT)),
        after(makeListener(journal, "after", ALL_INPUT)),
        objectA(journal, "A"),
        objectB(journal, "B") {
    // The dispatcher must be running before the update() below, or the three additions would stay
    // queued.
    dispatcher.initialize();
    // The AFTER listener is added between the two BEFORE ones, so the order before1, before2,
    // after in the tests shows that the list decides first and the order of adding counts only
    // within a list.
    dispatcher.addSubscriber(before1.get(), BEFORE);
    dispatcher.addSubscriber(after.get(), AFTER);
    dispatcher.addSubscriber(before2.get(), BEFORE);
    // Applies the queued additions, so each test starts with its subscribers in place.
    dispatcher.update();
  }
  // Runs before the members are destroyed, so the dispatcher lets go of its subscribers while the
  // test's own references still exist.
  ~DispatcherTest() override { dispatcher.shutdown(); }

  // Declared first, so it is built before and destroyed after the listeners and objects that write
  // to it.
  Journal journal;
  TestDispatcher dispatcher;
  Held<EventListener> before1;
  Held<EventListener> before2;
  Held<EventListener> after;
  PickedObject objectA;
  PickedObject objectB;
};

}  // namespace

TEST_F(DispatcherTest, OneUpdateDeliversListZeroThenUnsubscribedTargetsThenListOne) {
  // The frame of a stylus press over A and B, then a key and a mouse press queued after it.
  dispatcher.post(new StylusMoveEvent(Vector3::ZERO, Quaternion::IDENTITY));
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA, &objectB}));
  dispatcher.post(stylusPress());
  dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 0x41));
  dispatcher.post(new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_PRESSED, 0));
  // Posting alone delivers nothing, even though subscribers are in place.
  EXPECT_TRUE(journal.take().empty());
  dispatcher.update();
  // Type numbers in the entries: 5 is the stylus move, 8 the intersect event, 3 the stylus press,
  // 9 the key press and 0 the mouse press.
  EXPECT_EQ(journal.take(), (Strings{// the move comes before the intersect event: no targets yet
                                     "before1:5", "before2:5", "after:5",
                                     // the intersect event reaches the subscribers only
                                     "before1:8", "before2:8", "after:8",
                                     // every later event of the update reaches the targets between the lists
                                     "before1:3", "before2:3", "A:3", "B:3", "after:3",  //
                                     "before1:9", "before2:9", "A:9", "B:9", "after:9",  //
                                     "before1:0", "before2:0", "A:0", "B:0", "after:0"}));
  // The targets are forgotten at the end of the update.
  dispatcher.post(stylusPress());
  dispatcher.update();
  EXPECT_EQ(journal.take(), (Strings{"before1:3", "before2:3", "after:3"}));
}

TEST_F(DispatcherTest, TargetsSkipSubscribersAndRepeatPerPickDetails) {
  // A subscribed listener that is also a picked object's listener hears each event once.
  objectB.component->setEventListener(before2.get());
  // A is picked twice, and B's listener is now the subscriber before2.
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA, &objectB, &objectA}));
  dispatcher.post(stylusPress());
  dispatcher.update();
  // The three picks name the listeners A, before2 and A. before2 is passed over as a target
  // because it is subscribed, while A is not merged and hears the press twice.
  EXPECT_EQ(journal.take(), (Strings{"before1:8", "before2:8", "after:8",  //
                                     "before1:3", "before2:3", "A:3", "A:3", "after:3"}));
}

TEST_F(DispatcherTest, EmptyIntersectLeavesStylusButtonsToTheSubscribers) {
  // An intersect event without pick details still reaches the subscribers, but it leaves no
  // targets for the press that follows.
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {}));
  dispatcher.post(stylusPress());
  dispatcher.update();
  EXPECT_EQ(journal.take(), (Strings{"before1:8", "before2:8", "after:8", "before1:3", "before2:3", "after:3"}));
}

TEST_F(DispatcherTest, EnterAndExitReachThePickedListenersThatAreNotSubscribed) {
  PickedObject withoutListener(journal, "none");
  // An object whose component has no listener must be passed over without disturbing the picks
  // after it.
  withoutListener.component->setEventListener(nullptr);
  objectB.component->setEventListener(after.get());
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_ENTERED, {&objectA, &withoutListener, &objectB}));
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_EXITED, {&objectA}));
  dispatcher.update();
  // Enter (6) and exit (7) go to the listeners of their own picks, between the two lists, without
  // a preceding intersect event. B's listener is the subscriber after, so it appears once, in its
  // place as a subscriber.
  EXPECT_EQ(journal.take(), (Strings{"before1:6", "before2:6", "A:6", "after:6",  //
                                     "before1:7", "before2:7", "A:7", "after:7"}));
}

TEST_F(DispatcherTest, ConsumptionStopsTheClimbToTheParentButNotTheOtherRecipients) {
  bool consume = false;
  Held<EventListener> parent = makeListener(journal, "parentOfA", ALL_INPUT);
  // The lambda reads consume by reference, so the test can switch the behaviour between two
  // updates without replacing the callbacks.
  objectA.listener->addEventCallbacks(
      new RecordingCallbacks(journal, "A-consumer", EventCallbacks::TYPE_STYLUS,
                             [&consume](EventListener*, Event* event) { event->setConsumed(consume); }));
  // Index 1 is the callbacks object just added, behind the recording one from makeListener. The
  // listener holds its own reference, so the one from new is dropped here.
  objectA.listener->getEventCallbacks(EventCallbacks::TYPE_STYLUS, 1)->removeReference();
  parent->addChildEventListener(objectA.listener.get());

  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA}));
  dispatcher.post(stylusPress());
  dispatcher.update();
  // The first round, with consume still false, is discarded; only the second is compared.
  journal.take();
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA}));
  dispatcher.post(stylusPress());
  // Setting this after the posts is early enough, because the callbacks run inside update().
  consume = true;
  dispatcher.update();
  // parentOfA is missing because A-consumer consumed the press. The subscriber after still hears
  // it, so consumption ends the climb from one listener and not the delivery to the rest.
  EXPECT_EQ(journal.take(), (Strings{"before1:8", "before2:8", "after:8",  //
                                     "before1:3", "before2:3", "A:3", "A-consumer:3", "after:3"}));
}

TEST_F(DispatcherTest, UnconsumedEventsClimbFromTargetsAndSubscribersAlike) {
  Held<EventListener> parent = makeListener(journal, "parent", ALL_INPUT);
  parent->addChildEventListener(objectA.listener.get());
  // A subscribed parent also hears what climbs from its children.
  after->addChildEventListener(before1.get());
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA}));
  dispatcher.post(stylusPress());
  dispatcher.update();
  // The listener after is both a subscriber and the parent of before1, so it appears twice per
  // event: once straight after before1 by climbing, and once at the end by its subscription. A's
  // press climbs to parent before the AFTER list is served.
  EXPECT_EQ(journal.take(), (Strings{"before1:8", "after:8", "before2:8", "after:8",  //
                                     "before1:3", "after:3", "before2:3", "A:3", "parent:3", "after:3"}));
}

TEST_F(DispatcherTest, PickedListenerDroppedByItsOwnCallbackSurvivesTheCall) {
  PickedObject object(journal, "C");
  auto* component = object.component.get();
  // Inserted at index 0, so this runs before the recording callbacks and drops the listener while
  // one of its callbacks is still to come.
  object.listener->addEventCallbacks(
      new RecordingCallbacks(journal, "C-drop", EventCallbacks::TYPE_STYLUS,
                             [component](EventListener*, Event*) { component->setEventListener(nullptr); }),
      0);
  object.listener->getEventCallbacks(EventCallbacks::TYPE_STYLUS, 0)->removeReference();
  // Only the component holds the listener now.
  EventListener* listener = object.listener.release();
  // release() hands over the pointer together with its reference, so that reference has to be
  // dropped by hand.
  listener->removeReference();
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_ENTERED, {&object}));
  dispatcher.update();
  // C:6 after C-drop:6 shows that the listener lived on to run its second callbacks, although the
  // component had already let go of it. Delivery therefore has to keep the listener alive until
  // its callbacks are done.
  EXPECT_EQ(journal.take(), (Strings{"before1:6", "before2:6", "C-drop:6", "C:6", "after:6"}));
  EXPECT_EQ(component->getEventListener(), nullptr);
}

TEST_F(DispatcherTest, SubscriberChangesTakeEffectInOrderWithTheEventsAroundThem) {
  Held<EventListener> late = makeListener(journal, "late", ALL_INPUT);
  // The codes only tell the posts apart in this test; the journal shows the type, 9, for each of
  // them.
  auto key = [this](unsigned code) { dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, code)); };
  dispatcher.removeSubscriber(before2.get(), BEFORE);
  key(1);
  dispatcher.addSubscriber(late.get(), AFTER);
  key(2);
  dispatcher.removeSubscriber(late.get(), AFTER);
  key(3);
  // One reference belongs to the test, one to the queued addition and one to the queued removal.
  EXPECT_EQ(late->getReferenceCount(), 3);  // the queued changes hold it
  dispatcher.update();
  // The first key finds before2 gone, the second also reaches late, and the third comes after late
  // was removed again. Applying the changes all at once, before or after the events, would give a
  // different journal.
  EXPECT_EQ(journal.take(),
            (Strings{"before1:9", "after:9", "before1:9", "after:9", "late:9", "before1:9", "after:9"}));
  // With both changes applied, only the test's own reference is left.
  EXPECT_EQ(late->getReferenceCount(), 1);

  // Removed subscribers are targets again, and removeAll unsubscribes everyone.
  dispatcher.removeAllSubscribers();
  objectA.component->setEventListener(before1.get());
  dispatcher.post(pickEvent(Event::TYPE_STYLUS_INTERSECTS, {&objectA}));
  key(4);
  dispatcher.update();
  // There is no entry of type 8 because no subscriber is left to hear the intersect event. The key
  // then reaches before1 as a target, which its earlier subscription would have prevented.
  EXPECT_EQ(journal.take(), (Strings{"before1:9"}));
  EXPECT_EQ(before1->getReferenceCount(), 2);  // the test and the component
}

TEST_F(DispatcherTest, EventsPostedByCallbacksArriveAtTheNextUpdate) {
  Held<EventListener> poster = make<EventListener>();
  TestDispatcher* target = &dispatcher;
  auto* repost =
      new RecordingCallbacks(journal, "poster", EventCallbacks::TYPE_KEYBOARD, [target](EventListener*, Event* event) {
        // Only a press is answered, and with a release. Without this check each release would
        // queue another one for the next update, without end.
        if (event->getType() == Event::TYPE_KEY_PRESSED) target->post(new KeyboardEvent(Event::TYPE_KEY_RELEASED, 7));
      });
  poster->addEventCallbacks(repost);
  // The listener keeps its own reference to the callbacks, so the one from new can go.
  repost->removeReference();
  dispatcher.addSubscriber(poster.get(), BEFORE);
  dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 7));
  dispatcher.update();
  // The release posted during this update is not in the journal yet; it comes as type 10 after the
  // next one.
  EXPECT_EQ(journal.take(), (Strings{"before1:9", "before2:9", "poster:9", "after:9"}));
  dispatcher.update();
  EXPECT_EQ(journal.take(), (Strings{"before1:10", "before2:10", "poster:10", "after:10"}));
}

namespace {

/// Counts how many of its kind are alive.
class CountedEvent : public Event {
 public:
  // Takes the key press type so that keyboard callbacks receive it, though it is no KeyboardEvent.
  // It must not be sent to callbacks that cast by type, as Counter does.
  explicit CountedEvent(std::atomic<int>& alive)
      : Event(TYPE_KEY_PRESSED, EventCallbacks::TYPE_KEYBOARD), m_alive(alive) {
    ++m_alive;
  }
  ~CountedEvent() override { --m_alive; }

 private:
  // The counter has to outlive each event, so the tests declare it before the dispatcher that may
  // still hold some.
  std::atomic<int>& m_alive;
};

constexpr unsigned PRODUCERS = 4;
// With 4 producers the key codes run from 0 to 19999, each used once.
constexpr unsigned EVENTS_PER_PRODUCER = 5000;

/// Counts each key code it receives and checks that each producer's codes arrive in order.
class Counter : public EventCallbacks {
 public:
  // Stores references to the test's variables, which must outlive these callbacks.
  Counter(std::vector<int>& received, std::vector<int>& last, bool& inOrder)
      : EventCallbacks(TYPE_KEYBOARD), m_received(received), m_last(last), m_inOrder(inOrder) {}

 protected:
  // Writes without a lock, which works because the test never lets two threads run update() at the
  // same time.
  void handleEvent(EventListener*, Event* event) override {
    unsigned code = static_cast<KeyboardEvent*>(event)->getKeyCode();
    ++m_received[code];
    // Code 12345, for example, is producer 2 and sequence 2345.
    int producer = static_cast<int>(code / EVENTS_PER_PRODUCER);
    int sequence = static_cast<int>(code % EVENTS_PER_PRODUCER);
    // The last values start at -1, so sequence 0 passes. A repeated number fails as well as a
    // lower one; a gap passes here and shows up in the received counts instead.
    if (sequence <= m_last[producer]) m_inOrder = false;
    m_last[producer] = sequence;
  }

 private:
  std::vector<int>& m_received;
  std::vector<int>& m_last;
  bool& m_inOrder;
};

}  // namespace

TEST(EventDispatcherLifecycle, EventsPostedBeforeInitializeArriveAtTheFirstUpdateAfterIt) {
  Journal journal;
  Held<EventListener> listener = makeListener(journal, "l", ALL_INPUT);
  TestDispatcher dispatcher;
  EXPECT_FALSE(dispatcher.isRunning());
  // Both the subscription and the event are queued before the dispatcher runs.
  dispatcher.addSubscriber(listener.get(), BEFORE);
  dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 1));
  // An update before initialize() delivers nothing and keeps the queue, as the delivery further
  // down shows.
  dispatcher.update();
  EXPECT_TRUE(journal.take().empty());
  dispatcher.initialize();
  EXPECT_TRUE(dispatcher.isRunning());
  dispatcher.update();
  // The event reaches the listener, so the earlier subscription was kept too and applied ahead of
  // it.
  EXPECT_EQ(journal.take(), (Strings{"l:9"}));
  dispatcher.shutdown();
}

TEST(EventDispatcherLifecycle, ShutdownDropsWhatIsQueuedAndNothingPostedLaterIsDelivered) {
  Journal journal;
  std::atomic<int> alive{0};
  Held<EventListener> listener = makeListener(journal, "l", ALL_INPUT);
  {
    // The inner scope destroys the dispatcher before the final checks.
    TestDispatcher dispatcher;
    dispatcher.initialize();
    dispatcher.addSubscriber(listener.get(), BEFORE);
    dispatcher.update();
    // One reference is the test's and one the subscriber list's.
    EXPECT_EQ(listener->getReferenceCount(), 2);
    dispatcher.post(new CountedEvent(alive));
    dispatcher.shutdown();
    EXPECT_FALSE(dispatcher.isRunning());
    EXPECT_EQ(alive, 0);                          // dropped without delivery
    EXPECT_EQ(listener->getReferenceCount(), 1);  // the subscriber lists are gone

    // A dispatcher that was shut down still accepts posts and subscriber changes, but update() no
    // longer handles them. The event stays alive and the queued addition holds the second
    // reference on the listener.
    dispatcher.post(new CountedEvent(alive));
    dispatcher.addSubscriber(listener.get(), BEFORE);
    dispatcher.update();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(listener->getReferenceCount(), 2);
  }
  // Destruction releases what was posted after the shutdown.
  EXPECT_EQ(alive, 0);
  // The queued addition was released as well, without ever being applied.
  EXPECT_EQ(listener->getReferenceCount(), 1);
  EXPECT_TRUE(journal.take().empty());
}

TEST(EventDispatcherLifecycle, ShutdownFromACallbackEndsDeliveryAndFreesTheEventAfterIt) {
  Journal journal;
  std::atomic<int> alive{0};
  TestDispatcher dispatcher;
  bool stopped = false;
  Held<EventListener> stopper = makeListener(journal, "stopper", ALL_INPUT, [&](EventListener*, Event* event) {
    // Keeps the shutdown to a single call, should another event reach this listener.
    if (stopped) return;
    stopped = true;
    dispatcher.shutdown();
    // The event being delivered is still whole after the shutdown dropped its queue.
    journal.add("after shutdown:" + std::to_string(event->getType()));
  });
  Held<EventListener> later = makeListener(journal, "later", ALL_INPUT);
  dispatcher.initialize();
  dispatcher.addSubscriber(stopper.get(), BEFORE);
  dispatcher.addSubscriber(later.get(), AFTER);
  dispatcher.update();
  // Two events are needed: the first is being delivered when the shutdown comes, the second is
  // still queued.
  dispatcher.post(new CountedEvent(alive));
  dispatcher.post(new CountedEvent(alive));

  dispatcher.update();
  // later has no entry, so a shutdown inside a callback also ends the delivery of the current
  // event to the recipients after it.
  EXPECT_EQ(journal.take(), (Strings{"stopper:9", "after shutdown:9"}));
  EXPECT_EQ(alive, 0) << "the delivered event goes after its delivery, the queued one unrun";
  EXPECT_FALSE(dispatcher.isRunning());
  dispatcher.update();
  EXPECT_TRUE(journal.take().empty());
}

TEST(EventDispatcherThreads, FourPostingThreadsAndAnUpdatingThreadDeliverEveryEventOnceInPostingOrder) {
  // One counter per key code, 20000 in all.
  std::vector<int> received(PRODUCERS * EVENTS_PER_PRODUCER, 0);
  std::vector<int> lastSequence(PRODUCERS, -1);
  bool inOrder = true;
  Held<EventListener> listener = make<EventListener>();
  auto* callbacks = new Counter(received, lastSequence, inOrder);
  listener->addEventCallbacks(callbacks);
  callbacks->removeReference();

  TestDispatcher dispatcher;
  dispatcher.initialize();
  dispatcher.addSubscriber(listener.get(), AFTER);
  std::atomic<bool> producing{true};
  std::atomic<unsigned> updates{0};
  // Updates run alongside the posts, so queueing and delivery overlap.
  std::thread updater([&] {
    while (producing) {
      dispatcher.update();
      ++updates;
    }
  });
  std::vector<std::thread> producers;
  for (unsigned p = 0; p < PRODUCERS; ++p)
    producers.emplace_back([&dispatcher, p] {
      for (unsigned i = 0; i < EVENTS_PER_PRODUCER; ++i)
        dispatcher.post(new KeyboardEvent(Event::TYPE_KEY_PRESSED, p * EVENTS_PER_PRODUCER + i));
    });
  for (auto& producer : producers) producer.join();
  // Cleared only after the producers have finished, so the updater keeps running for as long as
  // events are being posted.
  producing = false;
  // After this join the test thread is the only one left, so it may call update() and read the
  // plain vectors and the flag without a lock.
  updater.join();
  // Collects what was posted after the updater's last pass.
  dispatcher.update();
  dispatcher.shutdown();

  // ASSERT stops at the first wrong count instead of reporting up to 20000 failures.
  for (unsigned i = 0; i < received.size(); ++i) ASSERT_EQ(received[i], 1) << "event " << i;
  EXPECT_TRUE(inOrder);
  // Confirms that the updater thread finished at least one pass.
  EXPECT_GT(updates.load(), 0u);
}

TEST(EventDispatcherWorld, ExplicitFramesDeliverOnTheCallersThreadAndShutdownEndsDelivery) {
  Journal journal;
  std::vector<std::thread::id> threads;
  Held<EventListener> listener = makeListener(
      journal, "l", ALL_INPUT, [&threads](EventListener*, Event*) { threads.push_back(std::this_thread::get_id()); });
  auto world = std::make_unique<WorldManager>("EventDispatcherWorld", Renderer::RENDER_IMPL_NULL, false,
                                              AudioManager::IMPLEMENTATION_NONE);
  EventDispatcher* dispatcher = world->getEventDispatcher();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_TRUE(dispatcher->isRunning());
  dispatcher->addSubscriber(listener.get(), BEFORE);
  auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, 0x20);
  dispatcher->postEvent(event);
  // postEvent() leaves the caller's reference in place, unlike the post() used in the other tests,
  // so it is dropped here.
  event->removeReference();
  world->executeFrame();
  // The second frame shows that the event is not delivered again.
  world->executeFrame();
  EXPECT_EQ(journal.take(), (Strings{"l:9"}));
  // A single entry with this thread's id proves both one delivery and the thread it ran on.
  EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));

  world->shutdown();
  // The subscription is released by the shutdown itself, before the world is destroyed.
  EXPECT_EQ(listener->getReferenceCount(), 1);
  world.reset();
  EXPECT_TRUE(journal.take().empty());
}

TEST_F(DispatcherTest, AnEventIsDeliveredOncePerPostAcrossUpdatesAndDispatchers) {
  // The test keeps its own reference throughout, so the same object can be posted again after each
  // delivery.
  auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, 0x41);
  // Posted twice before one update, then once in each of two later updates.
  dispatcher.postEvent(event);
  dispatcher.postEvent(event);
  dispatcher.update();
  // Two posts of one event give two full rounds through the lists, not one merged delivery.
  EXPECT_EQ(journal.take(), (Strings{"before1:9", "before2:9", "after:9", "before1:9", "before2:9", "after:9"}));
  for (int frame = 0; frame < 2; ++frame) {
    dispatcher.postEvent(event);
    dispatcher.update();
    EXPECT_EQ(journal.take(), (Strings{"before1:9", "before2:9", "after:9"}));
  }
  // A second dispatcher, in a queue of its own beside the first one's.
  TestDispatcher other;
  Held<EventListener> otherListener(makeListener(journal, "other", ALL_INPUT));
  other.initialize();
  other.addSubscriber(otherListener.get(), BEFORE);
  other.postEvent(event);
  dispatcher.postEvent(event);
  other.update();
  // Updating one dispatcher leaves the copy queued in the other alone; that one is delivered by
  // its own update below.
  EXPECT_EQ(journal.take(), Strings{"other:9"});
  dispatcher.update();
  EXPECT_EQ(journal.take(), (Strings{"before1:9", "before2:9", "after:9"}));
  // Queued but never delivered: the queues' references go with the shutdowns.
  const int references = event->getReferenceCount();
  other.postEvent(event);
  dispatcher.postEvent(event);
  // Each queue holds one reference, and each shutdown below gives back exactly its own.
  EXPECT_EQ(event->getReferenceCount(), references + 2);
  other.shutdown();
  EXPECT_EQ(event->getReferenceCount(), references + 1);
  dispatcher.shutdown();
  EXPECT_EQ(event->getReferenceCount(), references);
  EXPECT_TRUE(journal.take().empty());
  event->removeReference();
}
