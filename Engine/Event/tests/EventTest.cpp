// Event and the event kinds: attributes, the type and callbacks type each kind fixes, its data, and what it keeps
// alive.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/MotionConstraint.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/CollisionEvent.h"
#include "Engine/Event/ConstraintEvent.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Event/TouchpadEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"

using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::engine::CollisionComponent;
using orvane::engine::CollisionEvent;
using orvane::engine::ConstraintEvent;
using orvane::engine::Event;
using orvane::engine::EventCallbacks;
using orvane::engine::KeyboardEvent;
using orvane::engine::MotionConstraint;
using orvane::engine::MouseButtonEvent;
using orvane::engine::MouseMoveEvent;
using orvane::engine::PickDetails;
using orvane::engine::StylusButtonEvent;
using orvane::engine::StylusMoveEvent;
using orvane::engine::StylusPickEvent;
using orvane::engine::TouchpadEvent;
using orvane::testing::Held;
using orvane::testing::make;

namespace {

/// Counts its destruction, so a test sees when the last reference went.
class CountedConstraint : public orvane::testing::StandInConstraint {
 public:
  // Stores a reference to the caller's counter, so the counter has to outlive the constraint.
  explicit CountedConstraint(int& destroyed) : m_destroyed(destroyed) {}
  ~CountedConstraint() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

}  // namespace

TEST(Event, AttributesKeepTheFirstValueAndGiveNullForAbsentNames) {
  Held<Event> event = make<Event>(Event::TYPE_KEY_PRESSED, EventCallbacks::TYPE_KEYBOARD);
  int first = 1;
  int second = 2;
  EXPECT_EQ(event->getAttribute("value"), nullptr);
  // The event keeps the address it is given, not a copy of the value, so the checks compare
  // pointers.
  event->setAttribute("value", &first);
  // A name that is already set keeps its pointer, and this second call is ignored without an
  // error.
  event->setAttribute("value", &second);
  event->setAttribute("other", &second);
  EXPECT_EQ(event->getAttribute("value"), &first);
  EXPECT_EQ(event->getAttribute("other"), &second);
  // Names are compared whole, so a mere prefix of a stored name finds nothing.
  EXPECT_EQ(event->getAttribute("valu"), nullptr);
  // Clearing also lifts the rule that the first value stays: the same name then accepts a pointer
  // to second.
  event->clearAttributes();
  EXPECT_EQ(event->getAttribute("value"), nullptr);
  event->setAttribute("value", &second);
  EXPECT_EQ(event->getAttribute("value"), &second);
}

TEST(Event, ConstructionFixesTheTypesAndStartsUnconsumed) {
  // Both numbers lie past the values where registerType starts counting, 28 and 8. The constructor
  // takes them as they are, which is what kinds registered at run time depend on.
  Held<Event> event = make<Event>(static_cast<Event::Type>(1000), static_cast<EventCallbacks::Type>(99));
  EXPECT_EQ(event->getType(), 1000);
  EXPECT_EQ(event->getCallbacksType(), 99);
  EXPECT_FALSE(event->isConsumed());
  event->setConsumed(true);
  EXPECT_TRUE(event->isConsumed());
  // The flag can be taken back; consuming an event is not final.
  event->setConsumed(false);
  EXPECT_FALSE(event->isConsumed());
}

TEST(EventKinds, EachKindFixesItsCallbacksTypeAndTakesOrFixesItsType) {
  // Both expected numbers are plain integers, so the table pins the enumerators' values and not
  // just their names. Renumbering an enum would fail here.
  struct Case {
    Event* event;
    int type;
    int callbacksType;
  };
  // The two move events take no type argument and fix their own, 2 and 5. The others pass on the
  // type they are given, while the callbacks type always follows from the class.
  std::vector<Case> cases = {
      {new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_RELEASED, 1), 1, 0},
      {new MouseMoveEvent(Vector3(1, 2, 3)), 2, 0},
      {new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_PRESSED, 2), 3, 1},
      {new StylusMoveEvent(Vector3::ZERO, Quaternion::IDENTITY), 5, 1},
      {new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, nullptr), 8, 1},
      {new KeyboardEvent(Event::TYPE_KEY_RELEASED, 0x41), 10, 2},
      {new TouchpadEvent(Event::TYPE_TOUCHPAD_ZOOM_OUT, -120), 19, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.event->getType(), c.type);
    EXPECT_EQ(c.event->getCallbacksType(), c.callbacksType) << "event type " << c.type;
    EXPECT_FALSE(c.event->isConsumed());
    // The table holds plain pointers, so each event's creation reference is given up here, once
    // its checks are done.
    c.event->removeReference();
  }
}

TEST(EventKinds, CarryTheirData) {
  Held<MouseButtonEvent> button = make<MouseButtonEvent>(Event::TYPE_MOUSE_BUTTON_PRESSED, 2u);
  EXPECT_EQ(button->getButtonId(), 2u);
  Held<MouseMoveEvent> move = make<MouseMoveEvent>(Vector3(10, 20, -120));
  EXPECT_EQ(move->getPosition(), Vector3(10, 20, -120));
  Held<StylusButtonEvent> stylusButton = make<StylusButtonEvent>(Event::TYPE_STYLUS_BUTTON_RELEASED, 1u);
  EXPECT_EQ(stylusButton->getButtonId(), 1u);
  // Four components of 0.5 give length 1, since 4 times 0.25 is 1. The exact comparison therefore
  // holds whether or not the orientation is normalized on the way.
  const Quaternion orientation(0.5f, 0.5f, 0.5f, 0.5f);
  Held<StylusMoveEvent> stylusMove = make<StylusMoveEvent>(Vector3(0.1f, 0.2f, 0.3f), orientation);
  EXPECT_EQ(stylusMove->getPosition(), Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(stylusMove->getOrientation(), orientation);
  Held<KeyboardEvent> key = make<KeyboardEvent>(Event::TYPE_KEY_PRESSED, 0x1Bu);
  EXPECT_EQ(key->getKeyCode(), 0x1Bu);
  // The value is a signed amount: 240 here, and -120 for the zoom event in the table above.
  Held<TouchpadEvent> touchpad = make<TouchpadEvent>(Event::TYPE_TOUCHPAD_SCROLL_VERTICAL, 240);
  EXPECT_EQ(touchpad->getData(), 240);
}

TEST(StylusPickEvent, HoldsItsPickDetailsInOrderForItsWholeLife) {
  Held<CollisionComponent> component = make<CollisionComponent>("picked");
  // Read rather than assumed, so the later checks measure only what the pick details and the event
  // add.
  const int componentReferences = component->getReferenceCount();
  // Every number differs between the two entries, so a swapped order would show in the distance
  // and in the id.
  std::vector<PickDetails*> details = {new PickDetails(nullptr, 1.0f, component.get(), 3, 4),
                                       new PickDetails(nullptr, 2.0f, component.get(), 5, 6)};
  // Each PickDetails holds its own reference to the component it hit.
  EXPECT_EQ(component->getReferenceCount(), componentReferences + 2);
  auto* event = new StylusPickEvent(Event::TYPE_STYLUS_ENTERED, details);
  // The event adds one reference per entry to that of the producer.
  for (PickDetails* d : details) EXPECT_EQ(d->getReferenceCount(), 2);
  // The producer drops its references; the event keeps the details (and so the component) alive.
  details[0]->removeReference();
  details[1]->removeReference();
  ASSERT_EQ(event->getNumPickDetails(), 2u);
  EXPECT_EQ(event->getPickDetails(0)->getDistance(), 1.0f);
  EXPECT_EQ(event->getPickDetails(1)->getVbId(), 5u);
  EXPECT_EQ(event->getPickDetails(1)->getCollisionComponent(), component.get());
  // One past the last entry gives null instead of reading outside the list.
  EXPECT_EQ(event->getPickDetails(2), nullptr);
  EXPECT_EQ(component->getReferenceCount(), componentReferences + 2);
  // Destruction passes down the chain: the event releases its details, these were their last
  // references, and each of them releases the component.
  event->removeReference();
  EXPECT_EQ(component->getReferenceCount(), componentReferences);
}

TEST(StylusPickEvent, NullOrEmptyDetailsGiveAValidEventWithoutDetails) {
  // A null pointer must not be stored as an entry: the count has to be 0, not 1 with a null
  // inside.
  Held<StylusPickEvent> fromNull = make<StylusPickEvent>(Event::TYPE_STYLUS_INTERSECTS, nullptr);
  Held<StylusPickEvent> fromEmpty = make<StylusPickEvent>(Event::TYPE_STYLUS_INTERSECTS, std::vector<PickDetails*>{});
  for (StylusPickEvent* event : {fromNull.get(), fromEmpty.get()}) {
    EXPECT_EQ(event->getNumPickDetails(), 0u);
    EXPECT_EQ(event->getPickDetails(0), nullptr);
    EXPECT_EQ(event->getType(), Event::TYPE_STYLUS_INTERSECTS);
  }
  Held<PickDetails> single = make<PickDetails>(nullptr, 0.5f, nullptr, 0u, 0u);
  Held<StylusPickEvent> one = make<StylusPickEvent>(Event::TYPE_STYLUS_EXITED, single.get());
  ASSERT_EQ(one->getNumPickDetails(), 1u);
  EXPECT_EQ(one->getPickDetails(0), single.get());
  // The form that takes a single pointer holds a reference just like the one that takes a vector.
  EXPECT_EQ(single->getReferenceCount(), 2);
}

TEST(CollisionEvent, KeepsItsOwnCopyOfTheContactPoint) {
  Held<CollisionComponent> a = make<CollisionComponent>("a");
  Held<CollisionComponent> b = make<CollisionComponent>("b");
  // The physics thread's record goes away before the event is delivered.
  auto contact = std::make_unique<CollisionComponent::ContactPoint>(a.get(), 1u, 2u, b.get(), 3u, 4u, Vector3(1, 2, 3),
                                                                    Vector3(0, 1, 0), -0.25f, 0.5f, 0.1f);
  Held<CollisionEvent> event = make<CollisionEvent>(Event::TYPE_CONTACT_POINT_ADDED, *contact);
  // Changing the source before it is destroyed makes the check firm: an event that merely pointed
  // to it could otherwise still read the old -0.25 from freed memory.
  contact->distance = 9.0f;
  contact.reset();
  // This refers to the copy inside the event, so it is valid only as long as the event is held.
  CollisionComponent::ContactPoint& copy = event->getContactPoint();
  EXPECT_EQ(copy.componentA, a.get());
  EXPECT_EQ(copy.partIdA, 1u);
  EXPECT_EQ(copy.indexA, 2u);
  EXPECT_EQ(copy.componentB, b.get());
  EXPECT_EQ(copy.partIdB, 3u);
  EXPECT_EQ(copy.indexB, 4u);
  EXPECT_EQ(copy.position, Vector3(1, 2, 3));
  EXPECT_EQ(copy.normal, Vector3(0, 1, 0));
  // The floats were copied and never computed with, so exact equality is right here and for the
  // values below.
  EXPECT_EQ(copy.distance, -0.25f);
  EXPECT_EQ(copy.combinedFriction, 0.5f);
  EXPECT_EQ(copy.combinedRestitution, 0.1f);
  EXPECT_EQ(event->getCallbacksType(), EventCallbacks::TYPE_COLLISION);
  EXPECT_EQ(event->getType(), Event::TYPE_CONTACT_POINT_ADDED);
}

TEST(CollisionEvent, ContactPointIsCloserComparesDistances) {
  // The distance is signed, so -1 counts as closer than 2. Comparing magnitudes would give the
  // same answer for this pair.
  CollisionComponent::ContactPoint nearer(nullptr, 0, 0, nullptr, 0, 0, Vector3::ZERO, Vector3::ZERO, -1.0f, 0, 0);
  CollisionComponent::ContactPoint farther(nullptr, 0, 0, nullptr, 0, 0, Vector3::ZERO, Vector3::ZERO, 2.0f, 0, 0);
  EXPECT_TRUE(CollisionComponent::ContactPoint::isCloser(&nearer, &farther));
  EXPECT_FALSE(CollisionComponent::ContactPoint::isCloser(&farther, &nearer));
  // Equal distances are not closer. That strictness is what a sort or a minimum search requires of
  // its comparison.
  EXPECT_FALSE(CollisionComponent::ContactPoint::isCloser(&nearer, &nearer));
  farther = nearer;
  EXPECT_EQ(farther.distance, -1.0f);
}

TEST(ConstraintEvent, KeepsItsConstraintAliveUntilTheEventGoes) {
  int destroyed = 0;
  auto* constraint = new CountedConstraint(destroyed);
  // The constraint is passed by reference, yet the event takes a counted reference to it, as the
  // next step shows.
  auto* event = new ConstraintEvent(Event::TYPE_CONSTRAINT_DESTROYED, *constraint);
  // The constraint system lets go of the constraint before the event is delivered.
  constraint->removeReference();
  EXPECT_EQ(destroyed, 0);
  // The address is the same, so the event hands out the original constraint, unlike a collision
  // event, which carries a copy of its contact point.
  EXPECT_EQ(&event->getConstraint(), constraint);
  EXPECT_EQ(event->getCallbacksType(), EventCallbacks::TYPE_CONSTRAINT);
  EXPECT_EQ(event->getType(), Event::TYPE_CONSTRAINT_DESTROYED);
  // The event held the last reference, so the constraint is destroyed within this call and the
  // counter goes from 0 to 1.
  event->removeReference();
  EXPECT_EQ(destroyed, 1);
}

TEST(CollisionComponent, HoldsAReferenceOnItsEventListener) {
  Held<CollisionComponent> component = make<CollisionComponent>("object");
  EXPECT_EQ(component->getType(), orvane::engine::Component::TYPE_COLLISION);
  EXPECT_EQ(component->getEventListener(), nullptr);
  Held<orvane::engine::EventListener> first = make<orvane::engine::EventListener>();
  Held<orvane::engine::EventListener> second = make<orvane::engine::EventListener>();
  component->setEventListener(first.get());
  EXPECT_EQ(first->getReferenceCount(), 2);
  // Replacing a listener releases the old one and holds the new: first falls from 2 to 1 while
  // second rises from 1 to 2.
  component->setEventListener(second.get());
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(second->getReferenceCount(), 2);
  EXPECT_EQ(component->getEventListener(), second.get());
  // Null is a valid argument that detaches the listener and gives its reference back.
  component->setEventListener(nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1);
}
