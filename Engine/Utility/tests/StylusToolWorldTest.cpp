// StylusToolWorldTest - the carousel menu and the turntable in a threaded OGRE world: drawn and read back, driven
// from the test thread while the render thread runs them; test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/LazySusan.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/testing/BoundedWait.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Math;
using common::Transform;
using common::Vector3;

const int WIDTH = 200;
const int HEIGHT = 150;
const float TAN_HALF_FOV = std::tan(Math::PI / 8.0f);

using testing::Pixels;
using testing::Rgb;
bool isRed(const Rgb& p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool isGreen(const Rgb& p) { return p.r < 60 && p.g > 150 && p.b < 60; }
bool isDark(const Rgb& p) { return p.r < 40 && p.g < 40 && p.b < 40; }

/// One threaded OGRE world: a window with a camera at the origin looking down -Z (vertical field of view
/// 45 degrees) onto black, and a white directional light along -Z.
class StylusToolWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("StylusToolWorldTest");
    WorldManager* world = s_fixture->world();
    OgreRenderer* ogre = s_fixture->ogre();
    runOnRenderThread(world->getRenderManager()->getRenderer(), [ogre] {
      s_window = testing::createPixelWindow(ogre, "StylusToolWorldTest", WIDTH, HEIGHT, 45.0f);
    });
    LightComponent* sun =
        world->getRenderManager()->createLightComponent("CarouselTestSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
    sun->setDiffuseColor(1, 1, 1, 1);
    s_light = new WorldObject("CarouselTestSun");
    s_light->addComponent(sun);
    sun->removeReference();
    world->addWorldObject(s_light);
  }
  static void TearDownTestSuite() {
    if (s_light) {
      s_fixture->world()->removeWorldObject(s_light);
      s_light->removeReference();
      s_light = nullptr;
    }
    delete s_fixture;
    s_fixture = nullptr;
  }
  void SetUp() override {
    if (!s_fixture || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<orvane::testing::LogCapture>();
  }

  static WorldManager* world() { return s_fixture->world(); }
  static void onRenderThread(const std::function<void()>& function) {
    runOnRenderThread(world()->getRenderManager()->getRenderer(), function);
  }
  static Pixels draw() { return testing::drawWindow(world()->getRenderManager()->getRenderer(), s_window); }
  /// The pixel a world point in front of the camera lands on.
  static Rgb at(const Pixels& pixels, const Vector3& point) {
    const float depth = -point.z;
    const float ndcX = point.x / (depth * TAN_HALF_FOV * WIDTH / HEIGHT);
    const float ndcY = point.y / (depth * TAN_HALF_FOV);
    const int x = static_cast<int>(std::lround((ndcX + 1.0f) / 2.0f * WIDTH - 0.5f));
    const int y = static_cast<int>(std::lround((1.0f - ndcY) / 2.0f * HEIGHT - 0.5f));
    return pixels.at(x, y);
  }

  /// Waits (bounded) until condition holds, letting the render thread run frames.
  template <class Condition>
  static bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lock: the object's transform lock (the render thread writes it).
  static float yawOf(WorldObject& object) {
    object.lockTransform();
    const float yaw = object.getTransform().getOrientation().getYaw().valueRadians();
    object.unlockTransform();
    return yaw;
  }

  static orvane::testing::OgreTestWorld* s_fixture;
  static Ogre::RenderWindow* s_window;
  static WorldObject* s_light;
  std::unique_ptr<orvane::testing::LogCapture> m_log;
};

orvane::testing::OgreTestWorld* StylusToolWorldTest::s_fixture = nullptr;
Ogre::RenderWindow* StylusToolWorldTest::s_window = nullptr;
WorldObject* StylusToolWorldTest::s_light = nullptr;

TEST_F(StylusToolWorldTest, FourTraysOnACircleShowAsRedDiamondsCarryingTheirIcons) {
  // A circle of radius 0.8 in the carousel's horizontal plane, one key frame per eighth of a turn; the
  // carousel stands 6 m ahead, turned so that its up axis faces the camera.
  const float radius = 0.8f;
  Ref<AnimationTrack<Vector3>> path(world()->getAnimationManager()->createVectorTrack());
  for (int k = 0; k <= 8; ++k) {
    const float angle = Math::TWO_PI * static_cast<float>(k % 8) / 8.0f;
    path->createKeyFrame(k / 8.0f, Vector3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)));
  }
  Ref<CarouselMenu> menu(new CarouselMenu("PixelMenu", nullptr));
  menu->setCarouselPath(path.get());
  const Vector3 centre(0.0f, 0.0f, -6.0f);
  const common::Quaternion facing = common::Quaternion::FromAngleAxis(common::Radian(Math::HALF_PI), Vector3::UNIT_X);
  menu->getCarouselObject()->setTransform(Transform(centre, Vector3::UNIT_SCALE, facing));
  std::vector<Ref<RenderBox>> icons;
  std::vector<Ref<CarouselMenu::Tray>> trays;
  for (int i = 0; i < 4; ++i) {
    // Thin pillars, so that the diamond shows around each.
    icons.emplace_back(new RenderBox(("Pillar" + std::to_string(i)).c_str(), Vector3(0.25f, 1.0f, 0.25f),
                                     common::Vector4::GREEN, false));
    trays.emplace_back(menu->createTray());
    trays.back()->setIcon(icons.back()->getWorldObject());
    menu->addTray(*trays.back());
  }
  menu->respaceTrays(0.0f, 0.0f);
  world()->addWorldObject(menu->getCarouselObject());
  world()->getRenderManager()->addRenderCallbacks(menu.get());
  const Pixels pixels = draw();

  for (const auto& tray : trays) {
    const Vector3 local = path->sample(tray->getPathParameter());
    // In the world the carousel's +Z is -Y and its +Y, the icons' up, points at the camera.
    const Vector3 trayCentre = centre + Vector3(local.x, -local.z, 0.0f);
    const std::string where = "tray at t = " + std::to_string(tray->getPathParameter());
    EXPECT_NEAR(std::fabs(trayCentre.x), radius / std::sqrt(2.0f), 1e-4f) << where;
    EXPECT_NEAR(std::fabs(trayCentre.y), radius / std::sqrt(2.0f), 1e-4f) << where;
    const Rgb top = at(pixels, trayCentre + Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(isGreen(top)) << where << ": the icon's top " << top;
    // Towards its four corners, beside the pillar, the diamond shows.
    for (const Vector3& toCorner :
         {Vector3(0.36f, 0, 0), Vector3(-0.36f, 0, 0), Vector3(0, 0.36f, 0), Vector3(0, -0.36f, 0)}) {
      const Rgb pad = at(pixels, trayCentre + toCorner);
      EXPECT_TRUE(isRed(pad)) << where << " towards (" << toCorner.x << ", " << toCorner.y << "): " << pad;
    }
    // Between the corners, outside the diamond, the background.
    // (Towards the middle of the view: the pillars lean outwards in the perspective.)
    const Vector3 inwards(trayCentre.x > 0 ? -0.3f : 0.3f, trayCentre.y > 0 ? -0.3f : 0.3f, 0.0f);
    const Rgb outside = at(pixels, trayCentre + inwards);
    EXPECT_TRUE(isDark(outside)) << where << ": beside the diamond " << outside;
  }
  EXPECT_TRUE(isDark(at(pixels, centre))) << "the carousel's middle is empty";

  world()->getRenderManager()->removeRenderCallbacks(menu.get());
  world()->removeWorldObject(menu->getCarouselObject());
  onRenderThread([] {});
}

TEST_F(StylusToolWorldTest, AFlungCarouselTurnsOnTheRenderThreadWhileAnotherThreadDragsAndRespacesIt) {
  Ref<AnimationTrack<Vector3>> path(world()->getAnimationManager()->createVectorTrack());
  path->createKeyFrame(0.0f, Vector3(-1, 0, -8));
  path->createKeyFrame(1.0f, Vector3(1, 0, -8));
  Ref<CarouselMenu> menu(new CarouselMenu("BusyMenu", nullptr));
  menu->setCarouselPath(path.get());
  menu->setDampingRate(0.0f);
  std::vector<Ref<RenderBox>> icons;
  std::vector<Ref<CarouselMenu::Tray>> trays;
  for (int i = 0; i < 3; ++i) {
    icons.emplace_back(
        new RenderBox(("Busy" + std::to_string(i)).c_str(), Vector3(0.2f, 0.2f, 0.2f), common::Vector4::GREEN, false));
    trays.emplace_back(menu->createTray());
    trays.back()->setIcon(icons.back()->getWorldObject());
    menu->addTray(*trays.back());
  }
  menu->respaceTrays(0.0f, 0.0f);
  world()->addWorldObject(menu->getCarouselObject());
  world()->getRenderManager()->addRenderCallbacks(menu.get());
  menu->setPathSpeed(2.0f);
  CarouselMenu::Tray* first = trays[0].get();
  auto parameterOf = [&menu](CarouselMenu::Tray* tray) {
    std::lock_guard<const common::Mutex> lock(*menu);
    return tray->getPathParameter();
  };
  const float start = parameterOf(first);
  ASSERT_TRUE(waitFor([&] { return parameterOf(first) != start; })) << "the render thread moves the trays";

  orvane::testing::runWithin(std::chrono::seconds(30), "dragging a turning carousel", [&] {
    for (int i = 0; i < 200; ++i) {
      menu->setTrayPathParameter(*trays[i % 3], 0.5f, Vector3(0.01f * (i % 7), 0, 0));
      if (i % 50 == 0) menu->respaceTrays(0.0f, 0.0f);
      menu->setPathSpeed(2.0f);
      std::this_thread::yield();
    }
  });
  for (const auto& tray : trays) {
    const float t = parameterOf(tray.get());
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f);
  }
  world()->getRenderManager()->removeRenderCallbacks(menu.get());
  world()->removeWorldObject(menu->getCarouselObject());
  onRenderThread([] {});
}

TEST_F(StylusToolWorldTest, ATurntableReleasedWhileTheRenderThreadSpinsItIsFreedAndStops) {
  Ref<WorldObject> spun(new WorldObject("Spun"));
  auto* turntable = new LazySusan("Spinner", nullptr);
  turntable->setRotatorObject(spun.get());
  turntable->setDampingRate(0.0f);
  turntable->setRotationSpeed(common::Radian(3.0f));
  ASSERT_TRUE(waitFor([&] { return yawOf(*spun) != 0.0f; })) << "the render thread spins it";
  ASSERT_EQ(spun->getReferenceCount(), 2);

  turntable->removeReference();
  EXPECT_EQ(spun->getReferenceCount(), 1) << "the release ended the turntable";
  // The frame that may have been turning it when it went has ended after these two.
  onRenderThread([] {});
  onRenderThread([] {});
  const float stopped = yawOf(*spun);
  onRenderThread([] {});
  onRenderThread([] {});
  EXPECT_EQ(yawOf(*spun), stopped);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
