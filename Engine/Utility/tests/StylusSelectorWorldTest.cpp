// StylusSelectorWorldTest - the stylus selector in a threaded OGRE world: the cursor, the highlight, the outline and
// the selection box's edges in real pixels, and a scripted sweep with the processor thread running the selector;
// test thread, the render thread, the processor thread and the physics thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVTracker/ScriptTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

using ::orvane::testing::Pixels;
using ::orvane::testing::Ref;
using ::orvane::testing::Rgb;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Transform;
using common::Vector3;
using common::Vector4;

// The camera is set up with a vertical field of view of 45 degrees, so the pixel numbers in the
// tests follow from HEIGHT; WIDTH only decides how much of the row of boxes is seen.
const int WIDTH = 200;
const int HEIGHT = 150;
// The four boxes of 0.1 m stand in a row along x at z = -0.5; boxes 1 and 2 are in view.
const float BOX_X[] = {-0.3f, -0.1f, 0.1f, 0.3f};
constexpr float BOX_Z = -0.5f;
// Pure blue and pure yellow are told apart from the grey boxes and the red cursor by the colour
// tests below, so a pixel's colour alone says which part of the selector drew it.
const Vector4 HIGHLIGHT(0, 0, 1, 1);
const Vector4 EDGES(1, 1, 0, 1);

bool isRed(const Rgb& p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool isBlue(const Rgb& p) { return p.r < 80 && p.g < 80 && p.b > 150; }
bool isYellow(const Rgb& p) { return p.r > 150 && p.g > 150 && p.b < 80; }
// A pixel is grey when its channels lie within 30 of red; the lower bound of 60 keeps a black
// background from passing.
bool isGrey(const Rgb& p) { return p.r > 60 && std::abs(p.r - p.b) < 30 && std::abs(p.r - p.g) < 30; }

/// Where a world point in front of the camera (at the origin, looking down -Z, 45 degrees high) is drawn.
void project(const Vector3& point, int& x, int& y) {
  // Pixels per metre at the point's depth: at z = -0.5 this is 75 / (0.5 * 0.4142), about 362, and
  // at a box's front face, z = -0.45, about 402. The point needs a negative z, since the depth is
  // a divisor.
  const float perMetre = HEIGHT / 2.0f / (-point.z * std::tan(common::Math::PI / 8.0f));
  x = static_cast<int>(WIDTH / 2.0f + point.x * perMetre);
  y = static_cast<int>(HEIGHT / 2.0f - point.y * perMetre);
}

// Both corners belong to the rectangle, which is clipped to the window, so callers may pass bands
// that reach over its edge.
int count(const Pixels& pixels, int x0, int y0, int x1, int y1, bool (*test)(const Rgb&)) {
  int found = 0;
  for (int y = std::max(0, y0); y <= std::min(HEIGHT - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(WIDTH - 1, x1); ++x) found += test(pixels.at(x, y));
  return found;
}

/// Nothing until a script is given; then the script's frames, one per capture.
class ScriptedSource : public tracker::TrackerSource {
 public:
  void play(const std::string& script) {
    std::istringstream in(script);
    // Built before the lock is taken, so a thread in readFrame() waits only for the pointer to be
    // exchanged.
    auto source = std::make_unique<tracker::ScriptTrackerSource>(in, "sweep");
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = std::move(source);
  }
  // TrackerSource
  Frame readFrame() override {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_script ? m_script->readFrame() : Frame();
  }

 private:
  std::mutex m_lock;
  std::unique_ptr<tracker::ScriptTrackerSource> m_script;
};

/// One threaded OGRE world for the suite with a pixel window, a light, four kinematic boxes and a selector whose
/// listener takes the world's stylus events. The tests move the stylus visualisation themselves until the sweep.
class StylusSelectorWorldTest : public ::testing::Test {
 protected:
  // The scripted source becomes the default tracker configuration before the world is built and is
  // cleared after the world is deleted. Without a display s_fixture stays null, which makes
  // SetUp() skip each test and the teardowns pass over the world.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_source = std::make_shared<ScriptedSource>();
    tracker::TrackerConfiguration configuration;
    configuration.source = s_source;
    configuration.hasMouseSimulator = false;
    tracker::TrackerConfiguration::setDefault(configuration);
    s_fixture = new orvane::testing::OgreTestWorld("StylusSelectorWorldTest");
    OgreRenderer* ogre = s_fixture->ogre();
    // The window is created on the render thread, as OGRE's rendering calls in this suite are made
    // there.
    onRenderThread([ogre] {
      s_window = orvane::testing::createPixelWindow(ogre, "StylusSelectorWorldTest", WIDTH, HEIGHT, 45.0f);
    });
    LightComponent* sun =
        world()->getRenderManager()->createLightComponent("SelectorTestSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
    sun->setDiffuseColor(1, 1, 1, 1);
    s_light = new WorldObject("SelectorTestSun");
    s_light->addComponent(sun);
    // The creating reference is given up once the object has the component; s_light itself keeps
    // its reference until the suite's teardown.
    sun->removeReference();
    world()->addWorldObject(s_light);
    for (int i = 0; i < 4; ++i) addBox(i);
    s_listener = new EventListener;
    world()->getEventDispatcher()->addSubscriber(s_listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    s_selector = new StylusSelector(s_listener, nullptr, Vector4(0.05f, 0.05f, 0.05f, 0.2f), EDGES);
    s_callbacks = new SelectionCallbacks;
    s_selector->setSelectionCallbacks(s_callbacks);
    // Otherwise the tracker's frames would overwrite the poses that poseStylus() sets; the sweep
    // turns the updates on for its own duration.
    stylus()->setTransformUpdateEnabled(false);
  }
  static void TearDownTestSuite() {
    if (s_fixture) {
      s_selector->removeReference();
      s_callbacks->removeReference();
      world()->getEventDispatcher()->removeSubscriber(s_listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
      for (RenderBox* box : s_boxes) {
        world()->removeWorldObject(box->getWorldObject());
        box->removeReference();
      }
      s_boxes.clear();
      world()->removeWorldObject(s_light);
      s_light->removeReference();
      // The render thread gets to finish frames that may still be using the removed objects before
      // the listener and the world go.
      waitForFrames();
      s_listener->removeReference();
    }
    delete s_fixture;
    s_fixture = nullptr;
    s_source.reset();
    tracker::TrackerConfiguration::clearDefault();
  }
  void SetUp() override {
    if (!s_fixture || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<orvane::testing::LogCapture>();
  }
  void TearDown() override {
    // GoogleTest calls TearDown() even when SetUp() skipped, and then there is no world to clean.
    if (!s_fixture) return;
    // Ends a drag that a test may have left open, before the selection is emptied, so the next
    // test starts with the button up.
    post(Event::TYPE_STYLUS_BUTTON_RELEASED);
    {
      std::lock_guard<common::Mutex> lock(s_callbacks->getSelectedObjects());
      // Takes the first object again and again instead of iterating, because deselect() shrinks
      // the collection being walked.
      while (s_callbacks->getSelectedObjects().getSize() > 0)
        s_callbacks->deselect(s_callbacks->getSelectedObjects().get(0));
    }
    // At y = 0.5 the beam runs along -Z far above the boxes, whose tops are at 0.05, so the next
    // test starts with nothing hovered.
    poseStylus(Vector3(0, 0.5f, 0));
    m_log.reset();
  }

  static WorldManager* world() { return s_fixture->world(); }
  static Stylus* stylus() { return world()->getInputManager()->getStylus(); }
  static StylusVisualizationObject* visualization() { return stylus()->getVisualizationObject(); }
  static void onRenderThread(std::function<void()> function) {
    orvane::testing::runOnRenderThread(world()->getRenderManager()->getRenderer(), function);
  }
  // The first empty call may land beside a frame already under way; when the second returns, that
  // frame has ended.
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }
  static void addBox(int index) {
    const std::string name = "Box" + std::to_string(index);
    auto* box = new RenderBox(name.c_str(), Vector3(0.1f, 0.1f, 0.1f), Vector4(0.8f, 0.8f, 0.8f, 1), false);
    box->addDynamicsComponents(true);
    box->getRenderComponent()->setHighlightColor(HIGHLIGHT);
    box->getRenderComponent()->setHighlightWidth(0.2f);
    box->getWorldObject()->setTransform(Transform(Vector3(BOX_X[index], 0.0f, BOX_Z)));
    world()->addWorldObject(box->getWorldObject());
    s_boxes.push_back(box);
  }
  static WorldObject* box(int index) { return s_boxes[index]->getWorldObject()->getChild(0); }

  /// The stylus's visualisation placed (the stylus picks with it each frame); two frames later its picks have been
  /// delivered.
  static void poseStylus(const Vector3& position, const Quaternion& orientation = Quaternion::IDENTITY) {
    visualization()->lockTransform();
    visualization()->setTransform(Transform(position, Vector3::UNIT_SCALE, orientation));
    visualization()->unlockTransform();
    waitForFrames();
    waitForFrames();
  }
  // The hot spot's offset is subtracted unrotated, which is right only because the pose keeps the
  // identity orientation.
  static void poseHotSpot(const Vector3& hotSpot) { poseStylus(hotSpot - visualization()->getHotSpot()); }
  // The poster's own reference is dropped after posting, and the wait lets the event be delivered
  // before the caller looks at its effect.
  static void post(Event::Type type) {
    auto* event = new StylusButtonEvent(type, 0);
    world()->getEventDispatcher()->postEvent(event);
    event->removeReference();
    waitForFrames();
  }
  // Runs one step of the selector on the test thread, for tests that have no processor component
  // to call it.
  static void run() { static_cast<ProcessorComponentCallbacks*>(s_selector)->execute(nullptr, 0.0, 20000.0); }
  Pixels draw() { return orvane::testing::drawWindow(world()->getRenderManager()->getRenderer(), s_window); }
  // Names are copied under the collection's lock, since other threads may change the selection,
  // and sorted so that comparisons don't depend on the order of selecting.
  static std::vector<std::string> selected() {
    std::lock_guard<common::Mutex> lock(s_callbacks->getSelectedObjects());
    std::vector<std::string> names;
    for (WorldObject* object : s_callbacks->getSelectedObjects()) names.push_back(object->getName());
    std::sort(names.begin(), names.end());
    return names;
  }
  /// Highlight-coloured pixels in bands of 10 pixels above and below box index's front face, where neither the
  /// box nor its side faces reach.
  int outlinePixels(const Pixels& pixels, int index) {
    int left, top, right, bottom;
    // The front face is nearest the camera and so has the widest projection. For box 2 it gives
    // left 120, top 54, right 160 and bottom 95, so the bands are rows 44 to 52 and 97 to 105; the
    // gap of two pixels keeps the face's own border out.
    project(Vector3(BOX_X[index] - 0.05f, 0.05f, BOX_Z + 0.05f), left, top);
    project(Vector3(BOX_X[index] + 0.05f, -0.05f, BOX_Z + 0.05f), right, bottom);
    return count(pixels, left, top - 10, right, top - 2, isBlue) +
           count(pixels, left, bottom + 2, right, bottom + 10, isBlue);
  }

  static orvane::testing::OgreTestWorld* s_fixture;
  static std::shared_ptr<ScriptedSource> s_source;
  static Ogre::RenderWindow* s_window;
  static WorldObject* s_light;
  static std::vector<RenderBox*> s_boxes;
  static EventListener* s_listener;
  static StylusSelector* s_selector;
  static SelectionCallbacks* s_callbacks;
  // Made anew for each test, so a test reads only what was logged since its own SetUp().
  std::unique_ptr<orvane::testing::LogCapture> m_log;
};

orvane::testing::OgreTestWorld* StylusSelectorWorldTest::s_fixture = nullptr;
std::shared_ptr<ScriptedSource> StylusSelectorWorldTest::s_source;
Ogre::RenderWindow* StylusSelectorWorldTest::s_window = nullptr;
WorldObject* StylusSelectorWorldTest::s_light = nullptr;
std::vector<RenderBox*> StylusSelectorWorldTest::s_boxes;
EventListener* StylusSelectorWorldTest::s_listener = nullptr;
StylusSelector* StylusSelectorWorldTest::s_selector = nullptr;
SelectionCallbacks* StylusSelectorWorldTest::s_callbacks = nullptr;

TEST_F(StylusSelectorWorldTest, TheRedCursorSitsAtTheEndOfTheBeam) {
  StylusVisualizationObject* own = s_selector->getOwnVisualization();
  ASSERT_EQ(own, visualization());
  // Large enough to be seen, turned to point along -X above the boxes.
  own->setDimensions(0.3f, 0.05f);
  // A quarter turn about +Y takes -Z to -X. The stylus therefore stands 0.3 m to the right of the
  // wanted cursor, the same as the beam's length, and the beam ends at the cursor.
  const Quaternion alongMinusX = Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_Y);
  const Vector3 cursor(-0.1f, 0.11f, BOX_Z);
  poseStylus(cursor + Vector3(0.3f, 0, 0), alongMinusX);
  const Pixels pixels = draw();
  // The visualisation is shared by the suite, so it is made small again before any check is made.
  own->setDimensions(0.15625f, 0.005f);
  int cx, cy;
  project(cursor, cx, cy);
  // The cones stand 0.0625 to 0.1025 m off the cursor's centre: 23 to 37 pixels here.
  EXPECT_TRUE(pixels.near(cx, cy - 30, isRed)) << "the cone above: " << pixels.at(cx, cy - 30);
  EXPECT_TRUE(pixels.near(cx - 30, cy, isRed)) << "the cone ahead: " << pixels.at(cx - 30, cy);
  EXPECT_TRUE(pixels.near(cx + 30, cy, isRed)) << "the beam behind: " << pixels.at(cx + 30, cy);
  // 45 pixels are about 0.124 m here, past the 37 pixels where the cone ends.
  EXPECT_FALSE(pixels.near(cx - 45, cy, isRed)) << "nothing beyond the cursor";
  EXPECT_FALSE(isRed(pixels.at(cx, cy))) << "the grey dot at the centre: " << pixels.at(cx, cy);
}

TEST_F(StylusSelectorWorldTest, AHoveredBoxGlowsAndASelectedOneIsOutlined) {
  int bx, by;
  // The sample lies on the front face at pixel (140, 62), above the line y = 0 along which the
  // beam comes in.
  project(Vector3(BOX_X[2], 0.03f, BOX_Z + 0.05f), bx, by);
  EXPECT_TRUE(isGrey(draw().at(bx, by))) << "unlit by any highlight";
  // The stylus stands at z = -0.3, 0.15 m in front of the face at -0.45, and points straight at
  // it.
  poseStylus(Vector3(BOX_X[2], 0.0f, BOX_Z + 0.2f));
  Pixels pixels = draw();
  const Rgb glowing = pixels.at(bx, by);
  // Checked as a difference between channels because the glow is added to the lit grey, so the
  // pixel need not pass isBlue().
  EXPECT_GT(glowing.b, glowing.r + 40) << "the glow adds blue: " << glowing;
  EXPECT_EQ(outlinePixels(pixels, 2), 0) << "not selected";

  post(Event::TYPE_STYLUS_BUTTON_PRESSED);
  post(Event::TYPE_STYLUS_BUTTON_RELEASED);
  EXPECT_EQ(selected(), std::vector<std::string>{"Box2:BoxWorldObject"});
  // Moving the beam away separates the two effects: the glow must go with it while the outline
  // stays.
  poseStylus(Vector3(0, 0.5f, 0));
  pixels = draw();
  EXPECT_GT(outlinePixels(pixels, 2), 10) << "outlined once selected";
  EXPECT_EQ(outlinePixels(pixels, 1), 0);
  EXPECT_TRUE(isGrey(pixels.at(bx, by))) << "no glow once the beam left: " << pixels.at(bx, by);
}

TEST_F(StylusSelectorWorldTest, TheSelectionBoxShowsItsEdgesInTheEdgeColour) {
  EXPECT_EQ(count(draw(), 0, 0, WIDTH - 1, HEIGHT - 1, isYellow), 0) << "no box before a drag";
  // The corners span x from -0.2 to 0.2, which takes in boxes 1 and 2 but not boxes 0 and 3, whose
  // inner sides are at -0.25 and 0.25. In depth the box passes the front faces at -0.45 by only
  // 0.01 m, so touching a box is enough to select it.
  const Vector3 from(-0.2f, 0.12f, -0.42f);
  const Vector3 to(0.2f, -0.12f, -0.46f);
  poseHotSpot(from);
  // No processor component exists in this test, so the selector is stepped by hand, here at the
  // starting corner and again after the move.
  run();
  post(Event::TYPE_STYLUS_BUTTON_PRESSED);
  poseHotSpot(to);
  run();
  const Pixels pixels = draw();
  int left, top, right, bottom;
  // Both corners use from.z, the nearer face, because it projects largest and encloses the farther
  // one: columns 13 to 186 and rows 23 to 126.
  project(Vector3(from.x, from.y, from.z), left, top);
  project(Vector3(to.x, to.y, from.z), right, bottom);
  const int inside = count(pixels, left - 2, top - 2, right + 2, bottom + 2, isYellow);
  EXPECT_GT(inside, 40) << "the edges";
  EXPECT_EQ(count(pixels, 0, 0, WIDTH - 1, HEIGHT - 1, isYellow), inside) << "nothing yellow outside the box";
  EXPECT_TRUE(pixels.near(left, (top + bottom) / 2, isYellow)) << "its left edge";
  // Read while the button is still down, so the selection has to follow the drag and not wait for
  // the release.
  EXPECT_EQ(selected(), (std::vector<std::string>{"Box1:BoxWorldObject", "Box2:BoxWorldObject"}));
  post(Event::TYPE_STYLUS_BUTTON_RELEASED);
  EXPECT_EQ(count(draw(), 0, 0, WIDTH - 1, HEIGHT - 1, isYellow), 0) << "put away at the release";
}

/// One frame per line of the sweep: the stylus at (x, y, z) pointing down -Z, button 0 as given.
void addFrames(std::ostringstream& script, int frames, const Vector3& at, bool pressed) {
  // The twelve numbers are the rows of a 3 by 4 matrix: an identity rotation with the position in
  // the fourth column. The frame count sets how long a pose is held.
  for (int i = 0; i < frames; ++i)
    script << "frame\nstylus 1 0 0 " << at.x << "  0 1 0 " << at.y << "  0 0 1 " << at.z << "  " << (pressed ? 1 : 0)
           << "\n";
}

TEST_F(StylusSelectorWorldTest, AScriptedSweepWithTheProcessorThreadSelectsWhatItMeans) {
  Ref<ProcessorComponent> processor(
      world()->getProcessorManager()->createProcessorComponent("SelectorProcessor", s_selector, true));
  Ref<WorldObject> holder(new WorldObject("ProcessorObject"));
  holder->addComponent(processor.get());
  world()->addWorldObject(holder.get());
  // From here the scripted frames move the visualisation, and poseStylus() must not be used until
  // this is turned off again.
  stylus()->setTransformUpdateEnabled(true);

  // Click box 3, then sweep a box from above box 0 to below the gap between boxes 1 and 2.
  std::ostringstream script;
  const Vector3 atBox3(BOX_X[3], 0.0f, BOX_Z + 0.2f);
  // Each state is held for many frames so that the threads, which run at their own pace, get to
  // see it.
  addFrames(script, 60, atBox3, false);
  addFrames(script, 20, atBox3, true);
  addFrames(script, 20, atBox3, false);
  // The sweep's x range, -0.36 to -0.02, covers box 0 (-0.35 to -0.25) and box 1 (-0.15 to -0.05)
  // and ends before box 2 begins at 0.05. Box 3 is outside too, so its earlier selection must be
  // replaced.
  const Vector3 from(-0.36f, 0.12f, -0.28f), to(-0.02f, -0.12f, -0.32f);
  addFrames(script, 60, from, false);
  addFrames(script, 20, from, true);
  // Each step moves 0.034 m in x and 0.024 m down; the tenth lands on the end point.
  for (int i = 1; i <= 10; ++i) addFrames(script, 1, from + (to - from) * (i / 10.0f), true);
  addFrames(script, 60, to, true);
  addFrames(script, 20, to, false);
  // This pose occurs nowhere else in the script, so reaching it tells the waiting loop that the
  // release has been played.
  addFrames(script, 1, Vector3(0.0f, 0.5f, 0.0f), false);
  s_source->play(script.str());

  std::vector<std::string> sawBox3;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::vector<std::string> expected{"Box0:BoxWorldObject", "Box1:BoxWorldObject"};
  bool done = false;
  // Box 3 is selected only for a while, so it is caught by polling and remembered. The right final
  // selection alone does not end the loop, as it can already hold during the drag; the last pose
  // must have arrived too.
  while (!done && std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> now = selected();
    if (now == std::vector<std::string>{"Box3:BoxWorldObject"}) sawBox3 = now;
    done = !sawBox3.empty() && now == expected &&
           visualization()->getCachedWorldTransform().getPosition().distance(Vector3(0.0f, 0.5f, 0.0f)) < 1e-4f;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(sawBox3.empty()) << "the click selected box 3";
  EXPECT_EQ(selected(), expected) << "the box kept only what it holds";
  {
    // The processor thread may still be running the selector, so the box is read under the
    // selector's lock. During the drag it was about 0.34 m wide.
    std::lock_guard<common::Mutex> lock(s_selector->getLock());
    EXPECT_LT(s_selector->getSelectionBox()->getDimensions().x, 1e-5f) << "the box was put away";
  }

  // Off again before TearDown() poses the stylus by hand; the processor's object is then removed
  // and frames pass before the log is read.
  stylus()->setTransformUpdateEnabled(false);
  world()->removeWorldObject(holder.get());
  waitForFrames();
  EXPECT_FALSE(m_log->contains("Exception")) << m_log->text();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
