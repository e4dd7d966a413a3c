// RenderSystemTQGLTest - the stereo plug-in in a real OGRE root under X: stereo operations, eye passes; test thread.
#include <Ogre.h>
#include <OgrePlugin.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "OVStereo/StereoLeftRightDetect.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "RenderSystemGL/StereoRenderSystem.h"
#include "RenderSystemGL/XWindowUtil.h"
#include "RenderSystemGL/tests/GLXCurrentContext.h"
#include "RenderSystemGL/tests/OgreRootFixture.h"

namespace orvane {
namespace testing {
namespace {

using Ogre::DrawBufferRecorder;
using stereo::StereoFrustum;

// OpenGL's GL_BACK_LEFT and GL_BACK_RIGHT, the two back buffers of a stereo drawable.
constexpr unsigned int BACK_LEFT = 0x0402;
constexpr unsigned int BACK_RIGHT = 0x0403;

DrawBufferRecorder::Event drawBuffer(unsigned int buffer) {
  return {DrawBufferRecorder::EVENT_TYPE_DRAW_BUFFER, buffer};
}
// The end of a frame concerns no particular buffer, so its expected event carries 0.
DrawBufferRecorder::Event endFrame() { return {DrawBufferRecorder::EVENT_TYPE_END_FRAME, 0}; }

// Compares with a tolerance because the expected view is a product computed here, which may round
// differently from the one the render system computed.
void expectMatrixNear(const Ogre::Matrix4& actual, const Ogre::Matrix4& expected) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual[row][column], expected[row][column], 1e-4f) << row << "," << column;
}

/// The matrices each viewport's camera had while its viewport was drawn.
class CameraRecorder : public Ogre::RenderTargetListener {
 public:
  struct Pass {
    Ogre::Matrix4 view;
    Ogre::Matrix4 projection;
  };
  // OGRE calls this just before it draws a viewport, while the eye's matrices are still set on the
  // camera. They are copied by value because the camera gets its own matrices back after the
  // frame.
  void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override {
    Ogre::Camera* camera = event.source->getCamera();
    Pass pass;
    pass.view = Ogre::Matrix4(camera->getViewMatrix());
    pass.projection = camera->getProjectionMatrix();
    passes.push_back(pass);
  }
  // In drawing order, so with one stereo viewport index 0 is the left eye and index 1 the right.
  std::vector<Pass> passes;
};

class RenderSystemTQGLTest : public OgreRootFixture {
 protected:
  /// A window showing a camera at the origin looking down -Z at a green quad much larger than the
  /// view, 1 unit away, on a blue background.
  Ogre::RenderWindow* createScene() {
    m_window = createWindow("scene", WIDTH, HEIGHT);
    m_sceneManager = m_root->createSceneManager();
    m_camera = m_sceneManager->createCamera("camera");
    // The eyes see as far as the camera does: OGRE's default near distance of 100 would hide the scene.
    m_camera->setNearClipDistance(0.1f);
    // Tests turn the camera through this node; the quad hangs on the root node and stays where it
    // is.
    m_cameraNode = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    m_cameraNode->attachObject(m_camera);
    Ogre::Viewport* viewport = m_window->addViewport(m_camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Blue);
    Ogre::ManualObject* quad = m_sceneManager->createManualObject();
    // This built-in material is unlit, so the vertex colour reaches the pixel unchanged and can be
    // compared directly.
    quad->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_STRIP);
    // Corners 0 to 3 become (-20, -20), (20, -20), (-20, 20) and (20, 20), the order a triangle
    // strip needs to fill the whole square.
    for (float corner : {0.0f, 1.0f, 2.0f, 3.0f}) {
      // Counter-clockwise as the camera sees it.
      quad->position((corner == 1.0f || corner == 3.0f) ? 20.0f : -20.0f, corner >= 2.0f ? 20.0f : -20.0f, -1.0f);
      quad->colour(Ogre::ColourValue::Green);
    }
    quad->end();
    m_sceneManager->getRootSceneNode()->attachObject(quad);
    return m_window;
  }

  /// The pixel at (x, y) of the back buffer, which llvmpipe keeps through the swap.
  Ogre::ColourValue readPixel(unsigned x, unsigned y) {
    // The image must have the size of the box copied below, which is why createScene opens its
    // window with the same WIDTH and HEIGHT.
    Ogre::Image image(Ogre::PF_BYTE_RGBA, WIDTH, HEIGHT);
    m_window->copyContentsToMemory(Ogre::Box(0, 0, WIDTH, HEIGHT), image.getPixelBox(), Ogre::RenderTarget::FB_BACK);
    return image.getColourAt(x, y, 0);
  }

  // The window must still be known to the render system: getStereoWindow gives null for a
  // destroyed one, and the result is dereferenced unchecked.
  const StereoFrustum* getFrustum(Ogre::RenderWindow* window) const {
    return m_renderSystem->getStereoWindow(window)->getStereoViewport(0)->getStereoFrustum();
  }

  static constexpr unsigned WIDTH = 160;
  static constexpr unsigned HEIGHT = 120;
  Ogre::RenderWindow* m_window = nullptr;
  Ogre::SceneManager* m_sceneManager = nullptr;
  Ogre::Camera* m_camera = nullptr;
  Ogre::SceneNode* m_cameraNode = nullptr;
};

/// One display far to the right of every window.
class NoDisplayUnderWindowTest : public OgreRootFixture {
 protected:
  // X11 window positions are signed 16-bit and sizes unsigned 16-bit, so no window can extend
  // beyond 32767 + 65535 = 98302, short of this display's origin at 100000.
  NoDisplayUnderWindowTest() : OgreRootFixture({FakeDisplayProvider::makeDisplay(1, 100000, 100000, 1920, 1080)}) {}
};

TEST_F(NoDisplayUnderWindowTest, WindowOnNoDisplayHasNoScreenOffsetAndDisplayIdMinusOne) {
  Ogre::RenderWindow* window = createWindow();
  ASSERT_EQ(m_renderSystem->getStereoWindow(window)->getCurrentDisplay(), nullptr);
  // Distinct non-zero components, so that an offset written in spite of the false result would
  // show.
  Ogre::Vector3 offset(1, 2, 3);
  EXPECT_FALSE(m_renderSystem->getScreenOffsetOV(offset));
  EXPECT_EQ(offset, Ogre::Vector3(1, 2, 3));
  int displayId = 42;
  // With a window but no display under it the id is overwritten with -1; without any window the
  // call also returns true but leaves the argument alone, as a later test checks.
  EXPECT_TRUE(m_renderSystem->getDisplayIdOV(displayId));
  EXPECT_EQ(displayId, -1);
}

TEST_F(RenderSystemTQGLTest, PluginInstallsTheStereoRenderSystemAlone) {
  bool found = false;
  for (Ogre::Plugin* plugin : m_root->getInstalledPlugins()) found = found || plugin->getName() == "TQ GL RenderSystem";
  EXPECT_TRUE(found);
  ASSERT_EQ(m_root->getAvailableRenderers().size(), 1u);
  EXPECT_EQ(m_root->getAvailableRenderers()[0]->getName(), "TQ GL RenderSystem");
  // The same flags the pixel-format tests use as their starting point: double-buffered, stereo,
  // drawn to a window.
  EXPECT_EQ(m_renderSystem->getStereoGLSupport().getPixelFormatFlags(), 0x27u);

  // The cast goes from the plain OGRE type, the way code that knows only Ogre::RenderSystem has to
  // reach the stereo operations.
  Ogre::StereoRenderSystem* stereo = dynamic_cast<Ogre::StereoRenderSystem*>(m_root->getAvailableRenderers()[0]);
  ASSERT_NE(stereo, nullptr);
  EXPECT_TRUE(stereo->isStereoEnabledOV());
}

TEST_F(RenderSystemTQGLTest, WithoutAWindowTheStereoOperationsLeaveTheirArgumentsAlone) {
  Ogre::StereoRenderSystem* stereo = m_renderSystem;
  int displayId = 42;
  // The true result alone does not mean that an id was written; the caller's own starting value
  // has to tell.
  EXPECT_TRUE(stereo->getDisplayIdOV(displayId));
  EXPECT_EQ(displayId, 42);
  Ogre::Vector3 offset(1, 2, 3);
  EXPECT_FALSE(stereo->getScreenOffsetOV(offset));
  EXPECT_EQ(offset, Ogre::Vector3(1, 2, 3));
  Ogre::Matrix4 matrix = Ogre::Matrix4::ZERO;
  EXPECT_FALSE(stereo->getLeftViewMatrixOV(matrix));
  EXPECT_FALSE(stereo->getRightProjectionMatrixOV(matrix));
  EXPECT_EQ(matrix, Ogre::Matrix4::ZERO);
  Ogre::Matrix4 pose = Ogre::Matrix4::IDENTITY;
  EXPECT_FALSE(stereo->setHeadPoseOV(pose, true));
  Ogre::Vector3 headOffset;
  EXPECT_FALSE(stereo->setHeadOffsetOV(headOffset));
}

TEST_F(RenderSystemTQGLTest, NewWindowGetsAStereoWindowWithOneViewport) {
  Ogre::RenderWindow* window = createWindow();
  stereo::StereoWindow* stereoWindow = m_renderSystem->getStereoWindow(window);
  ASSERT_NE(stereoWindow, nullptr);
  EXPECT_EQ(stereoWindow->getNumStereoViewports(), 1u);
  // The viewport follows the window's size instead of keeping a rectangle of its own.
  EXPECT_TRUE(stereoWindow->getStereoViewport(0)->isUsingWindowSize());
  unsigned width = 0, height = 0, depth = 0;
  int left = 0, top = 0;
  window->getMetrics(width, height, depth, left, top);
  int stereoLeft = -1, stereoTop = -1;
  unsigned stereoWidth = 0, stereoHeight = 0;
  stereoWindow->getRectangle(stereoLeft, stereoTop, stereoWidth, stereoHeight);
  EXPECT_EQ(stereoLeft, left);
  EXPECT_EQ(stereoTop, top);
  EXPECT_EQ(stereoWidth, width);
  EXPECT_EQ(stereoHeight, height);
  // The detector's window is static state shared by the process, and a new window takes it over.
  EXPECT_EQ(stereo::StereoLeftRightDetect::getStereoWindow(), stereoWindow);

  int displayId = 42;
  EXPECT_TRUE(m_renderSystem->getDisplayIdOV(displayId));
  EXPECT_EQ(displayId, stereoWindow->getCurrentDisplayIndex());
  Ogre::Vector3 offset(1, 2, 3);
  // The fake displays start at the desktop's origin, so the window should lie on one; asserted
  // because the pointer is dereferenced below.
  ASSERT_NE(stereoWindow->getCurrentDisplay(), nullptr);
  EXPECT_TRUE(m_renderSystem->getScreenOffsetOV(offset));
  const common::Vector3& expected = stereoWindow->getCurrentDisplay()->screenOffset;
  EXPECT_EQ(offset, Ogre::Vector3(expected.x, expected.y, expected.z));
}

TEST_F(RenderSystemTQGLTest, MatrixGettersCopyTheFrustumsMatricesOfEachEye) {
  Ogre::RenderWindow* window = createWindow();
  const StereoFrustum* frustum = getFrustum(window);
  using Getter = bool (Ogre::StereoRenderSystem::*)(Ogre::Matrix4&);
  // Member pointers let one loop drive all four getters, each paired with the eye and the kind of
  // matrix it must deliver.
  struct Case {
    Getter getter;
    StereoFrustum::StereoEye eye;
    bool projection;
  };
  const Case cases[] = {
      {&Ogre::StereoRenderSystem::getLeftViewMatrixOV, StereoFrustum::STEREO_EYE_LEFT, false},
      {&Ogre::StereoRenderSystem::getRightViewMatrixOV, StereoFrustum::STEREO_EYE_RIGHT, false},
      {&Ogre::StereoRenderSystem::getLeftProjectionMatrixOV, StereoFrustum::STEREO_EYE_LEFT, true},
      {&Ogre::StereoRenderSystem::getRightProjectionMatrixOV, StereoFrustum::STEREO_EYE_RIGHT, true},
  };
  Ogre::StereoRenderSystem* stereo = m_renderSystem;
  for (const Case& entry : cases) {
    common::Matrix4 expected;
    ASSERT_TRUE(entry.projection ? frustum->getProjectionMatrix(entry.eye, expected)
                                 : frustum->getViewMatrix(entry.eye, expected));
    // Starts at zero so that a getter returning true without writing is noticed.
    Ogre::Matrix4 actual = Ogre::Matrix4::ZERO;
    EXPECT_TRUE((stereo->*entry.getter)(actual));
    // Exact equality, since the getters only copy; comparing by row and column also catches a
    // transposed copy.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) EXPECT_EQ(actual[row][column], expected[row][column]);
  }
  Ogre::Matrix4 left, right;
  stereo->getLeftViewMatrixOV(left);
  stereo->getRightViewMatrixOV(right);
  // If both eyes had the same view, a getter that read the wrong eye would pass the loop above.
  EXPECT_NE(left, right);
}

TEST_F(RenderSystemTQGLTest, HeadPoseEnablesTrackingAndSetsRotationAsAsked) {
  Ogre::RenderWindow* window = createWindow();
  const StereoFrustum* frustum = getFrustum(window);
  for (bool rotation : {false, true}) {
    Ogre::Matrix4 pose = Ogre::Matrix4::IDENTITY;
    // The z value changes from 0.5 to 0.7 between the rounds, so the second cannot pass on the
    // pose kept from the first.
    pose.setTrans(Ogre::Vector3(0.1f, 0.2f, rotation ? 0.7f : 0.5f));
    EXPECT_TRUE(m_renderSystem->setHeadPoseOV(pose, rotation));
    EXPECT_TRUE(frustum->isHeadTrackingEnabled());
    EXPECT_EQ(frustum->isHeadRotationEnabled(), rotation);
    common::Matrix4 kept = frustum->getHeadPose();
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) EXPECT_FLOAT_EQ(kept[row][column], pose[row][column]);
  }
}

TEST_F(RenderSystemTQGLTest, FrameDrawsLeftThenRightEyeAndEndsOnce) {
  createScene();
  DrawBufferRecorder& recorder = m_renderSystem->getDrawBufferRecorder();
  recorder.setRecording(true);
  CameraRecorder cameras;
  m_window->addListener(&cameras);
  // The count is static and may already include frames of other tests, so only the difference is
  // checked.
  unsigned long framesBefore = stereo::StereoLeftRightDetect::getFrameCount();
  ASSERT_TRUE(m_root->renderOneFrame());
  m_window->removeListener(&cameras);

  // The whole list is compared, so a repeated buffer switch, a swapped order or a second end of
  // frame fails too.
  EXPECT_EQ(recorder.getEvents(),
            (std::vector<DrawBufferRecorder::Event>{drawBuffer(BACK_LEFT), drawBuffer(BACK_RIGHT), endFrame()}));
  EXPECT_EQ(stereo::StereoLeftRightDetect::getFrameCount(), framesBefore + 1);

  // Each eye's matrices follow the camera's own view.
  ASSERT_EQ(cameras.passes.size(), 2u);
  // Read after the frame, when the custom matrices are off again, so this is the camera's own view
  // and not an eye's.
  Ogre::Matrix4 ownView(m_camera->getViewMatrix());
  Ogre::Matrix4 eyeView, eyeProjection;
  m_renderSystem->getLeftViewMatrixOV(eyeView);
  m_renderSystem->getLeftProjectionMatrixOV(eyeProjection);
  // The product applies right to left: the camera's view first takes world to camera space, then
  // the eye's view shifts that to the eye.
  expectMatrixNear(cameras.passes[0].view, eyeView * ownView);
  expectMatrixNear(cameras.passes[0].projection, eyeProjection);
  m_renderSystem->getRightViewMatrixOV(eyeView);
  m_renderSystem->getRightProjectionMatrixOV(eyeProjection);
  expectMatrixNear(cameras.passes[1].view, eyeView * ownView);
  expectMatrixNear(cameras.passes[1].projection, eyeProjection);
  // The camera has its own matrices back.
  EXPECT_FALSE(m_camera->isCustomViewMatrixEnabled());
  EXPECT_FALSE(m_camera->isCustomProjectionMatrixEnabled());
}

TEST_F(RenderSystemTQGLTest, EyePassesDrawTheSceneAsTheCameraSeesIt) {
  createScene();
  struct Case {
    Ogre::Degree yaw;
    Ogre::ColourValue colour;
  };
  // Facing the quad gives green and turning away gives the blue background. Turning back shows
  // that neither the earlier orientation nor old pixels stick.
  const Case cases[] = {{Ogre::Degree(0), Ogre::ColourValue::Green},
                        {Ogre::Degree(180), Ogre::ColourValue::Blue},
                        {Ogre::Degree(0), Ogre::ColourValue::Green}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.yaw.valueDegrees());
    m_cameraNode->setOrientation(Ogre::Quaternion(entry.yaw, Ogre::Vector3::UNIT_Y));
    ASSERT_TRUE(m_root->renderOneFrame());
    // Columns 2, 80 and 157 of 160: close to both edges and the middle, so an eye view that covers
    // only part of the window is caught.
    for (unsigned x : {2u, WIDTH / 2, WIDTH - 3}) {
      Ogre::ColourValue pixel = readPixel(x, HEIGHT / 2);
      EXPECT_NEAR(pixel.r, entry.colour.r, 0.02f) << x;
      EXPECT_NEAR(pixel.g, entry.colour.g, 0.02f) << x;
      EXPECT_NEAR(pixel.b, entry.colour.b, 0.02f) << x;
    }
  }
}

TEST_F(RenderSystemTQGLTest, TheEyesTakeTheClipDistancesOfTheCameraTheyDraw) {
  createScene();
  // The second pair differs from the first in both distances, so values kept from the first frame
  // would fail.
  for (const auto& clip : {std::pair<float, float>(0.5f, 700.0f), std::pair<float, float>(0.05f, 20.0f)}) {
    m_camera->setNearClipDistance(clip.first);
    m_camera->setFarClipDistance(clip.second);
    // The frustum is checked only after a frame, because drawing is what hands the camera's
    // distances to the eyes.
    ASSERT_TRUE(m_root->renderOneFrame());
    EXPECT_FLOAT_EQ(getFrustum(m_window)->getNearClipDistance(), clip.first);
    EXPECT_FLOAT_EQ(getFrustum(m_window)->getFarClipDistance(), clip.second);
  }
}

TEST_F(RenderSystemTQGLTest, ToggleEyeSwapsTheBuffersOfTheEyes) {
  createScene();
  DrawBufferRecorder& recorder = m_renderSystem->getDrawBufferRecorder();
  struct Case {
    int toggles;
    unsigned int left;
    unsigned int right;
  };
  // Toggles add up over the cases: the totals are 1, 2, 4 and 7, so the eyes are swapped after the
  // first and last case and normal after the two between.
  const Case cases[] = {
      {1, BACK_RIGHT, BACK_LEFT}, {1, BACK_LEFT, BACK_RIGHT}, {2, BACK_LEFT, BACK_RIGHT}, {3, BACK_RIGHT, BACK_LEFT}};
  for (const Case& entry : cases) {
    for (int toggle = 0; toggle < entry.toggles; ++toggle) EXPECT_TRUE(m_renderSystem->toggleEyeOV());
    // Recording is restarted so that the exact comparison sees only the events of the coming
    // frame.
    recorder.setRecording(false);
    recorder.setRecording(true);
    ASSERT_TRUE(m_root->renderOneFrame());
    EXPECT_EQ(recorder.getEvents(),
              (std::vector<DrawBufferRecorder::Event>{drawBuffer(entry.left), drawBuffer(entry.right), endFrame()}))
        << entry.toggles;
    recorder.setRecording(false);
    recorder.setRecording(true);
    // Outside a frame, too, the left eye's buffer follows the toggles: after an odd total it is
    // BACK_RIGHT.
    m_renderSystem->selectLeftBufferOV();
    EXPECT_EQ(recorder.getEvents(), std::vector<DrawBufferRecorder::Event>{drawBuffer(entry.left)});
  }
  recorder.setRecording(false);
}

TEST_F(RenderSystemTQGLTest, WindowMoveAndResizeReachTheStereoWindow) {
  Ogre::RenderWindow* window = createWindow();
  stereo::StereoWindow* stereoWindow = m_renderSystem->getStereoWindow(window);
  window->resize(200, 100);
  window->reposition(30, 40);
  // Makes OGRE's window take up its new size, which getMetrics below then reports.
  window->windowMovedOrResized();
  unsigned width = 0, height = 0, depth = 0;
  int left = 0, top = 0;
  window->getMetrics(width, height, depth, left, top);
  // OGRE's window keeps the position it was asked for: where the window is comes from the X server.
  void* display = nullptr;
  unsigned long xWindow = 0;
  window->getCustomAttribute("XDISPLAY", &display);
  window->getCustomAttribute("WINDOW", &xWindow);
  // Replaces the position from getMetrics with the server's; width and height stay OGRE's.
  ASSERT_TRUE(Ogre::XWindowUtil::getPosition(display, xWindow, left, top));
  EXPECT_EQ(left, 30);
  EXPECT_EQ(top, 40);
  // Size and position are passed on by separate calls, and both are needed before the rectangle is
  // compared.
  m_renderSystem->onWindowResizeOV(window);
  m_renderSystem->onWindowMoveOV(window);
  int stereoLeft = -1, stereoTop = -1;
  unsigned stereoWidth = 0, stereoHeight = 0;
  stereoWindow->getRectangle(stereoLeft, stereoTop, stereoWidth, stereoHeight);
  EXPECT_EQ(stereoWidth, width);
  EXPECT_EQ(stereoHeight, height);
  EXPECT_EQ(stereoLeft, left);
  EXPECT_EQ(stereoTop, top);
}

TEST_F(RenderSystemTQGLTest, SecondWindowBecomesTheLatestAndTheFirstKeepsItsStereoWindow) {
  Ogre::RenderWindow* first = createWindow("first");
  stereo::StereoWindow* firstStereo = m_renderSystem->getStereoWindow(first);
  Ogre::RenderWindow* second = createWindow("second", 100, 80);
  stereo::StereoWindow* secondStereo = m_renderSystem->getStereoWindow(second);
  ASSERT_NE(secondStereo, nullptr);
  EXPECT_NE(secondStereo, firstStereo);
  EXPECT_EQ(m_renderSystem->getStereoWindow(first), firstStereo);
  EXPECT_EQ(stereo::StereoLeftRightDetect::getStereoWindow(), secondStereo);

  Ogre::Matrix4 pose = Ogre::Matrix4::IDENTITY;
  // Head tracking goes to the latest window only, so the first window's frustum must stay
  // untouched.
  EXPECT_TRUE(m_renderSystem->setHeadPoseOV(pose, false));
  EXPECT_TRUE(getFrustum(second)->isHeadTrackingEnabled());
  EXPECT_FALSE(getFrustum(first)->isHeadTrackingEnabled());

  m_root->destroyRenderTarget(first);
  // The window is already destroyed, so its pointer may serve only as a lookup key here.
  EXPECT_EQ(m_renderSystem->getStereoWindow(first), nullptr);
  EXPECT_EQ(m_renderSystem->getStereoWindow(second), secondStereo);
  m_root->destroyRenderTarget(second);
  EXPECT_EQ(m_renderSystem->getStereoWindow(second), nullptr);
  // With the last window gone the operation fails again, just as it does before any window exists.
  EXPECT_FALSE(m_renderSystem->setHeadPoseOV(pose, false));
}

TEST_F(RenderSystemTQGLTest, SaveContextSwitchesToOgresAndRestoreGoesBack) {
  createWindow();
  // Creating the window leaves OGRE's context current on this thread, which gives the reference
  // for the checks below.
  void* ogreContext = getCurrentGLXContext();
  ASSERT_NE(ogreContext, nullptr);

  // Puts the thread in the state of a caller without a context, so the switch made by saveContext
  // becomes visible.
  releaseCurrentGLXContext();
  m_renderSystem->saveContext();
  EXPECT_EQ(getCurrentGLXContext(), ogreContext);
  m_renderSystem->restoreContext();
  EXPECT_EQ(getCurrentGLXContext(), nullptr);

  // A pair that starts with OGRE's context current leaves it current (the first call only makes it
  // current again, for the root's teardown).
  m_renderSystem->saveContext();
  // This call finds OGRE's context current, so the restore below returns to it; after a single
  // save it would return to none, as above.
  m_renderSystem->saveContext();
  EXPECT_EQ(getCurrentGLXContext(), ogreContext);
  m_renderSystem->restoreContext();
  EXPECT_EQ(getCurrentGLXContext(), ogreContext);
}

}  // namespace
}  // namespace testing
}  // namespace orvane
