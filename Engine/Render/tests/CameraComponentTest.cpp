// CameraComponentTest - the base camera's defaults, update bits, links and print, and the image's own pixels; test
// thread.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/RenderBuffer.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Matrix4;

/// Exposes the pending bits.
class InspectableCamera : public CameraComponent {
 public:
  // The numbers are aspect ratio, near clip and far clip, in that order. They are distinct, so a
  // mix-up in the base constructor shows in the first test.
  InspectableCamera() : CameraComponent("Camera", 1.5f, 0.2f, 50.0f) {}
  UpdateFlags pending() const { return getUpdateFlags(); }
};

// Fills the fourth column of the first three rows and leaves the other elements as the default
// constructor sets them. The pose row below builds both the stored and the expected matrix with
// it, so they match element for element.
Matrix4 translation(float x, float y, float z) {
  Matrix4 matrix;
  matrix[0][3] = x;
  matrix[1][3] = y;
  matrix[2][3] = z;
  return matrix;
}

TEST(CameraComponent, NewCameraHasTheDefaultsAndNoBits) {
  InspectableCamera camera;
  EXPECT_EQ(camera.getType(), Component::TYPE_CAMERA);
  EXPECT_FLOAT_EQ(camera.getAspectRatio(), 1.5f);
  EXPECT_FLOAT_EQ(camera.getNearClipDistance(), 0.2f);
  EXPECT_FLOAT_EQ(camera.getFarClipDistance(), 50.0f);
  // From here on the values come from the camera's own defaults, as the constructor was given
  // nothing for them.
  EXPECT_FLOAT_EQ(camera.getPupillaryDistance(), 0.06f);
  EXPECT_FLOAT_EQ(camera.getStereoLevel(), 1.0f);
  EXPECT_TRUE(camera.isHeadTrackingEnabled());
  EXPECT_TRUE(camera.isHeadRotationEnabled());
  EXPECT_FALSE(camera.isSwapEyes());
  EXPECT_FALSE(camera.isWireFrameModeEnabled());
  EXPECT_FALSE(camera.isStereoEnabled());
  EXPECT_EQ(camera.getRenderBuffer(), nullptr);
  EXPECT_EQ(camera.getHeadInputComponent(), nullptr);
  EXPECT_EQ(camera.getHeadPose(), Matrix4::IDENTITY);
  EXPECT_EQ(camera.getLeftEyeProjection(), Matrix4::IDENTITY);
  EXPECT_EQ(camera.getRightEyeProjection(), Matrix4::IDENTITY);
  EXPECT_EQ(camera.getLeftEyeViewTranslation(), Matrix4::IDENTITY);
  EXPECT_EQ(camera.getRightEyeViewTranslation(), Matrix4::IDENTITY);
  // Values passed to the constructor do not count as changes. The setter test depends on this: it
  // expects exactly one bit on a camera it has just built.
  EXPECT_TRUE(camera.pending().none());
  EXPECT_EQ(camera.clone("Copy", false), nullptr) << "cameras are not cloned";
}

TEST(CameraComponent, EverySetterStoresItsValueAndRaisesItsBitEvenForAnEqualValue) {
  struct Case {
    const char* name;
    // A bit position, not a mask: 10 for "swap" means the flag 1 << 10.
    unsigned bit;
    std::function<void(CameraComponent&)> set;
    std::function<bool(CameraComponent&)> stored;
  };
  // The float checks may use == because the getter is compared with the very literal that was
  // stored. The "input" and "buffer" rows store null, which a new camera already holds, so they
  // show that a bit is raised even when nothing changes. No row covers bit 9.
  const std::vector<Case> cases = {
      {"aspect", 0, [](CameraComponent& c) { c.setAspectRatio(2.0f); },
       [](CameraComponent& c) { return c.getAspectRatio() == 2.0f; }},
      {"near", 1, [](CameraComponent& c) { c.setNearClipDistance(0.5f); },
       [](CameraComponent& c) { return c.getNearClipDistance() == 0.5f; }},
      {"far", 2, [](CameraComponent& c) { c.setFarClipDistance(9.0f); },
       [](CameraComponent& c) { return c.getFarClipDistance() == 9.0f; }},
      {"pupils", 3, [](CameraComponent& c) { c.setPupillaryDistance(0.07f); },
       [](CameraComponent& c) { return c.getPupillaryDistance() == 0.07f; }},
      {"level", 4, [](CameraComponent& c) { c.setStereoLevel(0.5f); },
       [](CameraComponent& c) { return c.getStereoLevel() == 0.5f; }},
      {"tracking", 5, [](CameraComponent& c) { c.setHeadTrackingEnabled(false); },
       [](CameraComponent& c) { return !c.isHeadTrackingEnabled(); }},
      {"rotation", 6, [](CameraComponent& c) { c.setHeadRotationEnabled(false); },
       [](CameraComponent& c) { return !c.isHeadRotationEnabled(); }},
      {"input", 7, [](CameraComponent& c) { c.setHeadInputComponent(nullptr); },
       [](CameraComponent& c) { return c.getHeadInputComponent() == nullptr; }},
      {"pose", 8, [](CameraComponent& c) { c.setHeadPose(translation(1, 2, 3)); },
       [](CameraComponent& c) { return c.getHeadPose() == translation(1, 2, 3); }},
      {"swap", 10, [](CameraComponent& c) { c.setSwapEyes(true); }, [](CameraComponent& c) { return c.isSwapEyes(); }},
      {"buffer", 11, [](CameraComponent& c) { c.setRenderBuffer(nullptr); },
       [](CameraComponent& c) { return c.getRenderBuffer() == nullptr; }},
      {"wire", 12, [](CameraComponent& c) { c.setWireFrameModeEnabled(true); },
       [](CameraComponent& c) { return c.isWireFrameModeEnabled(); }},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // A new camera for each row, since bits left from an earlier setter would add to the expected
    // set.
    InspectableCamera camera;
    entry.set(camera);
    EXPECT_TRUE(entry.stored(camera));
    // The whole set is compared, not just the one bit, so a setter that also raises a neighbour's
    // bit fails.
    Component::UpdateFlags expected;
    expected.set(entry.bit);
    EXPECT_EQ(camera.pending(), expected);
    // Nothing clears the bits between the two calls, so this also catches a setter that toggles
    // its bit or raises another one the second time.
    entry.set(camera);
    EXPECT_EQ(camera.pending(), expected) << "the same value again raises the same bit";
  }
}

TEST(CameraComponent, RenderBufferLinkHoldsOneReferenceAndPointsBack) {
  // Each new buffer starts with one reference, held by the test. A count of 2 below therefore
  // means the test's and the camera's.
  auto* first = new RenderBuffer("First", RenderBuffer::BUFFER_TYPE_WINDOW, 8, 8, 0);
  auto* second = new RenderBuffer("Second", RenderBuffer::BUFFER_TYPE_TEXTURE, 8, 8, 0);
  {
    // The camera lives on the stack of this inner block, so its destructor runs at the closing
    // brace and the checks after it see what it leaves behind.
    InspectableCamera camera;
    camera.setRenderBuffer(first);
    // A setter that took a new reference without dropping the old one would bring the count to 3
    // here.
    camera.setRenderBuffer(first);
    EXPECT_EQ(first->getReferenceCount(), 2) << "the same buffer twice keeps one reference";
    EXPECT_EQ(first->getCameraComponent(), &camera);
    // Switching moves the camera's reference: first goes from 2 to 1 and second from 1 to 2. The
    // back pointer moves with it.
    camera.setRenderBuffer(second);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(first->getCameraComponent(), nullptr);
    EXPECT_EQ(second->getCameraComponent(), &camera);
    EXPECT_EQ(second->getReferenceCount(), 2);
  }
  EXPECT_EQ(second->getReferenceCount(), 1) << "the destructor lets go";
  // The buffer outlives the camera here, so a back pointer left in place would point at a
  // destroyed object.
  EXPECT_EQ(second->getCameraComponent(), nullptr);
  // Both counts are back at 1, so these calls give up the last references.
  first->removeReference();
  second->removeReference();
}

TEST(CameraComponent, PrintWritesOneEntryWithEveryValue) {
  InspectableCamera camera;
  camera.setSwapEyes(true);
  // Must exist before print() runs, or the entry would not be captured.
  orvane::testing::LogCapture log;
  camera.print();
  const std::string pad(10, ' ');
  for (const char* label :
       {"aspectRatio: ", "nearClip: ", "farClip: ", "pupillaryDistance: ", "stereoLevel: ", "isHeadTrackingEnabled: ",
        "isHeadRotationEnabled: ", "swapEyes: ", "isWireFrameModeEnabled: "})
    EXPECT_TRUE(log.contains(pad + label)) << label;
  // Ties the heading to the first value: the label has to follow on the very next line, indented
  // by ten spaces.
  EXPECT_TRUE(log.contains("  CameraComponent:\n" + pad + "aspectRatio: ")) << log.text();
  // find returns npos, the largest value, for missing text, so this comparison means something
  // only together with the loop above, which checks that both labels are there.
  EXPECT_LT(log.text().find("aspectRatio: "), log.text().find("isWireFrameModeEnabled: "));
}

TEST(Image, NewImageIsEmptyAndSetDataCopiesWidthTimesHeightPixels) {
  Image image("Picture");
  EXPECT_STREQ(image.getName(), "Picture");
  EXPECT_EQ(image.getWidth(), 0u);
  EXPECT_EQ(image.getHeight(), 0u);
  EXPECT_EQ(image.getFormat(), 0);
  EXPECT_EQ(image.getData(), nullptr);

  // The image needs 4 * 2 * 4 = 32 bytes in the RGBA byte format; the buffer is longer, and only
  // the first 32 bytes are compared.
  std::vector<unsigned char> pixels(40);
  // Bytes run from 1 to 40 with no zero among them, so zeroed memory that was never copied into
  // cannot pass the comparison.
  for (size_t index = 0; index < pixels.size(); ++index) pixels[index] = static_cast<unsigned char>(index + 1);
  // Size and format come before setData, which receives only a pointer and has to take the number
  // of bytes from them.
  image.setWidth(4);
  image.setHeight(2);
  image.setFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  ASSERT_TRUE(image.setData(pixels.data()));
  // Fatal on failure, because the lines below read through this pointer.
  ASSERT_NE(image.getData(), nullptr);
  EXPECT_NE(image.getData(), pixels.data()) << "a copy";
  EXPECT_EQ(std::memcmp(image.getData(), pixels.data(), 32), 0);
  pixels[0] = 99;
  EXPECT_EQ(image.getData()[0], 1) << "the caller's buffer may change afterwards";
  // Image itself neither reads nor writes files: both calls report failure through their result.
  EXPECT_FALSE(image.load("anything.png"));
  EXPECT_FALSE(image.save("anything.png"));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
