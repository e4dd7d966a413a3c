// Stylus tests: one frame's event order, picks entering and leaving, buttons, mouse-simulation hand-over, the pose
// in world space, and the visualization object's dimensions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/tests/AudioTesting.h"
#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusEventCallbacks.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/ScopedEnvironment.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerTarget.h"

using namespace orvane::engine;
using orvane::common::DisplayInfo;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::engine::testing::attach;
using orvane::engine::testing::InputTestWorld;
using orvane::engine::testing::translation;
using orvane::testing::DisplayBuffer;
using orvane::testing::FakeDisplayProvider;
using orvane::testing::Ref;
using orvane::testing::ScopedEnvironment;
using orvane::testing::showOnScreen;
using orvane::tracker::TrackerTarget;

namespace {

// World positions go through several transforms, so they are compared within 0.0001 of a unit
// rather than exactly.
bool near(const Vector3& a, const Vector3& b) { return a.distance(b) < 1e-4f; }

// Names follow the order of the pick details, as in "Near,Far". An event without details gives an
// empty text, which is why an intersect that has lost its last object is expected as "intersect "
// with a trailing space.
std::string namesOf(StylusPickEvent* event) {
  std::string names;
  for (unsigned i = 0; i < event->getNumPickDetails(); ++i)
    names += (i ? "," : "") + event->getPickDetails(i)->getCollisionComponent()->getName();
  return names;
}

/// Each delivered stylus event as text: "move", "enter Near", "intersect Near,Far", "press 0", ...
class StylusRecorder : public StylusEventCallbacks {
 public:
  // Swapping empties the log, so each call returns just the events since the previous one. Setup
  // steps call it and ignore the result to start the next check from nothing.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(m_events);
    return taken;
  }
  // One entry for each move since the recorder was made. Unlike the event log it is not emptied by
  // take.
  std::vector<Vector3> positions;

 protected:
  // StylusEventCallbacks
  void move(EventListener*, StylusMoveEvent* event) override {
    m_events.push_back("move");
    positions.push_back(event->getPosition());
  }
  void buttonPress(EventListener*, StylusButtonEvent* event) override {
    m_events.push_back("press " + std::to_string(event->getButtonId()));
  }
  void buttonRelease(EventListener*, StylusButtonEvent* event) override {
    m_events.push_back("release " + std::to_string(event->getButtonId()));
  }
  void enter(EventListener*, StylusPickEvent* event) override { m_events.push_back("enter " + namesOf(event)); }
  void exit(EventListener*, StylusPickEvent* event) override { m_events.push_back("exit " + namesOf(event)); }
  void intersect(EventListener*, StylusPickEvent* event) override { m_events.push_back("intersect " + namesOf(event)); }

 private:
  std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

// 0.5 m x 0.3 m, centred on the tracker's origin in its z = 0 plane.
DisplayInfo::Display desk() {
  // The 1000 by 600 display covers 0.5 m by 0.3 m, which is the same 2000 per metre along both
  // axes. Its id of 1 is what StylusMouseSimulation makes intersectable.
  DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(1, 0, 0, 1000, 600);
  display.widthInMetres = 0.5f;
  display.heightInMetres = 0.3f;
  return display;
}

/// An explicit world over the manual tracker: the stylus with its component, a one-metre ray as its
/// visualization object, a subscriber recording everything, and boxes to point at.
class StylusTest : public ::testing::Test {
 protected:
  StylusTest() {
    stylus = test.input()->getStylus();
    component = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
    // The component has to be in the world as well as set on the stylus: outside it, its pose
    // would never be captured and the stylus would stay at identity.
    holder = attach(world(), component, "StylusHolder");
    stylus->setInputComponent(component);
    beam.reset(new StylusVisualizationObject("Beam", true, 1.0f, 0.01f));
    Ref<CollisionRay> ray(new CollisionRay(1.0f));
    Ref<CollisionComponent> collision(collisionManager()->createComponent("Beam", *dynamics()));
    collision->setShape(*ray);
    // A selector never picks itself.
    collision->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
    // Shape and filter are in place before the component joins the beam, and the beam is complete
    // before setActive makes it live, so no frame sees a beam without a shape or one that could
    // pick itself.
    beam->addComponent(collision.get());
    stylus->setVisualizationObject(beam.get());
    stylus->setActive(true);
    listener->addEventCallbacks(recorder.get());
    // As a subscriber the listener hears every stylus event, including moves and intersects that
    // are not addressed to any single object. A listener on a box's collision component gets far
    // fewer, as the tests with one show.
    world()->getEventDispatcher()->addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  }
  ~StylusTest() override {
    // Deactivating first takes the beam out of the world while the stylus still refers to it. The
    // boxes and the holder follow, so the world is empty of the fixture's objects before the
    // members are destroyed.
    stylus->setActive(false);
    for (auto& box : boxes) world()->removeWorldObject(box.get());
    world()->removeWorldObject(holder);
    holder->removeReference();
    component->removeReference();
  }

  WorldManager* world() const { return test.world.get(); }
  CollisionManager* collisionManager() const { return world()->getCollisionManager(); }
  DynamicsSystem* dynamics() const { return collisionManager()->getDefaultDynamicsSystem(); }

  /// A live 0.1 m cube (unit shapes take their object's scale) whose collision component (named name) has its own
  /// listener.
  CollisionComponent* addBox(const char* name, const Vector3& position) {
    Ref<WorldObject> object(new WorldObject(name));
    object->setTransform(Transform(position, Vector3(0.1f, 0.1f, 0.1f)));
    // The unit cube is scaled to 0.1 by the object's transform, so a box at z = -0.3 reaches from
    // -0.25 to -0.35, well inside the one-metre beam.
    Ref<CollisionBox> shape(new CollisionBox(Vector3::UNIT_SCALE));
    Ref<CollisionComponent> collision(collisionManager()->createComponent(name, *dynamics()));
    collision->setShape(*shape);
    object->addComponent(collision.get());
    world()->addWorldObject(object.get());
    // The fixture keeps the object so that its destructor can remove it. The returned pointer is
    // borrowed and stays valid because the object holds its collision component.
    boxes.push_back(std::move(object));
    return collision.get();
  }
  /// Two boxes on the beam's line at x = 0, Near before Far; the stylus starts away from them.
  void addTwoBoxes() {
    // The beam runs one metre along negative z from the stylus, so both boxes are within reach
    // when x is 0. At x = 1 it passes them by a wide margin.
    addBox("Near", Vector3(0.0f, 0.0f, -0.3f));
    addBox("Far", Vector3(0.0f, 0.0f, -0.7f));
    pose(translation(1.0f, 0.0f, 0.0f));
    // Brings the boxes into the world and uses up the move to the starting position; discarding
    // both here leaves the caller's first take with its own events alone.
    frame();
    recorder->take();
  }

  void pose(const Matrix4& pose) { test.source->setPose(TrackerTarget::TYPE_STYLUS, pose); }
  void button(int index, bool pressed) { test.source->setButton(TrackerTarget::TYPE_STYLUS, index, pressed); }
  /// An explicit frame updates input twice: the second generation, with pose and buttons unchanged,
  /// adds one more intersect event while anything is under the stylus.
  void frame() { world()->executeFrame(); }
  // The x value decides which boxes the beam hits, and z is the distance from the desk display.
  // Repeating the same values is how the tests hold the stylus still.
  Events frameAt(float x, float z = 0.0f) {
    pose(translation(x, 0.0f, z));
    frame();
    return recorder->take();
  }

  // Declared before the world on purpose: members are built in this order and destroyed in
  // reverse, so the setting and the fake display are in effect for the whole life of the world.
  ScopedEnvironment noSettings{"ORVANE_DISPLAY_CONFIG", "/nonexistent/displays.cfg"};
  FakeDisplayProvider displays{{desk()}};
  InputTestWorld test;
  Stylus* stylus = nullptr;
  InputComponent6Dof* component = nullptr;
  WorldObject* holder = nullptr;
  Ref<StylusVisualizationObject> beam;
  Ref<EventListener> listener{new EventListener};
  Ref<StylusRecorder> recorder{new StylusRecorder};
  std::vector<Ref<WorldObject>> boxes;
};

TEST_F(StylusTest, OneFramePostsMoveExitsEntersIntersectThenButtonsInOrder) {
  addTwoBoxes();
  // Half a metre to the side of the other two. With cubes 0.1 m wide, no beam along z can touch
  // Side and Near or Far together, so going from one x to the other exchanges the whole set.
  addBox("Side", Vector3(0.5f, 0.0f, -0.5f));
  frame();
  recorder->take();
  EXPECT_EQ(frameAt(0.5f), (Events{"move", "enter Side", "intersect Side", "intersect Side"}));
  // Pressed in the order 0, 2, 1 but expected as 0, 1, 2: a frame compares button states and
  // reports the changes by index, without knowing the order in which they happened.
  button(0, true);
  button(2, true);
  button(1, true);
  EXPECT_EQ(frameAt(0.0f), (Events{"move", "exit Side", "enter Near", "enter Far", "intersect Near,Far", "press 0",
                                   "press 1", "press 2", "intersect Near,Far"}));
  button(1, false);
  Events away = frameAt(1.0f);
  // Asserted, not just expected, because the lines below index all five entries. The single
  // intersect shows that the second update adds none once nothing is under the stylus.
  ASSERT_EQ(away.size(), 5u);
  EXPECT_EQ(away[0], "move");
  EXPECT_TRUE((away[1] == "exit Near" && away[2] == "exit Far") || (away[1] == "exit Far" && away[2] == "exit Near"))
      << "exits come in the tracked map's order";
  EXPECT_EQ(away[3], "intersect ");
  EXPECT_EQ(away[4], "release 1");
}

TEST_F(StylusTest, AStillStylusPostsNothingAndAnOrientationChangeAloneOneMove) {
  EXPECT_EQ(frameAt(0.2f), Events{"move"});
  EXPECT_TRUE(near(beam->getTransform().getPosition(), Vector3(0.2f, 0.0f, 0.0f)));

  // Puts the beam where the stylus would never place it. If a still stylus wrote the transform
  // again, the beam would be back at x = 0.2 after the next frame instead of remaining at 5.
  beam->lockTransform();
  beam->setTransform(Transform(Vector3(5.0f, 0.0f, 0.0f)));
  beam->unlockTransform();
  EXPECT_EQ(frameAt(0.2f), Events{}) << "nothing posted for the same pose";
  EXPECT_TRUE(near(beam->getTransform().getPosition(), Vector3(5.0f, 0.0f, 0.0f))) << "nor moved";

  Matrix4 turned(Quaternion::FromAngleAxis(Radian(0.5f), Vector3::UNIT_Y));
  // The matrix made from a quaternion has no translation, so the position is put back to the
  // earlier one. Rotation is then the only difference from the last pose, and one move must also
  // return the beam from x = 5.
  turned.setTrans(Vector3(0.2f, 0.0f, 0.0f));
  pose(turned);
  frame();
  EXPECT_EQ(recorder->take(), Events{"move"});
  EXPECT_TRUE(near(beam->getTransform().getPosition(), Vector3(0.2f, 0.0f, 0.0f)));
}

TEST_F(StylusTest, AnObjectEntersWithThatFramesButtonsIntersectsExitsOnceThenSilence) {
  addTwoBoxes();
  CollisionComponent* side = addBox("Side", Vector3(0.5f, 0.0f, -0.5f));
  Ref<EventListener> own(new EventListener);
  Ref<StylusRecorder> ownRecorder(new StylusRecorder);
  own->addEventCallbacks(ownRecorder.get());
  // Set on Side alone, so ownRecorder shows which events are addressed to the object itself, while
  // recorder goes on receiving everything through the subscription.
  side->setEventListener(own.get());
  frame();
  recorder->take();

  button(0, true);
  EXPECT_EQ(frameAt(0.5f), (Events{"move", "enter Side", "intersect Side", "press 0", "intersect Side"}));
  EXPECT_EQ(ownRecorder->take(), (Events{"enter Side", "press 0"}))
      << "the object under the stylus is a target of that frame's buttons, not of its move or intersect";

  button(0, false);
  // A shift of 0.01 along z counts as a move but leaves the beam on Side, so there is an intersect
  // and no second enter.
  EXPECT_EQ(frameAt(0.5f, 0.01f), (Events{"move", "intersect Side", "release 0", "intersect Side"}));
  EXPECT_EQ(ownRecorder->take(), Events{"release 0"});

  // Leaving posts one exit and one last intersect with no names, which tells subscribers that the
  // set is now empty. The following move to 1.6 starts with an empty set and so posts neither.
  EXPECT_EQ(frameAt(1.5f), (Events{"move", "exit Side", "intersect "}));
  EXPECT_EQ(ownRecorder->take(), Events{"exit Side"});
  EXPECT_EQ(frameAt(1.6f), Events{"move"}) << "no intersect once nothing is picked";
  EXPECT_EQ(frameAt(1.6f), Events{});
  // The listener goes with the test, not with the box's component under its object's locks.
  side->setEventListener(nullptr);
}

TEST_F(StylusTest, ThePickDetailsOfAnEnterAndTheIntersectNameTheHit) {
  addTwoBoxes();
  // Records the details the subscriber gets; the events hold their own references.
  struct Details : StylusEventCallbacks {
    std::vector<Ref<PickDetails>> entered;
    std::vector<float> distances;
    void enter(EventListener*, StylusPickEvent* event) override {
      // Ref takes over a reference instead of adding one, and the event keeps its own. The
      // addReference below supplies the one that Ref will release, so the details outlive the
      // event.
      entered.emplace_back(event->getPickDetails(0));
      event->getPickDetails(0)->addReference();
    }
    void intersect(EventListener*, StylusPickEvent* event) override {
      for (unsigned i = 0; i < event->getNumPickDetails(); ++i)
        distances.push_back(event->getPickDetails(i)->getDistance());
    }
  };
  Ref<Details> details(new Details);
  // Joins the recorder on the same listener, so both sets of callbacks see the same events.
  listener->addEventCallbacks(details.get());
  frameAt(0.0f);
  ASSERT_EQ(details->entered.size(), 2u);
  EXPECT_EQ(details->entered[0]->getCollisionComponent()->getName(), "Near");
  EXPECT_EQ(details->entered[1]->getCollisionComponent()->getName(), "Far");
  ASSERT_EQ(details->distances.size(), 4u) << "both generations of the frame";
  // Two boxes in two updates give four distances. The first two belong to the first update, so
  // comparing them checks the order within one event.
  EXPECT_LT(details->distances[0], details->distances[1]) << "nearest first";
}

TEST_F(StylusTest, PressAndReleaseWithinOneFramePostNothingAndEachChangeOneEvent) {
  frameAt(0.0f);
  button(1, true);
  // Undone before any frame runs, so the state sampled by the next frame equals the last one and
  // neither change is ever seen.
  button(1, false);
  EXPECT_EQ(frameAt(0.0f), Events{});
  button(0, true);
  button(2, true);
  EXPECT_EQ(frameAt(0.0f), (Events{"press 0", "press 2"}));
  // Buttons 0 and 2 are still held here. Holding posts nothing; a frame reports differences from
  // the previous state, not the state itself.
  EXPECT_EQ(frameAt(0.0f), Events{});
  button(2, false);
  EXPECT_EQ(frameAt(0.0f), Events{"release 2"});
}

TEST_F(StylusTest, WithoutAVisualizationObjectMovesAndButtonsStillPost) {
  // Deactivated while the stylus still has the beam, so that the beam leaves the world before it
  // is taken off the stylus.
  stylus->setActive(false);
  stylus->setVisualizationObject(nullptr);
  stylus->setActive(true);
  EXPECT_EQ(stylus->getHotSpot(), Vector3::ZERO);
  EXPECT_EQ(stylus->getWorldHotSpot(), Vector3::ZERO);
  // isActive reports whether a visualization object is live, so it is false here although
  // setActive(true) was accepted. The events posted below show that the stylus itself is working.
  EXPECT_FALSE(stylus->isActive());
  button(0, true);
  EXPECT_EQ(frameAt(0.3f), (Events{"move", "press 0"}));

  stylus->setVisualizationObject(beam.get());
  EXPECT_FALSE(stylus->isActive()) << "its object is not live yet";
  // Assigning an object does not bring it into the world, even on a stylus already set active; a
  // further setActive call does that.
  stylus->setActive(true);
  EXPECT_TRUE(stylus->isActive());
}

TEST_F(StylusTest, SetActiveAddsOrRemovesTheObjectOnlyWhenItsLivenessDiffers) {
  stylus->setActive(false);
  EXPECT_FALSE(beam->isLive());
  stylus->setActive(true);
  EXPECT_TRUE(beam->isLive());
  EXPECT_TRUE(stylus->isActive());
  // Asking again for the current state must leave the live beam as it is instead of adding it to
  // the world a second time.
  stylus->setActive(true);
  EXPECT_TRUE(beam->isLive());
  stylus->setActive(false);
  EXPECT_FALSE(beam->isLive());
  EXPECT_FALSE(stylus->isActive());
  EXPECT_EQ(frameAt(0.1f), Events{}) << "an inactive stylus posts nothing";
}

TEST_F(StylusTest, TheHotSpotIsCarriedByTheObjectsWorldTransform) {
  // Given in the beam's own space, one tenth along its direction. With the beam at (0.25, 0, 0)
  // and not rotated, it lies at (0.25, 0, -0.1) in the world.
  beam->setHotSpot(Vector3(0.0f, 0.0f, -0.1f));
  frameAt(0.25f);
  EXPECT_EQ(stylus->getHotSpot(), Vector3(0.0f, 0.0f, -0.1f));
  EXPECT_TRUE(near(stylus->getWorldHotSpot(), Vector3(0.25f, 0.0f, -0.1f)));
}

TEST_F(StylusTest, ATrackerPoseIsCarriedThroughTheDisplayAndTheCamera) {
  auto* buffer = new DisplayBuffer(DisplayInfo::Display());
  Ref<WorldObject> camera(showOnScreen(world(), buffer));
  buffer->removeReference();
  camera->lockTransform();
  // Moves the camera one unit along z. A tracker position of (0.1, 0, 0) must then be posted as
  // (0.1, 0, 1), so the event carries a world position and not the tracker's own.
  camera->setTransform(Transform(Vector3(0.0f, 0.0f, 1.0f)));
  camera->unlockTransform();
  frame();
  recorder->take();
  frameAt(0.1f);
  // The recorder keeps positions across take, so a count of one also shows that the frame run
  // after placing the camera posted no move.
  ASSERT_EQ(recorder->positions.size(), 1u);
  EXPECT_TRUE(near(recorder->positions[0], Vector3(0.1f, 0.0f, 1.0f)));
  // The camera is not among the fixture's boxes, so the destructor would not remove it.
  world()->removeWorldObject(camera.get());
}

/// The mouse simulation bound to the stylus, pointing at the desk display from z metres.
class StylusMouseSimulation : public StylusTest {
 protected:
  StylusMouseSimulation() {
    // Has to come before the getter, which returns null until the simulation is initialized. The
    // base constructor has already created the component and put it into the world.
    component->initializeMouseSimulation();
    simulator = component->getMouseSimulator();
    simulator->setDisplayIntersectable(1, true);
  }
  orvane::tracker::TrackerMouseSimulator* simulator = nullptr;
};

TEST_F(StylusMouseSimulation, NearTheDisplayTheMouseTakesOverAndTheActiveStylusKeepsPosting) {
  ASSERT_NE(simulator, nullptr);
  // The display lies in the plane z = 0, so z is the distance to it. At 0.015 the stylus is inside
  // the 0.02 limit for an active stylus and the mouse takes over.
  EXPECT_EQ(frameAt(0.0f, 0.015f), Events{"move"});
  EXPECT_TRUE(simulator->isEnabled());
  EXPECT_FALSE(beam->isLive()) << "the visualization object leaves the world";
  // The beam is out of the world by now, yet the move is still posted. This differs from
  // setActive(false), after which a stylus posts nothing.
  EXPECT_EQ(frameAt(0.01f, 0.015f), Events{"move"}) << "still posting";
  EXPECT_TRUE(simulator->isEnabled());

  EXPECT_EQ(frameAt(0.0f, 0.2f), Events{"move"});
  EXPECT_FALSE(simulator->isEnabled());
  EXPECT_TRUE(beam->isLive()) << "and returns when the mouse lets go";
}

TEST_F(StylusMouseSimulation, ThresholdsAreStrictAndWiderForAnInactiveStylus) {
  ASSERT_NE(simulator, nullptr);
  pose(translation(0.0f, 0.0f, 0.02f));
  frame();
  // Makes sure the measured distance is exactly 0.02 with no rounding on the way; otherwise the
  // next check would be testing a value beside the threshold and not the threshold itself.
  ASSERT_EQ(simulator->getCurrentIntersectionInfo().distance, 0.02f);
  EXPECT_FALSE(simulator->isEnabled()) << "exactly the threshold";

  frameAt(0.0f, 0.03f);
  EXPECT_FALSE(simulator->isEnabled());
  EXPECT_TRUE(beam->isLive());
  stylus->setActive(false);
  // The same 0.03 that left the mouse off for the active stylus now turns it on, so the activity
  // of the stylus is the one thing that changed between the two results.
  frameAt(0.0f, 0.03f);
  EXPECT_TRUE(simulator->isEnabled()) << "an inactive stylus hands over from further away";
}

TEST_F(StylusMouseSimulation, AHeldButtonKeepsTheStateWhateverTheDistance) {
  ASSERT_NE(simulator, nullptr);
  button(0, true);
  // This frame registers the press at 0.2, out of range. The state is then held at off, even when
  // the next frame brings the stylus to 0.015, where it would otherwise switch.
  frameAt(0.0f, 0.2f);
  EXPECT_FALSE(simulator->isEnabled());
  frameAt(0.0f, 0.015f);
  EXPECT_FALSE(simulator->isEnabled()) << "the press began away from the display";
  button(0, false);
  // The pose is the same as before the release, so letting go of the button is enough for the
  // distance to count again.
  frameAt(0.0f, 0.015f);
  EXPECT_TRUE(simulator->isEnabled());
  button(2, true);
  // Registers the press while the mouse is on. Moving out to 0.3 with the button held must not end
  // the simulation, so a drag begun on the display can leave its range.
  frameAt(0.0f, 0.015f);
  frameAt(0.0f, 0.3f);
  EXPECT_TRUE(simulator->isEnabled()) << "the press began near it";
}

TEST(StylusVisualizationObject, PhysicalDimensionsCarryTheVisualOnesAndNotTheOtherWay) {
  Ref<StylusVisualizationObject> object(new StylusVisualizationObject("Pen", false, 1.0f, 0.1f));
  EXPECT_STREQ(object->getName(), "Pen");
  EXPECT_FALSE(object->isPhysical());
  EXPECT_FALSE(object->isResizeEnabled());
  EXPECT_EQ(object->getVisualLength(), 1.0f);
  EXPECT_EQ(object->getVisualTipSize(), 0.1f);
  // The new length is copied to the visual length, and both tip sizes keep their value.
  object->setLength(2.0f);
  EXPECT_EQ(object->getLength(), 2.0f);
  EXPECT_EQ(object->getTipSize(), 0.1f);
  EXPECT_EQ(object->getVisualLength(), 2.0f);
  EXPECT_EQ(object->getVisualTipSize(), 0.1f);
  // Goes one way: the visual length becomes 3 while the physical length stays 2, leaving the two
  // apart for the check below.
  object->setVisualLength(3.0f);
  EXPECT_EQ(object->getVisualLength(), 3.0f);
  EXPECT_EQ(object->getLength(), 2.0f);
  EXPECT_EQ(object->getVisualTipSize(), 0.1f);
  // Only the tip changes, but both physical dimensions are carried over. The visual length falls
  // back from 3 to 2, so a separate visual size has to be set after the physical ones.
  object->setTipSize(0.2f);
  EXPECT_EQ(object->getVisualLength(), 2.0f) << "a physical change resets the visual";
  EXPECT_EQ(object->getVisualTipSize(), 0.2f);
}

}  // namespace
