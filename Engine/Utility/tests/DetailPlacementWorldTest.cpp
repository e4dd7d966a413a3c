// DetailPlacementWorldTest - a tracked stylus presses a carousel icon, carries the copy into a placer's room and
// lets it go on the floor, in a threaded OGRE world drawn into a window; test thread and render thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/DetailInstantiator.h"
#include "Engine/Utility/DetailPlacer.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Transform.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::BoundingBox;
using common::Math;
using common::Transform;
using common::Vector3;
using common::Vector4;
using orvane::testing::Pixels;
using orvane::testing::Rgb;

const int WIDTH = 200;
const int HEIGHT = 150;
const float TAN_HALF_FOV = std::tan(Math::PI / 8.0f);

bool isBlue(const Rgb& p) { return p.r < 60 && p.g < 60 && p.b > 150; }

/// A threaded OGRE world whose tracker the test moves, a window with a camera at the origin looking down
/// -Z (vertical field of view 45 degrees) and a white light along -Z.
class DetailPlacementWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_source = std::make_shared<tracker::ManualTrackerSource>();
    tracker::TrackerConfiguration configuration;
    configuration.source = s_source;
    tracker::TrackerConfiguration::setDefault(configuration);
    s_fixture = new orvane::testing::OgreTestWorld("DetailPlacementWorldTest");
    OgreRenderer* ogre = s_fixture->ogre();
    onRenderThread([ogre] { s_window = orvane::testing::createPixelWindow(ogre, "PlacementTest", WIDTH, HEIGHT, 45); });
    LightComponent* sun =
        world()->getRenderManager()->createLightComponent("PlacementSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
    sun->setDiffuseColor(1, 1, 1, 1);
    s_light = new WorldObject("PlacementSun");
    s_light->addComponent(sun);
    sun->removeReference();
    world()->addWorldObject(s_light);
  }
  static void TearDownTestSuite() {
    if (s_light) {
      world()->removeWorldObject(s_light);
      s_light->removeReference();
      s_light = nullptr;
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

  static WorldManager* world() { return s_fixture->world(); }
  static void onRenderThread(const std::function<void()>& function) {
    orvane::testing::runOnRenderThread(world()->getRenderManager()->getRenderer(), function);
  }
  /// The stylus at position, pointing down -Z.
  static void poseStylus(const Vector3& position) {
    common::Matrix4 pose;
    pose.setTrans(position);
    s_source->setPose(tracker::TrackerTarget::TYPE_STYLUS, pose);
  }
  template <class Condition>
  static bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  /// The object's cached world bounds, as the render thread left them.
  static BoundingBox cachedBounds(WorldObject& object) {
    object.lockTransform();
    const BoundingBox bounds = object.getCachedWorldBounds();
    object.unlockTransform();
    return bounds;
  }
  /// The first selected object of the policy with one reference, or null.
  static Ref<WorldObject> firstSelected(SelectionCallbacks& callbacks) {
    common::List<WorldObject*>& selected = callbacks.getSelectedObjects();
    auto locked = common::List<WorldObject*>::getLockedPtr(&selected);
    if (selected.getSize() == 0) return Ref<WorldObject>();
    selected.get(0)->addReference();
    return Ref<WorldObject>(selected.get(0));
  }
  /// The pixel a world point in front of the camera lands on.
  static Rgb at(const Pixels& pixels, const Vector3& point) {
    const float depth = -point.z;
    const float ndcX = point.x / (depth * TAN_HALF_FOV * WIDTH / HEIGHT);
    const float ndcY = point.y / (depth * TAN_HALF_FOV);
    const int x = static_cast<int>(std::lround((ndcX + 1.0f) / 2.0f * WIDTH - 0.5f));
    const int y = static_cast<int>(std::lround((1.0f - ndcY) / 2.0f * HEIGHT - 0.5f));
    return pixels.at(x, y);
  }

  static orvane::testing::OgreTestWorld* s_fixture;
  static std::shared_ptr<tracker::ManualTrackerSource> s_source;
  static Ogre::RenderWindow* s_window;
  static WorldObject* s_light;
  std::unique_ptr<orvane::testing::LogCapture> m_log;
};

orvane::testing::OgreTestWorld* DetailPlacementWorldTest::s_fixture = nullptr;
std::shared_ptr<tracker::ManualTrackerSource> DetailPlacementWorldTest::s_source;
Ogre::RenderWindow* DetailPlacementWorldTest::s_window = nullptr;
WorldObject* DetailPlacementWorldTest::s_light = nullptr;

TEST_F(DetailPlacementWorldTest, APressedIconsCopyFollowsTheStylusIntoTheRoomAndRestsOnItsFloor) {
  // The stylus tool on a listener of the world's dispatcher, with the default finite stylus.
  Ref<EventListener> listener(new EventListener);
  world()->getEventDispatcher()->addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  Ref<StylusSelector> selector(new StylusSelector(listener.get(), nullptr, Vector4(0, 0, 1, 0.3f), Vector4::WHITE));
  Stylus* stylus = world()->getInputManager()->getStylus();
  stylus->setActive(true);
  const float reach = stylus->getVisualizationObject()->getLength();

  // A carousel 0.8 m ahead, left, scaled so that its one icon, a box whose model carries the collision box
  // the beam hits, is a 0.1 m cube on the default red tray.
  Ref<CarouselMenu> menu(new CarouselMenu("PlacementMenu", listener.get()));
  const auto menuMade = std::chrono::steady_clock::now();
  menu->getCarouselObject()->setTransform(Transform(Vector3(-0.2f, 0.0f, -0.8f), Vector3(0.1f, 0.1f, 0.1f)));
  Ref<RenderBox> iconBox(new RenderBox("CrateIcon", Vector3::UNIT_SCALE, Vector4::GREEN, false));
  iconBox->addDynamicsComponents(false);
  WorldObject* icon = iconBox->getWorldObject();
  WorldObject* model = icon->getChild(0);
  Ref<CarouselMenu::Tray> tray(menu->createTray());
  tray->setIcon(icon);
  menu->addTray(*tray);

  // The detail: a root whose first child is a blue box of 5 cm (the copy's first child is what is carried).
  Ref<WorldObject> detail(new WorldObject("Crate"));
  Ref<RenderBox> body(new RenderBox("CrateBody", Vector3(0.05f, 0.05f, 0.05f), Vector4::BLUE, false));
  detail->addChild(body->getWorldObject());

  // The room: 0.4 x 0.3 x 0.4 m around (0.2, -0.1, -0.8), its floor at y = -0.25.
  Ref<WorldObject> room(new WorldObject("Room"));
  room->setTransform(Transform(Vector3(0.2f, -0.1f, -0.8f)));
  Ref<WorldObject> roomIcon(new WorldObject("RoomIcon"));
  Ref<DetailPlacer> placer(new DetailPlacer);
  placer->setRoomExtents(Vector3(0.4f, 0.3f, 0.4f));
  const float floor = -0.25f;
  world()->addWorldObject(room.get());

  Ref<DetailInstantiator> instantiator(new DetailInstantiator(*selector));
  instantiator->setDetailObject(icon, detail.get());
  instantiator->addIconInstance(room.get(), roomIcon.get());
  instantiator->addPlacer(roomIcon.get(), placer.get());
  instantiator->addMenu(roomIcon.get(), menu.get());
  instantiator->startPlacingFor(room.get());
  ASSERT_EQ(selector->getSelectionCallbacks(), placer.get());

  // Pointing at the icon's front face, the carousel selects its model.
  poseStylus(Vector3(-0.2f, 0.05f, -0.75f + 0.5f * reach));
  ASSERT_TRUE(waitFor([&] {
    // Read where the carousel writes it.
    bool hovered = false;
    onRenderThread([&] { hovered = instantiator->getSelectedObjects().contains(model); });
    return hovered;
  })) << "the beam reaches the icon";
  // A press counts as a new one a second after the carousel's first.
  std::this_thread::sleep_until(menuMade + std::chrono::milliseconds(1200));
  s_source->setButton(tracker::TrackerTarget::TYPE_STYLUS, 0, true);
  Ref<WorldObject> carried;
  ASSERT_TRUE(waitFor([&] { return (carried = firstSelected(*placer)) != nullptr; })) << "a copy is made";
  ASSERT_TRUE(carried->getParent() && carried->getParent()->getParent() == room.get());
  EXPECT_EQ(std::string(carried->getParent()->getName()).rfind("Crate:Clone", 0), 0u)
      << carried->getParent()->getName();

  // Down through the floor, well inside the room's walls: the copy stops on the floor.
  const Vector3 below(0.2f, -0.6f, -0.8f + reach);
  poseStylus(below);
  ASSERT_TRUE(waitFor([&] {
    const BoundingBox bounds = cachedBounds(*carried);
    return std::fabs(bounds.getLower().y - floor) < 1e-3f && std::fabs(bounds.getCenter().x - below.x) < 1e-3f;
  })) << "lower "
      << cachedBounds(*carried).getLower().y;
  s_source->setButton(tracker::TrackerTarget::TYPE_STYLUS, 0, false);
  ASSERT_TRUE(waitFor([&] { return !placer->hasPivot(carried.get()); })) << "let go";
  poseStylus(Vector3(0.0f, 0.3f, 0.0f));

  const BoundingBox rest = cachedBounds(*carried);
  EXPECT_NEAR(rest.getLower().y, floor, 1e-3f);
  EXPECT_NEAR(rest.getCenter().z, -0.8f, 1e-3f);
  const Pixels pixels = orvane::testing::drawWindow(world()->getRenderManager()->getRenderer(), s_window);
  const Vector3 front(rest.getCenter().x, rest.getCenter().y, rest.getUpper().z);
  EXPECT_TRUE(isBlue(at(pixels, front))) << "the copy's front " << at(pixels, front);
  EXPECT_FALSE(isBlue(at(pixels, front + Vector3(0.0f, -0.06f, 0.0f)))) << "below the floor";

  world()->getEventDispatcher()->removeSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  world()->getRenderManager()->removeRenderCallbacks(menu.get());
  world()->removeWorldObject(menu->getCarouselObject());
  world()->removeWorldObject(room.get());
  onRenderThread([] {});
  menu->shutdown();
  stylus->setActive(false);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
