// Typed callbacks: each family's handleEvent calls the operation of the event's type and ignores every other type;
// listeners hand each event only to the callbacks of its callbacks type, registered types included.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Engine/Collision/MotionConstraint.h"
#include "Engine/Event/CollisionEvent.h"
#include "Engine/Event/CollisionEventCallbacks.h"
#include "Engine/Event/ConstraintEvent.h"
#include "Engine/Event/ConstraintEventCallbacks.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/KeyboardEventCallbacks.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseEventCallbacks.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusEventCallbacks.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Event/TouchpadEvent.h"
#include "Engine/Event/TouchpadEventCallbacks.h"
#include "Engine/Event/tests/EventTestDoubles.h"

using namespace orvane::engine;  // NOLINT: every event kind and callbacks family
using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::testing::Held;
using orvane::testing::Journal;
using orvane::testing::make;
using orvane::testing::RecordingCallbacks;
using orvane::testing::TestDispatcher;
using Strings = std::vector<std::string>;

namespace {

/// "family.operation:type" of each typed call.
Journal g_journal;

// The number is the event's own type, not the one expected for the operation. An entry such as
// "mouse.move:2" therefore shows both which operation ran and which type brought it there.
void record(const char* family, const char* operation, Event* event) {
  g_journal.add(std::string(family) + "." + operation + ":" + std::to_string(event->getType()));
}

// One override per typed operation, each recording its name.
#define RECORD(family, operation, EventClass) \
  void operation(EventListener*, EventClass* event) override { record(family, #operation, event); }

// The using-declaration makes handleEvent public in this class, so handle can call it once it has
// cast the pointer to this type. The operations stay protected and are reached only through
// handleEvent.
class RecordingMouse : public MouseEventCallbacks {
 public:
  using MouseEventCallbacks::handleEvent;

 protected:
  // The macro adds override, so a wrong event class or a misspelt operation fails to compile
  // instead of leaving a base operation silently unrecorded.
  RECORD("mouse", move, MouseMoveEvent)
  RECORD("mouse", buttonPress, MouseButtonEvent)
  RECORD("mouse", buttonRelease, MouseButtonEvent)
};

// Its six operations take three event classes, and makeEvent must build the matching one for types
// 3 to 8.
class RecordingStylus : public StylusEventCallbacks {
 public:
  using StylusEventCallbacks::handleEvent;

 protected:
  RECORD("stylus", move, StylusMoveEvent)
  RECORD("stylus", buttonPress, StylusButtonEvent)
  RECORD("stylus", buttonRelease, StylusButtonEvent)
  RECORD("stylus", enter, StylusPickEvent)
  RECORD("stylus", exit, StylusPickEvent)
  RECORD("stylus", intersect, StylusPickEvent)
};

class RecordingKeyboard : public KeyboardEventCallbacks {
 public:
  using KeyboardEventCallbacks::handleEvent;

 protected:
  RECORD("keyboard", keyPress, KeyboardEvent)
  RECORD("keyboard", keyRelease, KeyboardEvent)
  RECORD("keyboard", character, KeyboardEvent)
};

class RecordingTouchpad : public TouchpadEventCallbacks {
 public:
  using TouchpadEventCallbacks::handleEvent;

 protected:
  RECORD("touchpad", rotateClockwise, TouchpadEvent)
  RECORD("touchpad", rotateCounterClockwise, TouchpadEvent)
  RECORD("touchpad", scrollHorizontal, TouchpadEvent)
  RECORD("touchpad", scrollVertical, TouchpadEvent)
  RECORD("touchpad", swipeLeft, TouchpadEvent)
  RECORD("touchpad", swipeRight, TouchpadEvent)
  RECORD("touchpad", zoomIn, TouchpadEvent)
  RECORD("touchpad", zoomOut, TouchpadEvent)
};

class RecordingCollision : public CollisionEventCallbacks {
 public:
  using CollisionEventCallbacks::handleEvent;

 protected:
  RECORD("collision", contactPointAdded, CollisionEvent)
  RECORD("collision", contactPointRemoved, CollisionEvent)
  RECORD("collision", contactPointConfirmed, CollisionEvent)
};

// Unlike the other families it needs no using-declaration: handleEvent is already public in the
// base. The overrides are public too, because one test calls constraintDestroyed directly.
class RecordingConstraint : public ConstraintEventCallbacks {
 public:
  RECORD("constraint", constraintActivated, ConstraintEvent)
  RECORD("constraint", constraintDestroyed, ConstraintEvent)
};

#undef RECORD

/// Calls the family's handleEvent as a listener would.
void handle(EventCallbacks* callbacks, EventListener* listener, Event* event) {
  // The casts are unchecked, so callbacks must be the recording class of its family. A
  // RecordingCallbacks object made with TYPE_MOUSE would be cast to an unrelated class, which is
  // undefined behaviour.
  switch (callbacks->getType()) {
    case EventCallbacks::TYPE_MOUSE:
      return static_cast<RecordingMouse*>(callbacks)->handleEvent(listener, event);
    case EventCallbacks::TYPE_STYLUS:
      return static_cast<RecordingStylus*>(callbacks)->handleEvent(listener, event);
    case EventCallbacks::TYPE_KEYBOARD:
      return static_cast<RecordingKeyboard*>(callbacks)->handleEvent(listener, event);
    case EventCallbacks::TYPE_TOUCHPAD:
      return static_cast<RecordingTouchpad*>(callbacks)->handleEvent(listener, event);
    case EventCallbacks::TYPE_COLLISION:
      return static_cast<RecordingCollision*>(callbacks)->handleEvent(listener, event);
    // Takes whatever the cases above leave, so any callbacks type without its own case is treated
    // as a constraint family.
    default:
      return static_cast<RecordingConstraint*>(callbacks)->handleEvent(listener, event);
  }
}

/// The operation each built-in event type reaches.
const std::map<int, std::string> OPERATIONS = {
    {0, "mouse.buttonPress"},
    {1, "mouse.buttonRelease"},
    {2, "mouse.move"},
    {3, "stylus.buttonPress"},
    {4, "stylus.buttonRelease"},
    {5, "stylus.move"},
    {6, "stylus.enter"},
    {7, "stylus.exit"},
    {8, "stylus.intersect"},
    {9, "keyboard.keyPress"},
    {10, "keyboard.keyRelease"},
    {11, "keyboard.character"},
    {12, "touchpad.rotateClockwise"},
    {13, "touchpad.rotateCounterClockwise"},
    {14, "touchpad.scrollHorizontal"},
    {15, "touchpad.scrollVertical"},
    {16, "touchpad.swipeLeft"},
    {17, "touchpad.swipeRight"},
    {18, "touchpad.zoomIn"},
    {19, "touchpad.zoomOut"},
    {20, "collision.contactPointAdded"},
    {21, "collision.contactPointRemoved"},
    {22, "collision.contactPointConfirmed"},
    {23, "constraint.constraintActivated"},
    {24, "constraint.constraintDestroyed"},
};

/// The engine's event of that built-in type (one reference for the caller).
Event* makeEvent(int value, MotionConstraint& constraint) {
  // The tests below depend on their ascending order, since each one gives only an upper bound.
  // Value 4 fails "<= 1" and "== 2" and stops at "<= 4" as a stylus button event; value 23 falls
  // through to the constraint event.
  auto type = static_cast<Event::Type>(value);
  // A contact between no components is enough here, as the tests look only at which operation is
  // called.
  CollisionComponent::ContactPoint contact(nullptr, 0, 0, nullptr, 0, 0, Vector3::ZERO, Vector3::UNIT_Y, 0, 0, 0);
  if (value <= 1) return new MouseButtonEvent(type, 0);
  if (value == 2) return new MouseMoveEvent(Vector3(1, 2, 0));
  if (value <= 4) return new StylusButtonEvent(type, 1);
  if (value == 5) return new StylusMoveEvent(Vector3::ZERO, Quaternion::IDENTITY);
  // Enter, exit and intersect events are built without pick details, so an operation that receives
  // one here must not read them.
  if (value <= 8) return new StylusPickEvent(type, nullptr);
  if (value <= 11) return new KeyboardEvent(type, 0x41);
  if (value <= 19) return new TouchpadEvent(type, 120);
  if (value <= 22) return new CollisionEvent(type, contact);
  return new ConstraintEvent(type, constraint);
}

/// A listener subscribed to a running dispatcher, with one recording object of every family.
class TypedCallbacksTest : public ::testing::Test {
 protected:
  TypedCallbacksTest() : listener(make<EventListener>()) {
    // The listener takes its own reference on each callbacks object, so dropping the creation
    // reference leaves the listener as the only owner.
    for (EventCallbacks* callbacks :
         std::vector<EventCallbacks*>{new RecordingMouse, new RecordingStylus, new RecordingKeyboard,
                                      new RecordingTouchpad, new RecordingCollision, new RecordingConstraint}) {
      listener->addEventCallbacks(callbacks);
      callbacks->removeReference();
    }
    dispatcher.initialize();
    dispatcher.addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    // One update runs before a test posts anything, and the shared journal is then emptied. The
    // first deliver therefore returns only what its own event caused, not leftovers of setup or of
    // an earlier test.
    dispatcher.update();
    g_journal.take();
  }
  // Runs before the members are destroyed, so the dispatcher shuts down while its subscriber still
  // exists.
  ~TypedCallbacksTest() override { dispatcher.shutdown(); }

  // Takes over the caller's reference: post drops it, so the event must not be used afterwards.
  // The update dispatches on this thread, and take empties the journal, which keeps the result of
  // one call out of the next.
  Strings deliver(Event* event) {
    dispatcher.post(event);
    dispatcher.update();
    return g_journal.take();
  }

  // Members are destroyed in reverse order: the dispatcher first, then the listener, and last the
  // constraint that posted events may refer to.
  Held<MotionConstraint> constraint = make<orvane::testing::StandInConstraint>();
  Held<EventListener> listener;
  TestDispatcher dispatcher;
};

}  // namespace

// The whole list is compared, so a second operation or a missing one fails as surely as a wrong
// one. Type 9 becomes a KeyboardEvent and must give exactly "keyboard.keyPress:9".
TEST_F(TypedCallbacksTest, EachBuiltInTypeReachesExactlyItsOperation) {
  for (const auto& [type, operation] : OPERATIONS)
    EXPECT_EQ(deliver(makeEvent(type, *constraint)), (Strings{operation + ":" + std::to_string(type)}));
}

TEST(TypedCallbacks, EachFamilyIgnoresTypesOutsideItsOwn) {
  // Every type value of another family, and unassigned or registered values, handed to each
  // family directly (a listener would never give it one: it selects by callbacks type).
  struct Family {
    // A raw pointer that carries the creation reference; the loop below drops it when the family
    // is done.
    EventCallbacks* callbacks;
    std::vector<int> own;
  };
  const std::vector<Family> families = {
      {new RecordingMouse, {0, 1, 2}},        {new RecordingStylus, {3, 4, 5, 6, 7, 8}},
      {new RecordingKeyboard, {9, 10, 11}},   {new RecordingTouchpad, {12, 13, 14, 15, 16, 17, 18, 19}},
      {new RecordingCollision, {20, 21, 22}}, {new RecordingConstraint, {23, 24}},
  };
  Held<EventListener> listener = make<EventListener>();
  g_journal.take();
  for (const Family& family : families) {
    // The range runs past 24, the highest built-in type in OPERATIONS, so 25 to 30 stand for
    // values that no family knows. The mouse family skips its own 0, 1 and 2 and is given the
    // other 28.
    for (int type = 0; type <= 30; ++type) {
      if (std::find(family.own.begin(), family.own.end(), type) != family.own.end()) continue;
      // The event carries the family's own callbacks type, so that cannot be the reason it is
      // ignored: only the event type differs. It is also a plain Event, with none of the members a
      // typed operation would read.
      Held<Event> event = make<Event>(static_cast<Event::Type>(type), family.callbacks->getType());
      handle(family.callbacks, listener.get(), event.get());
      EXPECT_TRUE(g_journal.take().empty()) << "family " << family.callbacks->getType() << " type " << type;
    }
    family.callbacks->removeReference();
  }
}

TEST_F(TypedCallbacksTest, TheTypedOperationsGetTheConcreteEvent) {
  class KeyCodes : public KeyboardEventCallbacks {
   public:
    std::vector<unsigned> codes;

   protected:
    // Only the release operation is overridden. The key code is read without a cast, which shows
    // that the base passes the concrete class.
    void keyRelease(EventListener*, KeyboardEvent* event) override { codes.push_back(event->getKeyCode()); }
  };
  // The test keeps its own reference, so codes can still be read after the delivery whatever the
  // listener does with its reference.
  Held<KeyCodes> keys = make<KeyCodes>();
  listener->addEventCallbacks(keys.get());
  // The fixture's RecordingKeyboard hears this event as well. The take inside deliver removes its
  // entry, so the last check of this test sees only the two direct calls.
  deliver(new KeyboardEvent(Event::TYPE_KEY_RELEASED, 0x70));
  EXPECT_EQ(keys->codes, (std::vector<unsigned>{0x70}));

  // The constraint family's operations are public and may be called directly.
  Held<RecordingConstraint> direct = make<RecordingConstraint>();
  Held<ConstraintEvent> event = make<ConstraintEvent>(Event::TYPE_CONSTRAINT_ACTIVATED, *constraint);
  direct->handleEvent(listener.get(), event.get());
  // The event is of the activated type but goes straight to the destroyed operation. The expected
  // entry ends in 23, not 24, because a direct call bypasses the choice by type.
  direct->constraintDestroyed(listener.get(), event.get());
  EXPECT_EQ(g_journal.take(), (Strings{"constraint.constraintActivated:23", "constraint.constraintDestroyed:23"}));
}

TEST_F(TypedCallbacksTest, RegisteredTypesReachOnlyCallbacksOfTheirRegisteredCallbacksType) {
  // Callbacks types and event types are registered separately, and the event below needs both: one
  // selects the callbacks object, the other is what it records.
  const EventCallbacks::Type customCallbacks = EventCallbacks::registerType();
  const Event::Type customEvent = Event::registerType();
  Journal journal;
  auto* custom = new RecordingCallbacks(journal, "custom", customCallbacks);
  listener->addEventCallbacks(custom);
  custom->removeReference();
  EXPECT_TRUE(deliver(new Event(customEvent, customCallbacks)).empty());  // no typed family hears it
  EXPECT_EQ(journal.take(), (Strings{"custom:" + std::to_string(customEvent)}));
  // The result of deliver is ignored, since the fixture's keyboard family does record this event.
  // What matters is that the custom callbacks stay silent on a built-in type.
  deliver(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 1));
  EXPECT_TRUE(journal.take().empty());
}
