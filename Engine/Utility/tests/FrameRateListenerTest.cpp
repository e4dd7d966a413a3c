// FrameRateListenerTest - the frame-rate display's text, texture, render pass and rectangle on a world that builds
// the element tree without GL; test thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Utility/DefaultApplicationFrameRateListener.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/TextImage.h"
#include "Engine/Utility/tests/ShapeTesting.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using common::Vector4;
using Listener = DefaultApplicationFrameRateListener;

// Compares what the frame-rate listener draws with text rendered independently. The fixture moves
// into the media folder before the world starts, so that the listener and the reference image find
// the font by the same relative path. Pixel tests report a rate to the listener, then match its
// texture byte for byte with a TextImage built from the expected string. The other tests ask the
// formatter directly, or follow the listener's rectangle into the world to read its render pass,
// transform and visibility.
const Vector4 GREEN(0, 1, 0, 1);

/// Runs in the source folder, where the build puts the font under Media/.
class FrameRateListenerTest : public testing::ShapeWorldTest {
 protected:
  void SetUp() override {
    // With a null buffer, getcwd hands back memory from malloc that the caller owns, hence the
    // free once the path is copied. If it fails, "." is kept, and the chdir in TearDown then stays
    // where it is.
    char* previous = ::getcwd(nullptr, 0);
    m_previousDirectory = previous ? previous : ".";
    std::free(previous);
    ASSERT_EQ(::chdir(ORVANE_MEDIA_ROOT), 0);
    ShapeWorldTest::SetUp();
  }
  void TearDown() override {
    // The reverse of SetUp: the world goes down while the media folder is still current, and the
    // old directory comes back last.
    ShapeWorldTest::TearDown();
    ASSERT_EQ(::chdir(m_previousDirectory.c_str()), 0);
  }

  /// The pixels a text image of the listener's make shows for text, centred.
  static std::vector<unsigned char> centredText(const std::string& text, const Vector4& color) {
    // Size, font and colour have to agree with what the listener passes for its own image, or the
    // byte comparison fails even for the right text. The start column is half the free width: a
    // text 415 pixels wide would begin at (1215 - 415) / 2 = 400.
    Ref<TextImage> image(new TextImage(1215, 108, "Media/Fonts/DejaVuSans.ttf", color, 36, 36));
    image->setText(text.c_str(), (image->getWidth() - image->getTextWidth(text.c_str())) / 2, 0);
    // Four bytes a pixel make 1215 * 108 * 4 = 524880 bytes. They are copied out because the local
    // Ref to the image ends with this function.
    return std::vector<unsigned char>(image->getData(), image->getData() + 1215 * 108 * 4);
  }
  // Returns a copy, so a result taken before a report keeps the old picture when the listener
  // redraws. The same index goes to both calls, which keeps pointer and size on one image.
  static std::vector<unsigned char> texturePixels(Listener& listener) {
    TextureData* data = listener.getTextureData();
    const unsigned char* pixels = data->getImageData(0);
    return std::vector<unsigned char>(pixels, pixels + data->getImageDataSize(0));
  }
  static int inkedPixels(const std::vector<unsigned char>& pixels) {
    int inked = 0;
    // Starts at byte 3 and steps by 4 to read the alpha of BGRA pixels; the comparison adds 1 for
    // a nonzero one. Alphas 0, 12 and 255 give 2.
    for (size_t i = 3; i < pixels.size(); i += 4) inked += pixels[i] != 0;
    return inked;
  }

  std::string m_previousDirectory;
};

// First in the file: the process's first two listeners number their textures 0 and 1.
TEST_F(FrameRateListenerTest, TheFirstTextureShowsZeroFramesPerSecondCentredAndListenersNumberTheirTextures) {
  Ref<Listener> first(new Listener(nullptr, GREEN));
  Ref<Listener> second(new Listener(nullptr, GREEN));
  ASSERT_NE(first->getTextureData(), nullptr);
  ASSERT_NE(second->getTextureData(), nullptr);
  EXPECT_EQ(first->getTextureData()->getName(), "TextTextureData0");
  EXPECT_EQ(second->getTextureData()->getName(), "TextTextureData1");

  TextureData* data = first->getTextureData();
  EXPECT_EQ(data->getTextureUsage(), TextureData::TEXTURE_USAGE_DYNAMIC);
  EXPECT_EQ(data->getImageWidth(), 1215u);
  EXPECT_EQ(data->getImageHeight(), 108u);
  EXPECT_EQ(data->getImageFormat(), TextureData::TEXTURE_FORMAT_BYTE_BGRA);
  const std::vector<unsigned char> expected = centredText("Frame Rate: 0.00 fps", GREEN);
  // Guards the comparison that follows: were the font not found, two blank images would also be
  // equal.
  EXPECT_GT(inkedPixels(expected), 1000) << "the font is found";
  EXPECT_TRUE(texturePixels(*first) == expected);
  EXPECT_FALSE(m_log->contains("Cannot initialize")) << m_log->text();
}

TEST_F(FrameRateListenerTest, EachReportRedrawsTheTextOfTheCurrentMode) {
  Ref<Listener> listener(new Listener(nullptr, GREEN));
  // Two decimals are shown, so 59.994 comes out as 59.99.
  listener->currentFrameRate(59.994f);
  EXPECT_TRUE(texturePixels(*listener) == centredText("Frame Rate: 59.99 fps", GREEN));

  listener->setMode(Listener::MODE_MILLISECONDS_PER_FRAME);
  EXPECT_TRUE(texturePixels(*listener) == centredText("Frame Rate: 59.99 fps", GREEN)) << "taken up at the next report";
  // The milliseconds are 1000 / rate, here 1000 / 50 = 20.00.
  listener->currentFrameRate(50.0f);
  EXPECT_TRUE(texturePixels(*listener) == centredText("Frame Rate: 20.00 ms", GREEN));

  // Wider than the image: drawn in full from the left edge, no crash.
  listener->setMode(Listener::MODE_FRAMES_PER_SECOND);
  listener->currentFrameRate(FLT_MAX);
  EXPECT_GT(inkedPixels(texturePixels(*listener)), 1000);
}

// Modes are held as plain ints and cast at the call, so that 2 and -1, which name no known mode,
// can be passed as well. FLT_MAX prints 39 digits before the point and -FLT_MAX adds a sign, which
// makes them the longest texts. In milliseconds 1000 / FLT_MIN is about 8.5e40, beyond the float
// range, so it reads "inf" just as a rate of 0 does.
TEST_F(FrameRateListenerTest, TheTextFitsAnyRateAndUnknownModesShowFramesPerSecond) {
  struct Case {
    int mode;
    float rate;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 0.0f, "Frame Rate: 0.00 fps"},
      {0, 60.0f, "Frame Rate: 60.00 fps"},
      {1, 50.0f, "Frame Rate: 20.00 ms"},
      {1, 3.0f, "Frame Rate: 333.33 ms"},
      {1, 0.0f, "Frame Rate: inf ms"},
      {0, FLT_MAX, "Frame Rate: 340282346638528859811704183484516925440.00 fps"},
      {0, -FLT_MAX, "Frame Rate: -340282346638528859811704183484516925440.00 fps"},
      {1, FLT_MIN, "Frame Rate: inf ms"},
      {0, nan, "Frame Rate: nan fps"},
      {2, 30.0f, "Frame Rate: 30.00 fps"},
      {-1, 30.0f, "Frame Rate: 30.00 fps"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Listener::formatText(static_cast<Listener::Mode>(c.mode), c.rate), c.text)
        << "mode " << c.mode << ", rate " << c.rate;
  }
}

TEST_F(FrameRateListenerTest, TheRectangleBlendsTheTextAndIsARootOfTheWorld) {
  Ref<Listener> listener(new Listener(nullptr, GREEN));
  RenderRectangle* rectangle = listener->getRectangle();
  EXPECT_STREQ(rectangle->getName(), "FrameRate");
  EXPECT_EQ(rectangle->getDimensions(), common::Vector2(1.0f, 0.0625f));
  EXPECT_EQ(listener->getWorldObject(), rectangle->getWorldObject());
  EXPECT_EQ(m_world->getWorldObject("FrameRate"), listener->getWorldObject());
  EXPECT_EQ(listener->getWorldObject()->getTransform().getScale(), Vector3(0.5f, 0.5f, 0.5f));

  // Walks from the render component down to the pass that is drawn. It has to be the object
  // getRenderPass() returns, otherwise the settings checked below would say nothing about the
  // picture.
  RenderPass* pass =
      rectangle->getRenderComponent()->getGeometrySet(0)->getGeometry(0)->getAppearance(0)->getRenderPass(0);
  ASSERT_EQ(pass, rectangle->getRenderPass());
  EXPECT_EQ(pass->getAlphaFunction(), RenderPass::COMPARE_FUNCTION_GREATER);
  // Source alpha against one minus source alpha lets pixels without ink, alpha 0, keep the
  // background. With depth writes off, the empty part of the rectangle does not hide things drawn
  // later behind it.
  EXPECT_EQ(pass->getSourceBlendFactor(), RenderPass::BLEND_FACTOR_SOURCE_ALPHA);
  EXPECT_EQ(pass->getDestBlendFactor(), RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA);
  EXPECT_FALSE(pass->isDepthWriteEnabled());
  EXPECT_EQ(pass->getDiffuseColor(), Vector4(1, 1, 1, 1));
  ASSERT_EQ(pass->getNumTextureStates(), 1u);
  TextureState* state = pass->getTextureState(0);
  ASSERT_EQ(state->getNumTextureDatas(), 1u);
  EXPECT_EQ(state->getTextureData(0), listener->getTextureData());
}

TEST_F(FrameRateListenerTest, SettersChangeOnePartOfTheTransformAndVisibilityLeavesTheRectangleInTheWorld) {
  Ref<Listener> listener(new Listener(nullptr, GREEN));
  const common::Quaternion turn = common::Quaternion::FromAngleAxis(common::Radian(0.5f), Vector3::UNIT_Y);
  // The three parts are set one after another and read back together at the end, so a setter that
  // reset another part would show.
  listener->setTextPosition(Vector3(0.1f, 0.2f, 0.3f));
  listener->setTextOrientation(turn);
  listener->setTextScale(Vector3(2, 3, 4));
  const common::Transform& transform = listener->getWorldObject()->getTransform();
  EXPECT_EQ(transform.getPosition(), Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(transform.getOrientation(), turn);
  EXPECT_EQ(transform.getScale(), Vector3(2, 3, 4));

  RenderComponent* component = listener->getRectangle()->getRenderComponent();
  // Hiding works through the render component's flag; the object stays live and can still be found
  // by name.
  listener->setVisible(false);
  EXPECT_FALSE(component->isVisible());
  EXPECT_TRUE(listener->getWorldObject()->isLive());
  EXPECT_EQ(m_world->getWorldObject("FrameRate"), listener->getWorldObject());
  listener->setVisible(true);
  EXPECT_TRUE(component->isVisible());

  // The world keeps the rectangle's root after the listener has gone.
  WorldObject* root = listener->getWorldObject();
  // The raw pointer stays valid after this because the world holds a reference. The count of 1
  // below shows that the listener gave back its own.
  listener.reset();
  EXPECT_EQ(m_world->getWorldObject("FrameRate"), root);
  EXPECT_EQ(root->getReferenceCount(), 1);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
