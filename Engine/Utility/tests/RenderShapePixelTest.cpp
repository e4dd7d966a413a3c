// RenderShapePixelTest - render shapes and a text image drawn by OGRE into a window and read back; test thread and
// render thread.
#include <Ogre.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/DefaultApplicationFrameRateListener.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderCoordinateAxes.h"
#include "Engine/Utility/RenderGrid.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/TextImage.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Vector2;
using common::Vector3;
using common::Vector4;

// The tests count on this 4:3 shape and on even sizes. With the 45 degree vertical view, the half
// height seen at distance d is d × tan 22.5° ≈ 0.414 d, and that covers 36 pixels.
const int WIDTH = 96;
const int HEIGHT = 72;

using testing::Pixels;
using testing::Rgb;
// The four predicates leave gaps between their limits. A channel at 100, as on a blended edge,
// makes a pixel neither red, green, bright nor dark, so such a pixel counts for no colour.
bool isRed(const Rgb& p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool isGreen(const Rgb& p) { return p.r < 60 && p.g > 150 && p.b < 60; }
bool isBright(const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; }
bool isDark(const Rgb& p) { return p.r < 40 && p.g < 40 && p.b < 40; }

/// One threaded OGRE world for the suite; a window with a camera at the origin looking down -Z
/// (vertical field of view 45 degrees) onto black, and a white directional light along -Z.
class RenderShapePixelTest : public ::testing::Test {
 protected:
  // Without DISPLAY this returns before any static is set, and SetUp reads the null world as the
  // reason to skip. With a display the order is fixed: the fixture makes the world and renderer,
  // the window needs that renderer, and the light needs the world's render manager.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("RenderShapePixelTest");
    s_world = s_fixture->world();
    OgreRenderer* ogre = s_fixture->ogre();
    onRenderThread([ogre] {
      s_window = testing::createPixelWindow(ogre, "RenderShapePixelTest", WIDTH, HEIGHT, 45.0f);
    });
    LightComponent* sun =
        s_world->getRenderManager()->createLightComponent("ShapeTestSun", LightComponent::LIGHT_TYPE_DIRECTIONAL);
    sun->setDiffuseColor(1, 1, 1, 1);
    s_light = new WorldObject("ShapeTestSun");
    s_light->addComponent(sun);
    // The test gives up its own reference once the light object holds the component. From here on
    // the light lives through s_light.
    sun->removeReference();
    s_world->addWorldObject(s_light);
  }

  static void TearDownTestSuite() {
    // The light leaves the world and loses the suite's reference while the world still exists. The
    // world comes from the fixture, so it must not be used after the delete below.
    if (s_light) {
      s_world->removeWorldObject(s_light);
      s_light->removeReference();
      s_light = nullptr;
    }
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world || !s_window) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<orvane::testing::LogCapture>();
  }

  void TearDown() override {
    // Each shape leaves the world before its reference is dropped, because getWorldObject() needs
    // the shape alive. The frames are waited for next, and the log capture ends last, so messages
    // from the render thread during removal still land in it.
    for (RenderShape* shape : m_shapes) {
      s_world->removeWorldObject(shape->getWorldObject());
      shape->removeReference();
    }
    m_shapes.clear();
    waitForFrames();
    m_log.reset();
  }

  // Callers rely on the function having finished when this returns: SetUpTestSuite stores the
  // window this way, and the frame rate test passes locals by reference and uses the listener
  // right afterwards.
  static void onRenderThread(std::function<void()> function) {
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), function);
  }
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }

  /// Puts the shape's root into the world at position, turned by orientation; removed at tear-down.
  template <class Shape>
  Shape* show(Shape* shape, const Vector3& position,
              const common::Quaternion& orientation = common::Quaternion::IDENTITY) {
    // Starting from the shape's present transform keeps whatever else it holds, such as its scale,
    // while position and orientation are replaced. The transform is set before the root enters the
    // world, so the shape does not first appear elsewhere.
    common::Transform transform = shape->getWorldObject()->getTransform();
    transform.setPosition(position);
    transform.setOrientation(orientation);
    shape->getWorldObject()->setTransform(transform);
    s_world->addWorldObject(shape->getWorldObject());
    m_shapes.push_back(shape);
    return shape;
  }

  /// Draws the window once and reads it, top row first.
  Pixels draw() { return testing::drawWindow(s_world->getRenderManager()->getRenderer(), s_window); }

  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  static Ogre::RenderWindow* s_window;
  static WorldObject* s_light;
  std::unique_ptr<orvane::testing::LogCapture> m_log;
  // Shapes handed to show(). Each entry stands for the reference the test got from new, and
  // TearDown drops it, so a test must not release a shape it has shown.
  std::vector<RenderShape*> m_shapes;
};

orvane::testing::OgreTestWorld* RenderShapePixelTest::s_fixture = nullptr;
WorldManager* RenderShapePixelTest::s_world = nullptr;
Ogre::RenderWindow* RenderShapePixelTest::s_window = nullptr;
WorldObject* RenderShapePixelTest::s_light = nullptr;

TEST_F(RenderShapePixelTest, ALitBoxShowsItsColourAtItsCentre) {
  // The front face lies at z = -2.5, where the view reaches 2.5 × 0.414 ≈ 1.04 m above the centre.
  // The face's half metre therefore covers about 17 of the 36 pixels, which leaves pixel (2, 2)
  // well outside it.
  show(new RenderBox("PixelBox", Vector3(1, 1, 1), Vector4(1, 0, 0, 1), false), Vector3(0, 0, -3));
  const Pixels pixels = draw();
  EXPECT_TRUE(isRed(pixels.at(WIDTH / 2, HEIGHT / 2)));
  EXPECT_TRUE(isDark(pixels.at(2, 2))) << "the background around it";
  EXPECT_FALSE(m_log->contains("is not drawn")) << m_log->text();
}

TEST_F(RenderShapePixelTest, AxesShowRedRightOfTheOriginAndGreenAboveIt) {
  show(new RenderCoordinateAxes("PixelAxes", 1.0f, 0.04f, Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1),
                                false),
       Vector3(0, 0, -3));
  const Pixels pixels = draw();
  // At 3 m one metre spans HEIGHT / (2 × 3 × tan 22.5°) ≈ 29 pixels.
  const int metre = static_cast<int>(HEIGHT / (6.0f * std::tan(common::Math::PI / 8.0f)));
  // The cast makes metre 28, so the probes sit 14 pixels from the centre (48, 36): X at (62, 36)
  // and Y at (48, 22). Rows count downwards, which is why +Y is subtracted.
  EXPECT_TRUE(pixels.near(WIDTH / 2 + metre / 2, HEIGHT / 2, isRed)) << "X along +X";
  EXPECT_TRUE(pixels.near(WIDTH / 2, HEIGHT / 2 - metre / 2, isGreen)) << "Y along +Y";
  EXPECT_TRUE(isDark(pixels.at(WIDTH / 2 - metre / 2, HEIGHT / 2))) << "nothing along -X";
  EXPECT_TRUE(isDark(pixels.at(WIDTH / 2, HEIGHT / 2 + metre / 2))) << "nothing along -Y";
}

TEST_F(RenderShapePixelTest, TheGridsCentreLinesShowTheirColours) {
  // Turned to face the camera: the horizontal lines run along X, the vertical ones along Y.
  auto* grid = new RenderGrid("PixelGrid", 1.0f, 0.5f, 5, Vector4(0, 0, 1, 1), Vector4(0.3f, 0.3f, 0.3f, 1),
                              Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), false);
  // A quarter turn about X takes +Y to +Z, towards the camera, and +Z to -Y, so grid lines along Z
  // are seen as vertical. At 1.5 m a pixel is about 0.017 m, which puts the probes 12 pixels out
  // at roughly 0.21 m from the centre.
  show(grid, Vector3(0, 0, -1.5f),
       common::Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_X));
  const Pixels pixels = draw();
  EXPECT_TRUE(pixels.near(WIDTH / 2 + 12, HEIGHT / 2, isRed)) << "horizontal centre line";
  EXPECT_TRUE(pixels.near(WIDTH / 2 - 12, HEIGHT / 2, isRed)) << "horizontal centre line";
  EXPECT_TRUE(pixels.near(WIDTH / 2, HEIGHT / 2 + 12, isGreen)) << "vertical centre line";
  EXPECT_TRUE(pixels.near(WIDTH / 2, HEIGHT / 2 - 12, isGreen)) << "vertical centre line";
  EXPECT_TRUE(isDark(pixels.at(1, 1))) << "outside the grid";
}

TEST_F(RenderShapePixelTest, ARectangleTexturedFromATextImageShowsItsInk) {
  // The rectangle fills the view exactly, so image and window pixels match one to one.
  const float distance = 2.0f;
  // At 2 m this gives 2 × 2 × 0.414 ≈ 1.66 m, and the width follows from the window's shape as
  // about 2.21 m.
  const float height = 2.0f * distance * std::tan(common::Math::PI / 8.0f);
  auto* rectangle =
      new RenderRectangle("PixelText", Vector2(height * WIDTH / HEIGHT, height), Vector4(1, 1, 1, 1), false);
  TextImage text(WIDTH, HEIGHT, ORVANE_SYSTEM_FONT, Vector4(1, 1, 1, 1), 30, 30);
  text.setWrapWidth(1000);
  text.setText("AH", 8, 10);
  Ref<TextureData> data(
      s_world->getRenderManager()->createTextureData("PixelTextImage", TextureData::TEXTURE_USAGE_DYNAMIC));
  // Size and format describe the bytes behind the pointer given last: 96 × 72 pixels of four bytes
  // each. The text image stays in scope until the test ends, so its buffer outlives the drawing.
  data->setImageWidth(WIDTH);
  data->setImageHeight(HEIGHT);
  data->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_BGRA);
  data->setImageData(text.getData(), 0);
  rectangle->addTextureData(*data);
  show(rectangle, Vector3(0, 0, -distance));
  const Pixels pixels = draw();

  const unsigned char* image = text.getData();
  // Alpha is the last of the four BGRA bytes. Pixel (10, 2) is entry 2 × 96 + 10 = 202, so its
  // alpha is byte 811.
  auto alpha = [&](int x, int y) { return image[(y * WIDTH + x) * 4 + 3]; };
  int inked = 0, inkShown = 0, clear = 0, clearShown = 0;
  // The border of two pixels keeps the 5 × 5 search below inside the image: row 69 reaches row 71,
  // the last one.
  for (int y = 2; y < HEIGHT - 2; ++y) {
    for (int x = 2; x < WIDTH - 2; ++x) {
      if (alpha(x, y) == 255) {
        ++inked;
        inkShown += pixels.near(x, y, isBright);
        continue;
      }
      // Only pixels with no ink within two pixels count as clear. The search includes the pixel
      // itself, so a partly transparent glyph edge is counted neither as ink nor as clear.
      bool anyInk = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) anyInk |= alpha(x + dx, y + dy) != 0;
      if (anyInk) continue;
      ++clear;
      clearShown += isDark(pixels.at(x, y));
    }
  }
  // The minimum keeps a nearly blank image from passing. The shares below are strict integer
  // comparisons: with 51 inked pixels, 51 × 9 / 10 is 45, so at least 46 must show.
  ASSERT_GT(inked, 50);
  EXPECT_GT(inkShown, inked * 9 / 10) << "ink of the image is bright on the screen";
  EXPECT_GT(clearShown, clear * 9 / 10) << "where the image has no ink the screen stays dark";
}

TEST_F(RenderShapePixelTest, TheFrameRateTextShowsItsInkAndNothingAroundIt) {
  // The listener's font path is relative to the folder that holds Media/.
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(ORVANE_MEDIA_ROOT), 0);
  DefaultApplicationFrameRateListener* listener = nullptr;
  // Four times the size, so that the rectangle's full height (0.25 m) fills the view: 1.5 image rows
  // a window row; the view's width (a third of a metre) shows the middle 101 of the 1215 columns
  // that span the rectangle's 4 m.
  const float scale = 4.0f;
  const float distance = 0.0625f * scale / (2.0f * std::tan(common::Math::PI / 8.0f));
  onRenderThread([&] {
    listener = new DefaultApplicationFrameRateListener(nullptr, Vector4(0, 1, 0, 1));
    listener->setTextScale(Vector3(scale, scale, scale));
    listener->setTextPosition(Vector3(0, 0, -distance));
  });
  ASSERT_EQ(::chdir(previous), 0);
  std::free(previous);
  // A red wall behind the text, filling the view.
  show(new RenderBox("FrameRateWall", Vector3(2, 2, 0.1f), Vector4(1, 0, 0, 1), false), Vector3(0, 0, -1.5f));
  const Pixels pixels = draw();

  const unsigned char* image = listener->getTextImage()->getData();
  const int imageWidth = listener->getTextImage()->getWidth();
  auto alpha = [&](int x, int y) { return image[(y * imageWidth + x) * 4 + 3]; };
  // The image pixel under the centre of a window pixel, and whether all image pixels within r of it
  // pass test.
  const float columnsPerPixel = (0.25f * WIDTH / HEIGHT / WIDTH) * (imageWidth / scale);
  // For a 1215 column image, columnsPerPixel is about 1.05: window column 0 maps to image column
  // 556 and column 95 to 657. Rows map by 1.5, so row 71 gives 107, the last of 108.
  auto imageX = [&](int x) { return static_cast<int>(imageWidth / 2 + (x + 0.5f - WIDTH / 2) * columnsPerPixel); };
  auto imageY = [](int y) { return static_cast<int>((y + 0.5f) * 1.5f); };
  // Rows outside the image fail the test, while columns need no check because the view shows only
  // the middle of the image. With r = 3, window row 1 maps to image row 2 and reaches row -1, so
  // it never counts as clear.
  auto around = [&](int x, int y, int r, bool (*test)(unsigned char)) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int ix = imageX(x) + dx, iy = imageY(y) + dy;
        if (iy < 0 || iy >= 108 || !test(alpha(ix, iy))) return false;
      }
    return true;
  };
  int inked = 0, inkShown = 0, clear = 0, clearShown = 0;
  for (int y = 1; y < HEIGHT - 1; ++y) {
    for (int x = 1; x < WIDTH - 1; ++x) {
      if (around(x, y, 0, [](unsigned char a) { return a == 255; })) {
        ++inked;
        inkShown += pixels.near(x, y, isGreen);
      } else if (around(x, y, 3, [](unsigned char a) { return a == 0; })) {
        ++clear;
        clearShown += isRed(pixels.at(x, y));
      }
    }
  }
  EXPECT_GT(inked, 40) << "the middle of \"Frame Rate: 0.00 fps\" is in view";
  EXPECT_GT(inkShown, inked * 9 / 10) << "the text's ink is green on the screen";
  EXPECT_GT(clearShown, clear * 9 / 10) << "transparent texels are dropped: the wall shows through";

  // The listener was not passed to show(), so TearDown does not know it. It is taken out and
  // released on the render thread, where it was also created.
  onRenderThread([&] {
    s_world->removeWorldObject(listener->getWorldObject());
    listener->removeReference();
  });
}

}  // namespace
}  // namespace engine
}  // namespace orvane
