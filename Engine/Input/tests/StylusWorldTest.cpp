// StylusWorldTest - a pose script sweeps the stylus across two boxes in a threaded OGRE world; test thread, the render
// thread (generation and delivery) and the physics thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusEventCallbacks.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldObject.h"
#include "OVTracker/ScriptTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

namespace orvane {
namespace engine {
namespace {

using common::Transform;
using common::Vector3;
using testing::Ref;

/// Plays its script only once opened; until then every target stays untracked where it is.
class GatedSource : public tracker::TrackerSource {
 public:
  // The stream is local to this constructor, so the script source has to read the whole script
  // while it is being built.
  explicit GatedSource(const std::string& script) {
    std::istringstream in(script);
    m_script = std::make_unique<tracker::ScriptTrackerSource>(in, "sweep");
  }
  // Until this is called, readFrame() answers a default Frame and leaves the script where it is,
  // so the first pose is still unread when the scene is ready. Nothing closes the gate again.
  void open() { m_open = true; }
  // TrackerSource
  Frame readFrame() override { return m_open ? m_script->readFrame() : Frame(); }

 private:
  std::unique_ptr<tracker::ScriptTrackerSource> m_script;
  // Atomic because the test thread opens the gate while frames are being read on another thread.
  std::atomic<bool> m_open{false};
};

/// Each delivered stylus event as text, from the render thread.
class Recorder : public StylusEventCallbacks {
 public:
  // Returns a copy taken under the lock, so the test can compare and print it while callbacks go
  // on appending.
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.clear();
  }

 protected:
  // StylusEventCallbacks
  void move(EventListener*, StylusMoveEvent*) override { record("move"); }
  // The button id goes into the text, so button 0 gives "press 0".
  void buttonPress(EventListener*, StylusButtonEvent* event) override {
    record("press " + std::to_string(event->getButtonId()));
  }
  void buttonRelease(EventListener*, StylusButtonEvent* event) override {
    record("release " + std::to_string(event->getButtonId()));
  }
  void enter(EventListener*, StylusPickEvent* event) override { record("enter " + names(event)); }
  void exit(EventListener*, StylusPickEvent* event) override { record("exit " + names(event)); }
  void intersect(EventListener*, StylusPickEvent* event) override { record("intersect " + names(event)); }

 private:
  // Joins the names of the picked components with commas, in pick order. With no picks the result
  // is empty, which is why an intersect over nothing is recorded as "intersect " with its trailing
  // space.
  static std::string names(StylusPickEvent* event) {
    std::string names;
    for (unsigned i = 0; i < event->getNumPickDetails(); ++i)
      names += (i ? "," : "") + event->getPickDetails(i)->getCollisionComponent()->getName();
    return names;
  }
  // The callbacks all end here. The lock keeps an append from the delivering thread apart from
  // events() and clear() on the test thread.
  void record(const std::string& event) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(event);
  }

  std::mutex m_lock;
  std::vector<std::string> m_events;
};

/// The stylus along x at z = 0, pointing down -Z; button 0 held at x = 0.3 and 0.4.
std::string sweepScript() {
  std::ostringstream script;
  const char* xs[] = {"-0.6", "-0.45", "-0.3", "-0.15", "0", "0.15", "0.3", "0.45", "0.6"};
  // The positions stay text so that they can be compared exactly below and reach the script
  // without rounding.
  for (const char* x : xs) {
    const std::string at(x);
    // A mask whose lowest bit is button 0. It is set in two successive frames, so the sweep should
    // give one press at 0.3, nothing new at 0.45 and one release at 0.6.
    const int buttons = at == "0.3" || at == "0.45" ? 1 : 0;
    // The twelve numbers are three rows of four: an unrotated pose with x as the last value of the
    // first row, so only the sideways position changes from frame to frame.
    script << "frame\nstylus 1 0 0 " << x << "  0 1 0 0  0 0 1 0  " << buttons << "\n";
  }
  return script.str();
}

// The world is built once for the suite and shared by its tests, so a test has to take out
// whatever it adds.
class StylusWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display s_fixture stays null, and SetUp() reads that as the sign to skip.
    if (!std::getenv("DISPLAY")) return;
    s_source = std::make_shared<GatedSource>(sweepScript());
    tracker::TrackerConfiguration configuration;
    configuration.source = s_source;
    // The default has to be set before the world is built, since the world is given the source in
    // no other way here.
    tracker::TrackerConfiguration::setDefault(configuration);
    s_fixture = new testing::OgreTestWorld("StylusWorldTest");
  }
  static void TearDownTestSuite() {
    // The world goes first, while the source it reads from still exists. After a skipped suite
    // both pointers are null and these steps do nothing.
    delete s_fixture;
    s_fixture = nullptr;
    s_source.reset();
    tracker::TrackerConfiguration::clearDefault();
  }
  void SetUp() override {
    // Skipping here also keeps the test body from running, where world() would dereference the
    // null fixture.
    if (!s_fixture) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
  }

  static WorldManager* world() { return s_fixture->world(); }
  static CollisionManager* collision() { return world()->getCollisionManager(); }

  /// A live box of 0.1 m at position; its collision component is named name.
  Ref<WorldObject> addBox(const char* name, const Vector3& position) {
    Ref<WorldObject> object(new WorldObject(name));
    // The shape below is a unit box; the size of 0.1 comes from this transform.
    object->setTransform(Transform(position, Vector3(0.1f, 0.1f, 0.1f)));
    Ref<CollisionBox> shape(new CollisionBox(Vector3::UNIT_SCALE));
    Ref<CollisionComponent> component(collision()->createComponent(name, *collision()->getDefaultDynamicsSystem()));
    component->setShape(*shape);
    object->addComponent(component.get());
    // The box may not be pickable yet when this returns, because physics runs on its own thread.
    // Callers wait with rayHits() before relying on it.
    world()->addWorldObject(object.get());
    return object;
  }
  /// Whether a ray from the test thread down -Z at x sees name first.
  static bool rayHits(float x, const std::string& name) {
    Ref<PickInfo> info(collision()->getDefaultDynamicsSystem()->pickAllWorldRay(
        Vector3(x, 0.0f, 0.0f), Vector3::NEGATIVE_UNIT_Z, 1.0f, CollisionComponent::FilterInfo::SELECTOR(), true,
        true));
    // A missing result and an empty one both count as no hit, so this can be polled before the box
    // has arrived.
    return info && info->numPickDetails() > 0 && info->getPickDetails(0)->getCollisionComponent()->getName() == name;
  }
  template <class Condition>
  static bool waitFor(Condition condition) {
    // A steady clock keeps the limit of 20 seconds independent of changes to the system time. The
    // condition is tested before the deadline, so one that already holds costs no sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  static testing::OgreTestWorld* s_fixture;
  static std::shared_ptr<GatedSource> s_source;
};

testing::OgreTestWorld* StylusWorldTest::s_fixture = nullptr;
std::shared_ptr<GatedSource> StylusWorldTest::s_source;

TEST_F(StylusWorldTest, ASweepAcrossTwoBoxesPostsExactlyTheirEventsInOrder) {
  // The boxes are centred on the samples x = -0.3 and 0.3. The neighbouring samples are 0.15 away,
  // outside a box of 0.1, so each box is under the stylus for exactly one frame.
  Ref<WorldObject> left = addBox("Left", Vector3(-0.3f, 0.0f, -0.5f));
  Ref<WorldObject> right = addBox("Right", Vector3(0.3f, 0.0f, -0.5f));
  // Without this wait the sweep could pass a box before the physics thread knows it, and its enter
  // and exit would be missing.
  ASSERT_TRUE(waitFor([] { return rayHits(-0.3f, "Left") && rayHits(0.3f, "Right"); }))
      << "the boxes reach the Bullet world";

  Ref<Recorder> recorder(new Recorder);
  Ref<EventListener> listener(new EventListener);
  listener->addEventCallbacks(recorder.get());
  world()->getEventDispatcher()->addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  // The right box's own listener: a target of the button events of the frames it is under the stylus.
  Ref<Recorder> rightRecorder(new Recorder);
  Ref<EventListener> rightListener(new EventListener);
  rightListener->addEventCallbacks(rightRecorder.get());
  static_cast<CollisionComponent*>(right->getComponent(Component::TYPE_COLLISION))
      ->setEventListener(rightListener.get());

  Stylus* stylus = world()->getInputManager()->getStylus();
  Ref<InputComponent6Dof> component(
      world()->getInputManager()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS));
  Ref<WorldObject> holder(new WorldObject("StylusHolder"));
  holder->addComponent(component.get());
  world()->addWorldObject(holder.get());
  Ref<StylusVisualizationObject> beam(new StylusVisualizationObject("Beam", true, 1.0f, 0.01f));
  // The boxes lie at z = -0.5, within the reach of this ray of 1.0.
  Ref<CollisionRay> ray(new CollisionRay(1.0f));
  Ref<CollisionComponent> beamCollision(collision()->createComponent("Beam", *collision()->getDefaultDynamicsSystem()));
  beamCollision->setShape(*ray);
  // The same filter as in rayHits(), so the earlier probe and the beam select by the same rule.
  beamCollision->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
  beam->addComponent(beamCollision.get());
  stylus->setVisualizationObject(beam.get());
  stylus->setInputComponent(component.get());
  stylus->setActive(true);
  // The script must not start before the beam is live, or its first poses would be spent without
  // picks.
  ASSERT_TRUE(waitFor([&] { return beam->getNumComponents() == 1 && beam->isLive(); }));
  // Drops what was delivered during set-up. This has to come before open(), because afterwards it
  // could delete events of the sweep.
  recorder->clear();

  s_source->open();
  // Enter, exit and intersect come only when the picked set changes. At -0.15 it goes from Left to
  // empty, giving an exit and an empty intersect; at 0 it is still empty, so only the move
  // remains. Button events follow the pick events of their frame. The list has 19 entries.
  const std::vector<std::string> expected = {
      "move",                                               // -0.6
      "move",                                               // -0.45
      "move", "enter Left",  "intersect Left",              // -0.3
      "move", "exit Left",   "intersect ",                  // -0.15
      "move",                                               // 0
      "move",                                               // 0.15
      "move", "enter Right", "intersect Right", "press 0",  // 0.3
      "move", "exit Right",  "intersect ",                  // 0.45, still held
      "move", "release 0",                                  // 0.6
  };
  // At least, not exactly, so that surplus events end the wait at once and are reported by the
  // comparison below.
  ASSERT_TRUE(waitFor([&] { return recorder->events().size() >= expected.size(); }))
      << ::testing::PrintToString(recorder->events());
  // The last frame stays: a still stylus over nothing posts no more.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(recorder->events(), expected);
  // The box's own listener gets no moves or intersects. The release is missing too, because at x =
  // 0.6 the box is no longer under the stylus.
  EXPECT_EQ(rightRecorder->events(), (std::vector<std::string>{"enter Right", "press 0", "exit Right"}));

  // The stylus is stopped before its input and its beam are taken away.
  stylus->setActive(false);
  stylus->setInputComponent(nullptr);
  stylus->setVisualizationObject(nullptr);
  // The listeners are detached while this test still holds its references to them.
  world()->getEventDispatcher()->removeSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  static_cast<CollisionComponent*>(right->getComponent(Component::TYPE_COLLISION))->setEventListener(nullptr);
  // These three were added with addWorldObject(). The beam was handed to the stylus and is let go
  // through it above.
  for (WorldObject* object : {left.get(), right.get(), holder.get()}) world()->removeWorldObject(object);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
