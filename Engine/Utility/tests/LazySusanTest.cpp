// LazySusanTest - the turntable's angles, spin, damping, lifetime and stylus handling in an explicit-mode world;
// test thread (the caller of executeFrame is the render thread).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/LazySusan.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Math;
using common::Radian;
using common::Transform;
using common::Vector3;
using testing::Ref;

// Tests a turntable in two settings, in a world that advances when executeFrame is called. The
// first fixture calls it directly on a bare rotator and checks angle, speed and damping; a
// positive angle turns +X towards -Z, and preRender takes microseconds, so 5e4 is 0.05 s. The
// second adds a table, a box on it, a box beside it and a pen, and sends stylus events through the
// world's dispatcher, with a frame after each to deliver it. There a pick event must come before a
// press, since the press grabs what is hovered.
constexpr float TOLERANCE = 1e-5f;

// Compares axis by axis, so a failure names the coordinate that is off.
void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, TOLERANCE);
  EXPECT_NEAR(actual.y, expected.y, TOLERANCE);
  EXPECT_NEAR(actual.z, expected.z, TOLERANCE);
}

/// Counts the frames it turns in and tells when it is destroyed.
class CountedLazySusan : public LazySusan {
 public:
  // The counter and the flag belong to the test and are held by reference, so they must outlive
  // the turntable; that is how the flag can still be read after destruction.
  CountedLazySusan(EventListener* listener, std::atomic<int>& frames, std::atomic<bool>& destroyed)
      : LazySusan("Counted", listener), m_frames(frames), m_destroyed(destroyed) {}
  ~CountedLazySusan() override { m_destroyed = true; }
  // LazySusan
  void preRender(double time, double delta) override {
    ++m_frames;
    // The base does the turning. Without this call the frames would be counted but the rotator
    // would stand still.
    LazySusan::preRender(time, delta);
  }

 private:
  std::atomic<int>& m_frames;
  std::atomic<bool>& m_destroyed;
};

// Records the callbacks in order and does not pass them to the base class, so no highlight appears
// on the objects themselves. Names are stored as strings, which keeps the record apart from the
// objects' lifetime.
class RecordingSelection : public SelectionCallbacks {
 public:
  std::vector<std::string> calls;
  // SelectionCallbacks
  void highlight(WorldObject* object) override { calls.push_back(std::string("highlight ") + object->getName()); }
  void unhighlight(WorldObject* object) override { calls.push_back(std::string("unhighlight ") + object->getName()); }
};

class LazySusanTest : public ::testing::Test {
 protected:
  LazySusanTest() {
    world = std::make_unique<WorldManager>("TurntableWorld", Renderer::RENDER_IMPL_NULL, false,
                                           AudioManager::IMPLEMENTATION_NONE);
  }
  // The derived fixture's destructor and members are done before this runs, so its objects are let
  // go while the world still exists.
  ~LazySusanTest() override { world.reset(); }

  void frame() { world->executeFrame(); }
  /// A turntable whose rotator is a fresh root object at position.
  Ref<LazySusan> makeTurntable(const Vector3& position = Vector3::ZERO) {
    // No listener is given, so this turntable is driven by direct calls alone.
    Ref<LazySusan> turntable(new LazySusan("Turntable", nullptr));
    rotator.reset(new WorldObject("Rotator"));
    // The scale of 2 is there to be preserved: turning should replace the orientation and leave
    // scale and position.
    rotator->setTransform(Transform(position, Vector3(2, 2, 2)));
    turntable->setRotatorObject(rotator.get());
    return turntable;
  }

  testing::LogCapture log;
  std::unique_ptr<WorldManager> world;
  Ref<WorldObject> rotator;
};

TEST_F(LazySusanTest, WithoutARotatorNothingTurns) {
  Ref<LazySusan> turntable(new LazySusan("Bare", nullptr));
  EXPECT_EQ(turntable->getAngle().valueRadians(), 0.0f);
  // Without a rotator there is nothing to hold the angle, so it reads 0 afterwards. The rotation
  // speed, in contrast, is kept by the turntable itself.
  turntable->setAngle(Radian(1.0f));
  EXPECT_EQ(turntable->getAngle().valueRadians(), 0.0f);
  const Vector3 point(0.3f, 0.7f, -2.0f);
  expectNear(turntable->getUnrotatedPoint(point), point);
  turntable->setRotationSpeed(Radian(2.0f));
  turntable->rotatePointToPoint(Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_Z);
  // On a turntable with a rotator these arguments would set the speed to 1; the 2 found below
  // shows that the call was passed over.
  turntable->setTangentVelocity(Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_Z);
  // A step of 0.1 s, in which a speed of 2 would turn 0.2 rad. Neither angle nor speed changes, so
  // damping is skipped as well.
  turntable->preRender(0.0, 1e5);
  EXPECT_EQ(turntable->getRotationSpeed().valueRadians(), 2.0f);
  EXPECT_EQ(turntable->getAngle().valueRadians(), 0.0f);
}

// The first point is taken in the unturned frame, so each call sets a total angle instead of
// adding to the last one. The second case shows it: after +pi/2 from the first, it ends at -pi/2,
// not at 0.
TEST_F(LazySusanTest, APointIsTurnedOntoAnotherAboutTheVerticalAxis) {
  Ref<LazySusan> turntable = makeTurntable();
  const struct {
    Vector3 from, to;
    float angle;
  } cases[] = {
      {Vector3(1, 0, 0), Vector3(0, 0, -1), Math::HALF_PI},   {Vector3(1, 0, 0), Vector3(0, 0, 1), -Math::HALF_PI},
      {Vector3(0, 0, 1), Vector3(1, 5, 0), Math::HALF_PI},  // heights do not count
      {Vector3(2, -1, 0), Vector3(-3, 0, 0.0001f), Math::PI}, {Vector3(1, 0, 0), Vector3(1, 0, -1), Math::PI / 4},
  };
  for (const auto& c : cases) {
    turntable->rotatePointToPoint(c.from, c.to);
    // The sizes are compared first, with a wider tolerance, because one case lies almost exactly
    // at a half turn. There a tiny change in z flips the result between about +pi and -pi.
    EXPECT_NEAR(std::fabs(turntable->getAngle().valueRadians()), std::fabs(c.angle), 1e-3f);
    // The sign is checked where it is well defined, that is, away from the half turn.
    if (std::fabs(c.angle) < Math::PI - 0.01f) EXPECT_NEAR(turntable->getAngle().valueRadians(), c.angle, TOLERANCE);
  }
  turntable->rotatePointToPoint(Vector3(1, 0, 0), Vector3(0, 0, -1));
  const Transform& transform = rotator->getTransform();
  expectNear(transform.getOrientation() * Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_Z);
  expectNear(transform.getScale(), Vector3(2, 2, 2));
  expectNear(transform.getPosition(), Vector3::ZERO);

  // At +pi/2 the point at -Z came from +X; turning that one to +X again brings the angle back to 0.
  expectNear(turntable->getUnrotatedPoint(Vector3(0, 3, -1)), Vector3(1, 0, 0));
  // Maps the point back to where it was before the turn, then turns from there; this is how a
  // grabbed point can be followed from any current angle.
  turntable->rotatePointToPoint(turntable->getUnrotatedPoint(Vector3(0, 0, -1)), Vector3(1, 0, 0));
  EXPECT_NEAR(turntable->getAngle().valueRadians(), 0.0f, TOLERANCE);
}

TEST_F(LazySusanTest, TheAxisRunsThroughTheRotatorInItsParentsFrame) {
  // A rotator 2 m ahead: the same quarter turn measured about its own position.
  Ref<LazySusan> turntable = makeTurntable(Vector3(0, 0, -2));
  // Taken from the rotator at z = -2, the points are (1, 0, 0) and (0, 0, -1), a quarter turn.
  // Measured from the world's origin the angle would be different.
  turntable->rotatePointToPoint(Vector3(1, 0, -2), Vector3(0, 0, -3));
  EXPECT_NEAR(turntable->getAngle().valueRadians(), Math::HALF_PI, TOLERANCE);
  expectNear(turntable->getUnrotatedPoint(Vector3(0, 0, -3)), Vector3(1, 0, -2));

  // Under a parent turned a quarter about Y and scaled 2, world directions are measured in its frame.
  Ref<WorldObject> parent(new WorldObject("Parent"));
  parent->setTransform(Transform(Vector3(5, 0, 0), Vector3(2, 2, 2),
                                 common::Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_Y)));
  // Clears the position and the quarter turn left from the first half, so that the parent alone
  // shapes the frame.
  rotator->setTransform(Transform::IDENTITY);
  parent->addChild(rotator.get());
  world->addWorldObject(parent.get());
  // Brings the cached world transforms up to date with the new parent before world coordinates are
  // converted.
  frame();
  // The parent's +X is the world's -Z: a point 2 m along it moving towards the parent's -Z (the world's -X).
  turntable->setTangentVelocity(Vector3(5, 0, -2), Vector3(-2, 0, 0));
  EXPECT_NEAR(turntable->getRotationSpeed().valueRadians(), 1.0f, TOLERANCE);
  world->removeWorldObject(parent.get());
}

// The speed is the part of the velocity across the radius, divided by the horizontal distance from
// the axis. At 2 m, 1 m/s gives 0.5 rad/s. Motion towards -Z at +X counts as positive, so 3 m/s
// towards +Z at 1 m gives -3.
TEST_F(LazySusanTest, TheTangentVelocitySetsTheSpin) {
  Ref<LazySusan> turntable = makeTurntable();
  const struct {
    Vector3 point, velocity;
    float speed;
  } cases[] = {
      {Vector3(1, 0, 0), Vector3(0, 0, -1), 1.0f},
      {Vector3(2, 0, 0), Vector3(0, 0, -1), 0.5f},
      {Vector3(1, 0, 0), Vector3(0, 0, 3), -3.0f},
      {Vector3(1, 4, 0), Vector3(0, 9, -1), 1.0f},      // heights do not count
      {Vector3(1, 0, 0), Vector3(5, 0, 0), 0.0f},       // straight outwards
      {Vector3(1, 0, 0), Vector3(0, 0, -1e-4f), 0.0f},  // below SQRT_EPSILON
  };
  for (const auto& c : cases) {
    // A leftover speed of 7 before each case means that an expected 0 must have been written by
    // the call.
    turntable->setRotationSpeed(Radian(7.0f));
    turntable->setTangentVelocity(c.point, c.velocity);
    EXPECT_NEAR(turntable->getRotationSpeed().valueRadians(), c.speed, TOLERANCE);
  }
  // On the axis the speed is left alone.
  turntable->setRotationSpeed(Radian(0.0f));
  turntable->setTangentVelocity(Vector3(0, 3, 0), Vector3(0, 0, -1));
  EXPECT_EQ(turntable->getRotationSpeed().valueRadians(), 0.0f);
}

TEST_F(LazySusanTest, TheSpinDecaysOverFixedStepsUnlessDampingIsOff) {
  Ref<LazySusan> turntable = makeTurntable();
  // Steps of 0.05 s with damping 10: the factor is 0.5 and the turn uses the speed before damping.
  turntable->setRotationSpeed(Radian(1.0f));
  turntable->setDampingRate(10.0f);
  float angle = 0.0f;
  float speed = 1.0f;
  for (int step = 0; step < 4; ++step) {
    turntable->preRender(step * 5e4, 5e4);
    // The angle grows by the old speed before the speed is halved. The angles run 0.05, 0.075,
    // 0.0875, 0.09375 while the speed falls to 0.5, 0.25, 0.125, 0.0625.
    angle += 0.05f * speed;
    speed *= 0.5f;
    EXPECT_NEAR(turntable->getAngle().valueRadians(), angle, TOLERANCE) << step;
    EXPECT_NEAR(turntable->getRotationSpeed().valueRadians(), speed, TOLERANCE) << step;
  }
  // 1 - 30 * 0.05 < 0: a last turn, then it stands.
  turntable->setDampingRate(30.0f);
  turntable->setRotationSpeed(Radian(1.0f));
  // The factor would be -0.5 and would reverse the spin, so the speed ends at exactly 0 instead.
  // The angle still gains 0.05 and reaches 0.14375.
  turntable->preRender(1e6, 5e4);
  EXPECT_EQ(turntable->getRotationSpeed().valueRadians(), 0.0f);
  EXPECT_NEAR(turntable->getAngle().valueRadians(), angle + 0.05f, TOLERANCE);

  // Zero and negative rates both switch damping off, and the getter returns the value as it was
  // given. Ten steps of 0.05 s at 0.5 rad/s then make 0.25 rad. The angle is set to 0 first so
  // that the second rate starts afresh.
  for (float damping : {0.0f, -1.0f}) {
    turntable->setAngle(Radian(0.0f));
    turntable->setDampingRate(damping);
    EXPECT_EQ(turntable->getDampingRate(), damping);
    turntable->setRotationSpeed(Radian(0.5f));
    for (int step = 0; step < 10; ++step) turntable->preRender(2e6 + step * 5e4, 5e4);
    EXPECT_NEAR(turntable->getRotationSpeed().valueRadians(), 0.5f, TOLERANCE) << damping;
    EXPECT_NEAR(turntable->getAngle().valueRadians(), 0.25f, TOLERANCE) << damping;
  }
}

TEST_F(LazySusanTest, ReleasedInARunningWorldItIsFreedAndItsHooksStop) {
  Ref<EventListener> listener(new EventListener);
  std::atomic<int> frames{0};
  std::atomic<bool> destroyed{false};
  // A plain pointer instead of a Ref, so that the test decides when the creator's reference is
  // dropped.
  auto* turntable = new CountedLazySusan(listener.get(), frames, destroyed);
  Ref<WorldObject> spun(new WorldObject("Spun"));
  turntable->setRotatorObject(spun.get());
  turntable->setDampingRate(0.0f);
  turntable->setRotationSpeed(Radian(1.0f));
  // The turntable registers itself with the listener when it is constructed; the count returns to
  // 0 when it is destroyed.
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 1u);
  frame();
  frame();
  frame();
  // Three frames were run but two are enough, which leaves room for a hook that first takes effect
  // a frame later.
  EXPECT_GE(frames.load(), 2) << "the world's frames turn it";
  EXPECT_GT(std::fabs(spun->getTransform().getOrientation().getYaw().valueRadians()), 0.0f);

  // Neither the world's frame hook nor the listener keeps the turntable alive: the destructor has
  // run by the time this returns.
  turntable->removeReference();
  EXPECT_TRUE(destroyed) << "the creator's reference was the last";
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 0u);
  // The remaining reference is the test's own, so the turntable has let go of its rotator.
  EXPECT_EQ(spun->getReferenceCount(), 1);
  // Read after destruction. A hook that was still attached would raise the count in the next two
  // frames.
  const int counted = frames;
  frame();
  frame();
  EXPECT_EQ(frames.load(), counted);
}

/// The stylus handlers driven by synthetic events through the world's dispatcher. The visual object is
/// the rotator, a root at the origin; its children are what the stylus can grab.
class LazySusanStylusTest : public LazySusanTest {
 protected:
  LazySusanStylusTest() {
    world->getEventDispatcher()->addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    turntable.reset(new LazySusan("Turntable", listener.get()));
    // Without damping, the speed set by a release is still there to be read after the frame that
    // delivers it.
    turntable->setDampingRate(0.0f);
    table.reset(new WorldObject("Table"));
    // One object serves both roles: what lies under it can be grabbed, and it is also what turns.
    turntable->setVisualObject(table.get());
    turntable->setRotatorObject(table.get());
    world->addWorldObject(table.get());
    leaf.reset(new RenderBox("Leaf", Vector3(0.2f, 0.2f, 0.2f), common::Vector4::GREEN, false));
    // The pick helper below reads the collision component of the box's geometry object, so the
    // boxes need their collision parts before an event is built from them.
    leaf->addDynamicsComponents(false);
    table->addChild(leaf->getWorldObject());
    leaf->getWorldObject()->setTransform(Transform(Vector3(1, 0, 0)));
    stranger.reset(new RenderBox("Stranger", Vector3(0.2f, 0.2f, 0.2f), common::Vector4::GREEN, false));
    stranger->addDynamicsComponents(false);
    world->addWorldObject(stranger->getWorldObject());
    // The pen becomes the stylus's visualisation, which gives the handlers a hot spot that the
    // test can place.
    world->getInputManager()->getStylus()->setVisualizationObject(pen.get());
    world->addWorldObject(pen.get());
    // Runs once so that the new roots are in place with current world transforms before the first
    // event.
    frame();
  }
  ~LazySusanStylusTest() override {
    // Detaches the pen from the stylus before it is removed. The turntable goes last in this body,
    // but still ahead of the table, the listener and the world.
    world->getInputManager()->getStylus()->setVisualizationObject(nullptr);
    for (WorldObject* object : {static_cast<WorldObject*>(pen.get()), table.get(), stranger->getWorldObject()})
      world->removeWorldObject(object);
    turntable.reset();
  }

  // Takes over the caller's reference to the event. The dispatcher holds one of its own until the
  // frame delivers the event, so this one can be dropped before the frame.
  void post(Event* event) {
    world->getEventDispatcher()->postEvent(event);
    event->removeReference();
    frame();
  }
  // Pretends that the stylus ray hits the object. Null sends an empty list, a stylus pointing at
  // nothing. Any other object must have a collision component, since the pick is built from it.
  void intersect(WorldObject* object) {
    std::vector<PickDetails*> hits;
    if (object) {
      auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
      hits.push_back(new PickDetails(collision->getDynamicsSystem(), 0.5f, collision, 0, 0));
    }
    post(new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, hits));
    // The creator's references to the picks are dropped after the event has been posted and its
    // frame has run.
    for (PickDetails* hit : hits) hit->removeReference();
  }
  void press() { post(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_PRESSED, 0)); }
  void release() { post(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_RELEASED, 0)); }
  void moveStylusTo(const Vector3& position) {
    pen->setTransform(Transform(position));
    frame();  // the hot spot is read from the cached world transform
    post(new StylusMoveEvent(position, common::Quaternion::IDENTITY));
  }
  // Expects the root of a shape: the render component that carries the highlight sits on its first
  // child.
  static bool glows(WorldObject* shapeRoot) {
    WorldObject* geometry = shapeRoot->getChild(0);
    return static_cast<RenderComponent*>(geometry->getComponent(Component::TYPE_RENDER))
        ->isHighlighted("Highlight/Glow");
  }

  Ref<EventListener> listener{new EventListener};
  Ref<StylusVisualizationObject> pen{new StylusVisualizationObject("Pen", false, 0.2f, 0.01f)};
  Ref<LazySusan> turntable;
  Ref<WorldObject> table;
  Ref<RenderBox> leaf;
  Ref<RenderBox> stranger;
};

TEST_F(LazySusanStylusTest, WithoutSelectionCallbacksAChildOfTheVisualObjectGlowsWhileHovered) {
  // The box's geometry object is the hit: its parent, the box's root, is not the visual object.
  intersect(leaf->getWorldObject()->getChild(0));
  EXPECT_FALSE(glows(leaf->getWorldObject()));
  // With the box's root as the visual object its geometry object counts, and glows while hovered.
  turntable->setVisualObject(leaf->getWorldObject());
  intersect(leaf->getWorldObject()->getChild(0));
  EXPECT_TRUE(glows(leaf->getWorldObject()));
  intersect(stranger->getWorldObject()->getChild(0));
  EXPECT_FALSE(glows(leaf->getWorldObject())) << "leaving takes the glow away";
  EXPECT_FALSE(glows(stranger->getWorldObject()));
}

TEST_F(LazySusanStylusTest, SelectionCallbacksDecideWhatIsHoveredUnderTheVisualObject) {
  Ref<RecordingSelection> selection(new RecordingSelection);
  // Gives the policy a filter that meets the box's own, so that the policy accepts the hit.
  selection->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
  turntable->setSelectionCallbacks(selection.get());
  // This hit lies two levels below the table. The turntable's own test refuses such a hit, but
  // with a policy set it is accepted.
  intersect(leaf->getWorldObject()->getChild(0));
  intersect(stranger->getWorldObject()->getChild(0));
  // One highlight and one unhighlight, both for the leaf. The second box is outside the table, so
  // moving on to it ends the hover and adds no call of its own.
  EXPECT_EQ(selection->calls,
            (std::vector<std::string>{"highlight Leaf:BoxWorldObject", "unhighlight Leaf:BoxWorldObject"}));
  EXPECT_FALSE(glows(leaf->getWorldObject())) << "the policy highlights, not the turntable";
  // Detaches the policy while the local Ref still holds it; the turntable lives on until the
  // fixture is destroyed.
  turntable->setSelectionCallbacks(nullptr);
}

TEST_F(LazySusanStylusTest, GrabbingTurnsTheGrabbedPointAfterTheStylusAndTheReleaseSpins) {
  Ref<SelectionCallbacks> selection(new SelectionCallbacks);
  turntable->setSelectionCallbacks(selection.get());
  // The stylus has to be in place before the press, because the point under it at that moment is
  // the one that is grabbed. Its height of 0.2 has no influence on the angle.
  moveStylusTo(Vector3(1, 0.2f, 0));
  intersect(leaf->getWorldObject()->getChild(0));
  // The press is delivered before the frame's turn.
  turntable->setRotationSpeed(Radian(4.0f));
  press();
  EXPECT_EQ(turntable->getRotationSpeed().valueRadians(), 0.0f) << "a press stops the spin";
  moveStylusTo(Vector3(0, 0.2f, -1));
  // The grabbed point started at +X and the stylus is now at -Z, a quarter turn. The next
  // position, halfway between -Z and -X, makes it 3 * pi / 4.
  EXPECT_NEAR(turntable->getAngle().valueRadians(), Math::HALF_PI, TOLERANCE);
  moveStylusTo(Vector3(-1, 0.2f, -1));
  EXPECT_NEAR(turntable->getAngle().valueRadians(), 3 * Math::PI / 4, TOLERANCE);
  release();
  const float speed = turntable->getRotationSpeed().valueRadians();
  // The size of the speed is left open; just its sign, from the direction of the gesture, and that
  // it is finite are required.
  EXPECT_GT(speed, 0.0f) << "the gesture turned counter-clockwise seen from above";
  EXPECT_TRUE(std::isfinite(speed));

  // Grabbed again while it spins: the grabbed point follows the stylus a quarter turn clockwise.
  const float grabbedAt = turntable->getAngle().valueRadians();
  press();
  moveStylusTo(Vector3(1, 0.2f, -1));
  const float turned = turntable->getAngle().valueRadians() - (grabbedAt - Math::HALF_PI);
  // Angles a full turn apart are the same position, and remainder folds the difference into -pi to
  // pi. Grabbed at 3.0, the expected angle is about 1.429, and -4.854 would pass as well.
  EXPECT_NEAR(std::remainder(turned, Math::TWO_PI), 0.0f, 1e-4f);
  release();
  turntable->setSelectionCallbacks(nullptr);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
