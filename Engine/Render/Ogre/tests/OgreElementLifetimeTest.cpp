// OgreElementLifetimeTest - OGRE elements made before the first window, released after OGRE has gone, named twice
// or given values OGRE refuses, each in a threaded world of its own; test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreCameraComponent.h"
#include "Engine/Render/Ogre/OgreGeometry.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TexturedRectangle.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using common::Vector4;

// 64 x 48 is 4:3, the aspect ratio addCamera gives its cameras. centrePixel sizes its read-back
// from these two constants, so a window passed to it has to be created at this size.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

/// A fresh threaded OGRE world per test: these tests are about what exists before the first window
/// and after OGRE has gone.
class OgreElementLifetimeTest : public ::testing::Test {
 protected:
  // The skip returns from here with both pointers still null. TearDown runs all the same, and
  // resetting an empty pointer does nothing.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    // The capture comes before the fixture so that messages from OGRE's start are in the text the
    // tests print and search.
    m_log = std::make_unique<orvane::testing::LogCapture>();
    m_fixture = std::make_unique<orvane::testing::OgreTestWorld>("OgreElementLifetimeTest");
    m_world = m_fixture->world();
    // ogre() is the result of a dynamic_cast, null when the world runs on another back end. The
    // fatal assertion keeps the test body from running and dereferencing it.
    ASSERT_NE(m_fixture->ogre(), nullptr);
  }

  void TearDown() override {
    // The world goes first, so that what its shutdown logs still meets a live capture. A test may
    // have reset the fixture already; the second reset is then a no-op.
    m_fixture.reset();
    m_log.reset();
  }

  RenderManager* manager() const { return m_world->getRenderManager(); }
  OgreRenderer* ogre() const { return m_fixture->ogre(); }

  /// Runs function on the render thread; false when no frame ran it (the render loop has ended).
  bool onRenderThread(const std::function<void()>& function) {
    // Set only after function has returned, so true means the whole of it ran on the render
    // thread, not merely that it was queued.
    bool ran = false;
    runOnRenderThread(manager()->getRenderer(), [&] {
      function();
      ran = true;
    });
    return ran;
  }

  bool waitForFrames() {
    // Two round trips, so that changes made before the call have been taken over and drawn. When
    // the first finds the render loop ended, the second is not tried.
    return onRenderThread([] {}) && onRenderThread([] {});
  }

  /// Puts component on a new world object of the world; the world holds the object.
  void addToWorld(const char* name, Component* component) {
    auto* object = new WorldObject(name);
    object->addComponent(component);
    m_world->addWorldObject(object);
    // Gives up the reference from construction. It must come after addWorldObject: before it, this
    // would be the object's last reference.
    object->removeReference();
  }

  /// A window buffer on the desktop; the caller holds it.
  RenderBuffer* createWindowBuffer(const char* name) {
    // An option of the render system, not of one window, so it has to be set before the window is
    // created, and on the render thread because it touches OGRE.
    onRenderThread([this] { ogre()->getRoot()->getRenderSystem()->setConfigOption("Full Screen", "No"); });
    return manager()->createRenderBuffer(name, RenderBuffer::BUFFER_TYPE_WINDOW, WIDTH, HEIGHT);
  }

  /// A camera drawing into buffer, on an object of the world; the caller holds the camera.
  CameraComponent* addCamera(const char* name, RenderBuffer* buffer, float nearClip = 0.1f, float farClip = 100.0f) {
    CameraComponent* camera = manager()->createCameraComponent(name, 4.0f / 3.0f, nearClip, farClip);
    camera->setRenderBuffer(buffer);
    addToWorld(name, camera);
    return camera;
  }

  /// A full-view quad at depth z in one colour.
  Geometry* quad(const char* name, float z, const Vector4& colour) {
    Ref<VertexBuffer> buffer(manager()->createVertexBuffer());
    // Corners run counter-clockwise seen from +Z. For a viewer at z = 0.6 and a quad at z = -1 the
    // distance is 1.6 and the half-width 20, far wider than the view, so the centre pixel is
    // certain to lie on the quad.
    const std::vector<Vector3> points = {{-20, -20, z}, {20, -20, z}, {20, 20, z}, {-20, 20, z}};
    Ref<AttributeArray> positions(new AttributeArray(4, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
    Ref<AttributeArray> colours(new AttributeArray(4, 4, AttributeArray::ATTRIBUTE_NAME_DIFFUSE_COLOR));
    for (unsigned i = 0; i < 4; ++i) {
      positions->set(i, points[i]);
      colours->set(i, colour);
    }
    buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
    buffer->addAttributeArray(colours.get(), 0xFFFFFFFF);
    Geometry* geometry = manager()->createGeometry(name, Geometry::PRIMITIVE_TYPE_TRIANGLES, buffer.get());
    // Two triangles sharing the diagonal from corner 0 to corner 2, both with the winding of the
    // points. The six entries match the size given to createIndexBuffer.
    const unsigned indices[] = {0, 1, 2, 0, 2, 3};
    geometry->createIndexBuffer(6);
    geometry->setIndices(0, 6, indices);
    return geometry;
  }

  /// A scene-graph render component showing geometry, on an object of the world; the caller holds it.
  RenderComponent* show(const char* name, Geometry* geometry) {
    // Held only within this function; the caller gets the component alone to release.
    Ref<GeometrySet> set(manager()->createGeometrySet(name));
    set->addGeometry(geometry, 0xFFFFFFFF);
    RenderComponent* component = manager()->createRenderComponent(name, RenderTechnique::TYPE_DEFAULT, true);
    component->addGeometrySet(set.get(), RenderComponent::APPEND);
    addToWorld(name, component);
    return component;
  }

  /// The window's pixel at its centre, read from its back buffer.
  std::vector<unsigned char> centrePixel(OgreRenderBuffer* buffer) {
    // Zero-filled, so if the render loop has ended and nothing is copied, the result is black and
    // isGreen fails instead of passing on stale data.
    std::vector<unsigned char> pixels(WIDTH * HEIGHT * 4);
    onRenderThread([&] {
      Ogre::PixelBox box(WIDTH, HEIGHT, 1, Ogre::PF_BYTE_RGBA, pixels.data());
      buffer->getRenderWindow()->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
    });
    // Four bytes per pixel, row by row: (24 * 64 + 32) * 4 = 6272. Alpha, the fourth byte, is left
    // out of the result.
    const size_t centre = (HEIGHT / 2 * WIDTH + WIDTH / 2) * 4;
    return {pixels[centre], pixels[centre + 1], pixels[centre + 2]};
  }

  // Declared before the fixture, so it is destroyed after it, the same order TearDown uses.
  std::unique_ptr<orvane::testing::LogCapture> m_log;
  std::unique_ptr<orvane::testing::OgreTestWorld> m_fixture;
  // Borrowed from the fixture and dangling once that is reset; manager(), onRenderThread and the
  // helpers built on them must not be called after that.
  WorldManager* m_world = nullptr;
};

// Leaves room for rounding around (0, 255, 0). A black background fails on green, a white surface
// on red and blue.
bool isGreen(const std::vector<unsigned char>& p) { return p[0] < 50 && p[1] > 200 && p[2] < 50; }

TEST_F(OgreElementLifetimeTest, ACameraAndGeometryMadeBeforeTheFirstWindowDrawOnceItExists) {
  // Viewer 0.6 in front of the screen; the quad 1 behind it.
  Ref<CameraComponent> camera(manager()->createCameraComponent("EarlyCamera", 4.0f / 3.0f, 0.1f, 100.0f));
  ASSERT_NE(camera, nullptr);
  common::Matrix4 headPose;
  // Row 2, column 3 holds the z translation.
  headPose[2][3] = 0.6f;
  camera->setHeadPose(headPose);
  Ref<Geometry> geometry(quad("EarlyQuad", -1.0f, Vector4(0, 1, 0, 1)));
  Ref<RenderComponent> component(show("EarlyQuad", geometry.get()));
  // Frames pass here while no window exists; the render loop has to survive elements it cannot
  // draw yet.
  ASSERT_TRUE(waitForFrames()) << m_log->text();

  Ref<RenderBuffer> buffer(createWindowBuffer("LateWindow"));
  ASSERT_NE(buffer, nullptr);
  // Only now does the camera get a target and a place in the world; the geometry's component has
  // been in the world since before the window.
  camera->setRenderBuffer(buffer.get());
  addToWorld("EarlyCamera", camera.get());
  ASSERT_TRUE(waitForFrames()) << m_log->text();
  ASSERT_TRUE(waitForFrames());
  EXPECT_NE(dynamic_cast<OgreCameraComponent*>(camera.get())->getCamera(), nullptr);
  EXPECT_NE(dynamic_cast<OgreGeometry*>(geometry.get())->getOgreMesh(), nullptr);
  // The pointers above show that the OGRE objects were built; the pixel shows that camera,
  // geometry and window also work together.
  EXPECT_TRUE(isGreen(centrePixel(dynamic_cast<OgreRenderBuffer*>(buffer.get())))) << m_log->text();
}

TEST_F(OgreElementLifetimeTest, ASecondCameraOrWindowOfOneNameGetsAUniqueOgreNameAndFramesGoOn) {
  Ref<RenderBuffer> first(createWindowBuffer("Twin"));
  Ref<CameraComponent> firstCamera(addCamera("TwinCamera", first.get()));
  ASSERT_TRUE(waitForFrames());
  // Given neither a buffer nor a world object: creating it is enough to cause the name clash.
  Ref<CameraComponent> secondCamera(manager()->createCameraComponent("TwinCamera", 1.0f, 0.1f, 100.0f));
  ASSERT_TRUE(waitForFrames()) << "the render loop goes on: " << m_log->text();
  Ref<RenderBuffer> second(manager()->createRenderBuffer("Twin", RenderBuffer::BUFFER_TYPE_WINDOW, WIDTH, HEIGHT));
  ASSERT_TRUE(waitForFrames()) << "the render loop goes on: " << m_log->text();

  // Copied on the render thread, so the comparisons below do not read the OGRE cameras from the
  // test thread.
  std::string firstName, secondName;
  onRenderThread([&] {
    firstName = dynamic_cast<OgreCameraComponent*>(firstCamera.get())->getCamera()->getName();
    secondName = dynamic_cast<OgreCameraComponent*>(secondCamera.get())->getCamera()->getName();
  });
  EXPECT_EQ(firstName, "TwinCamera");
  // The first holder keeps the plain name; the next gets "#1" appended.
  EXPECT_EQ(secondName, "TwinCamera#1");
  EXPECT_TRUE(m_log->contains("Camera 'TwinCamera' exists already")) << m_log->text();
  auto* secondWindow = dynamic_cast<OgreRenderBuffer*>(second.get());
  ASSERT_NE(secondWindow->getRenderWindow(), nullptr);
  EXPECT_EQ(secondWindow->getRenderWindow()->getName(), "Twin#1");
  EXPECT_TRUE(m_log->contains("Render window 'Twin' exists already")) << m_log->text();
}

TEST_F(OgreElementLifetimeTest, ANearClipOgreRefusesIsLoggedAndTheFrameGoesOn) {
  Ref<RenderBuffer> buffer(createWindowBuffer("Clipped"));
  Ref<CameraComponent> camera(addCamera("ClippedCamera", buffer.get()));
  ASSERT_TRUE(waitForFrames());
  for (float nearClip : {0.0f, -1.0f}) {
    SCOPED_TRACE(nearClip);
    camera->setNearClipDistance(nearClip);
    // Set together with the refused near distance, to show that one refusal does not hold back the
    // camera's other values.
    camera->setFarClipDistance(50.0f);
    ASSERT_TRUE(waitForFrames()) << "the render loop goes on: " << m_log->text();
    // The wording OgreUpdateGuard logs for an exception thrown in an element's update.
    EXPECT_TRUE(m_log->contains("Update of 'ClippedCamera' failed")) << m_log->text();
    float applied = 0.0f, far = 0.0f;
    onRenderThread([&] {
      applied = dynamic_cast<OgreCameraComponent*>(camera.get())->getCamera()->getNearClipDistance();
      far = dynamic_cast<OgreCameraComponent*>(camera.get())->getCamera()->getFarClipDistance();
    });
    EXPECT_FLOAT_EQ(applied, 0.1f) << "OGRE keeps the last distance it took";
    EXPECT_FLOAT_EQ(far, 50.0f) << "the other values still apply";
    // Back to 100, so that 50 is a real change again in the next round.
    camera->setFarClipDistance(100.0f);
  }
  // The refused -1 is still the requested value at this point; a valid one must replace it and
  // reach OGRE.
  camera->setNearClipDistance(0.2f);
  ASSERT_TRUE(waitForFrames());
  float applied = 0.0f;
  onRenderThread(
      [&] { applied = dynamic_cast<OgreCameraComponent*>(camera.get())->getCamera()->getNearClipDistance(); });
  EXPECT_FLOAT_EQ(applied, 0.2f);
}

/// Every kind of element that holds OGRE objects, made and shown in a window; released by the test.
struct Elements {
  Ref<RenderBuffer> window;
  Ref<CameraComponent> camera;
  Ref<RenderComponent> component;
  Ref<Geometry> geometry;
  Ref<Appearance> appearance;
  Ref<RenderPass> pass;
  Ref<TextureData> texture;
  Ref<LightComponent> light;
  Ref<RenderBuffer> picture;
  Ref<TexturedRectangle> rectangle;
  Ref<TexturedRectangle> monitor;
};

// The parameter says whether the world is deleted as well (true) or only shut down (false) before
// the elements are released.
class OgreElementRelease : public OgreElementLifetimeTest, public ::testing::WithParamInterface<bool> {
 protected:
  Elements makeElements() {
    Elements elements;
    elements.window.reset(createWindowBuffer("Held"));
    elements.camera.reset(addCamera("HeldCamera", elements.window.get()));
    elements.geometry.reset(quad("HeldQuad", -1.0f, Vector4(0, 1, 0, 1)));
    elements.appearance.reset(manager()->createAppearance("HeldLook"));
    elements.pass.reset(manager()->createRenderPass("HeldPass"));
    elements.appearance->addRenderPass(elements.pass.get(), 0xFFFFFFFF);
    elements.geometry->addAppearance(elements.appearance.get(), 0xFFFFFFFF);
    elements.geometry->setCurrentAppearanceIndex(0);
    elements.component.reset(show("HeldQuad", elements.geometry.get()));
    elements.texture.reset(manager()->createTextureData("HeldTexture", TextureData::TEXTURE_USAGE_DYNAMIC));
    elements.texture->setImageWidth(4);
    elements.texture->setImageHeight(4);
    elements.texture->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
    elements.light.reset(manager()->createLightComponent("HeldLight", LightComponent::LIGHT_TYPE_POINT));
    addToWorld("HeldLight", elements.light.get());
    elements.picture.reset(manager()->createRenderBuffer("HeldPicture", RenderBuffer::BUFFER_TYPE_TEXTURE, 8, 8));
    // The local reference ends with this function; the world object keeps the camera drawing into
    // the picture buffer.
    Ref<CameraComponent> pictureCamera(addCamera("HeldPictureCamera", elements.picture.get()));
    waitForFrames();
    // No appearance here uses the texture, so its OGRE side is asked for directly, on the render
    // thread.
    onRenderThread([&] { dynamic_cast<OgreTextureData*>(elements.texture.get())->getOgreTexture(); });
    waitForFrames();
    // One rectangle with a texture of its own, one showing the texture buffer's.
    elements.rectangle.reset(manager()->createTexturedRectangle("HeldRectangle", 1, 1, 4, 4, nullptr));
    // Made after the waits above, so that the picture buffer has had frames in which to get its
    // texture; 8 x 8 is that buffer's size.
    elements.monitor.reset(manager()->createTexturedRectangle("HeldMonitor", 1, 1, 8, 8, elements.picture.get()));
    addToWorld("HeldRectangle", elements.rectangle.get());
    addToWorld("HeldMonitor", elements.monitor.get());
    waitForFrames();
    return elements;
  }
};

// Nothing is asserted after the resets: a destructor that reached into the destroyed OGRE would
// show as a crash or a sanitizer report.
TEST_P(OgreElementRelease, ElementsReleasedAfterOgreHasGoneTouchNothingOfIt) {
  const bool deleteWorld = GetParam();
  Elements elements = makeElements();
  // Proves that there is an OGRE side to release; without one the resets below would test nothing.
  EXPECT_NE(dynamic_cast<OgreGeometry*>(elements.geometry.get())->getOgreMesh(), nullptr);
  EXPECT_NE(dynamic_cast<OgreRenderBuffer*>(elements.window.get())->getRenderWindow(), nullptr);
  ASSERT_NE(elements.rectangle, nullptr);
  ASSERT_NE(elements.monitor, nullptr);
  m_world->shutdown();
  // OGRE's Root must be gone before the first release, or the elements would take the path for a
  // running back end.
  EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
  // Deletes the world too, so the elements outlive the manager that made them.
  if (deleteWorld) m_fixture.reset();
  // Released in an order where each one is the last holder of its OGRE side.
  elements.camera.reset();
  elements.window.reset();
  elements.component.reset();
  elements.geometry.reset();
  elements.appearance.reset();
  elements.pass.reset();
  elements.texture.reset();
  elements.light.reset();
  // Goes before the monitor that shows its texture, so the rectangle is released after the buffer
  // it was built on.
  elements.picture.reset();
  elements.monitor.reset();
  elements.rectangle.reset();
}

// Runs the test with false and with true, each in a world of its own.
INSTANTIATE_TEST_SUITE_P(AfterShutdownOrDeletion, OgreElementRelease, ::testing::Bool());

}  // namespace
}  // namespace engine
}  // namespace orvane
