// OgreRenderBufferTest - window and texture buffers, cameras and the stereo path of one threaded world on the OGRE
// back end, read back as pixels; test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Render/BufferListener.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Ogre/OgreCameraComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"
#include "RenderSystemGL/RenderSystem_TQ_GL.h"

// X11 last: its macros clash with OGRE's names.
#include <X11/Xlib.h>

using ::orvane::testing::runOnRenderThread;

// Debian's Codec_STBI frees the PNG that stb_image_write allocated with delete[]; that mismatch is
// OGRE's, not ours.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace orvane {
namespace engine {
namespace {

using common::Matrix4;

// The capture and pixel checks use this size for the window. One pixel is 0.5 / 1920 m, so 160
// pixels are about 4.2 cm of the display, and the green square and its shift between the eyes must
// both fit in that.
constexpr int WINDOW_WIDTH = 160;
constexpr int WINDOW_HEIGHT = 120;
constexpr float DISPLAY_WIDTH_IN_METRES = 0.5f;
// OpenGL's values for the back left and back right draw buffers. They are compared with the buffer
// recorded for a pass, so they must stay equal to what glDrawBuffer takes.
constexpr unsigned int BACK_LEFT = 0x0402;
constexpr unsigned int BACK_RIGHT = 0x0403;

// Matrices are indexed row first and applied to column vectors, so a translation sits in the last
// column. Only that column is written; the rest stays as a default Matrix4 has it.
Matrix4 translation(float x, float y, float z) {
  Matrix4 matrix;
  matrix[0][3] = x;
  matrix[1][3] = y;
  matrix[2][3] = z;
  return matrix;
}

using Pixels = std::vector<unsigned char>;

// Needs the GL context, so callers run it in a render thread job or from a render target listener.
// PF_BYTE_RGBA fixes the order of the bytes in memory as red, green, blue, alpha, which classify
// relies on. The width and height must be those of the target, since the same box serves as source
// and destination.
Pixels readTarget(Ogre::RenderTarget* target, unsigned width, unsigned height) {
  Pixels pixels(width * height * 4);
  Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.data());
  target->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
  return pixels;
}

enum Colour { COLOUR_NONE = -1, COLOUR_RED = 0, COLOUR_GREEN = 1, COLOUR_BLUE = 2, NUM_COLOURS };

// The limits leave a wide gap, so a pixel blended at an edge counts as no colour instead of being
// given to a neighbour: half red and half blue is about (128, 0, 128) and gives COLOUR_NONE. Alpha
// is ignored.
Colour classify(const unsigned char* pixel) {
  const int r = pixel[0], g = pixel[1], b = pixel[2];
  if (r > 200 && g < 60 && b < 60) return COLOUR_RED;
  if (g > 200 && r < 60 && b < 60) return COLOUR_GREEN;
  if (b > 200 && r < 60 && g < 60) return COLOUR_BLUE;
  return COLOUR_NONE;
}

// Four bytes a pixel, rows without padding: x 5, y 60 in a width of 160 is pixel 9605, byte 38420.
// The position is not checked, so it must lie inside the image.
Colour colourAt(const Pixels& pixels, unsigned width, unsigned x, unsigned y) {
  return classify(&pixels[(y * width + x) * 4]);
}

/// Mean column of the pixels of colour; -1 when there are none.
double centroidX(const Pixels& pixels, unsigned width, Colour colour, int* count = nullptr) {
  // Columns are whole numbers counted from 0, so pixels in columns 70, 71 and 72 give 71. projectX
  // subtracts half a pixel to arrive at the same scale.
  double sum = 0.0;
  int found = 0;
  for (size_t index = 0; index * 4 < pixels.size(); ++index)
    if (classify(&pixels[index * 4]) == colour) {
      sum += static_cast<double>(index % width);
      ++found;
    }
  if (count) *count = found;
  // The count guards the division. The -1 lies outside the image, so it cannot be taken for a real
  // column.
  return found ? sum / found : -1.0;
}

/// Captures the window's back buffer after each eye pass, with the draw buffer the pass asked for.
class EyeCapture : public Ogre::RenderTargetListener {
 public:
  // Both pointers are borrowed and must outlive the capture. It begins inactive and records
  // nothing until start is called, even when it is already registered as a listener.
  EyeCapture(Ogre::RenderWindow* window, Ogre::RenderSystem_TQ_GL* renderSystem)
      : m_window(window), m_renderSystem(renderSystem) {}
  // The eyes are two passes over the window's one viewport within one update of the window.
  void postViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override {
    // The listener may be registered while no capture is wanted; the flag keeps such passes out
    // and saves reading the pixels back.
    if (!m_active) return;
    const auto& events = m_renderSystem->getDrawBufferRecorder().getEvents();
    // The last event recorded is the draw buffer in force as the pass ends. 0 stands for no
    // recorded call, so the recorder has to be recording before the capture starts.
    unsigned int buffer = events.empty() ? 0 : events.back().buffer;
    // The pixels are copied at once, because the next eye pass or the buffer swap can replace what
    // the back buffer holds.
    m_passes.push_back({buffer, readTarget(m_window, WINDOW_WIDTH, WINDOW_HEIGHT)});
  }
  struct Pass {
    unsigned int buffer;
    Pixels pixels;
  };
  // Called on the render thread, as is stop, so the flag and the list need no lock against
  // postViewportUpdate. The test thread reads the passes only after the job that stops the capture
  // has finished.
  void start() {
    m_passes.clear();
    m_active = true;
  }
  void stop() { m_active = false; }
  const std::vector<Pass>& passes() const { return m_passes; }

 private:
  Ogre::RenderWindow* m_window;
  Ogre::RenderSystem_TQ_GL* m_renderSystem;
  bool m_active = false;
  std::vector<Pass> m_passes;
};

/// One threaded world on the OGRE back end for the whole binary, with one stereo display of
/// 1920 x 1080 pixels, 0.5 m wide; a window buffer drawn by a camera whose viewer's head is 0.6 m in
/// front of the screen's centre; a red half-plane (x < 0) 0.1 m behind the screen and a green square
/// of 1 cm 0.1 m in front of it; blue background.
class OgreRenderBufferTest : public ::testing::Test {
 protected:
  // Without an X display it returns before creating anything; s_world then stays null, which is
  // what SetUp tests to skip. The displays, the log and the tracker configuration come before the
  // world, which finds them in place while it is being built.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    auto display = orvane::testing::FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
    display.widthInMetres = DISPLAY_WIDTH_IN_METRES;
    // The height follows from square pixels: 0.5 * 1080 / 1920 = 0.28125 m. With one scale for
    // both axes, cornersInNdc can use the same metres per pixel horizontally and vertically.
    display.heightInMetres = DISPLAY_WIDTH_IN_METRES * 1080.0f / 1920.0f;
    display.refreshRate = 60;
    display.stereoDisplay = true;
    display.name = "Fake-1";
    s_displays = new orvane::testing::FakeDisplayProvider({display});
    s_log = new orvane::testing::LogCapture();
    // The world's input manager builds its tracker over this source.
    s_tracker = new std::shared_ptr<tracker::ManualTrackerSource>(std::make_shared<tracker::ManualTrackerSource>());
    tracker::TrackerConfiguration configuration;
    configuration.source = *s_tracker;
    // Has to precede the world, whose input manager takes the default configuration when it builds
    // its tracker; set later, poses given to s_tracker would not reach it.
    tracker::TrackerConfiguration::setDefault(configuration);
    s_fixture = new orvane::testing::OgreTestWorld("OgreRenderBufferTest");
    s_world = s_fixture->world();
    s_ogre = s_fixture->ogre();
  }

  static void TearDownTestSuite() {
    // The world goes first because it uses the tracker source, the log and the displays, which are
    // then released in the reverse order of their creation. When the suite was skipped these
    // pointers are null and delete does nothing.
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
    tracker::TrackerConfiguration::clearDefault();
    delete s_tracker;
    s_tracker = nullptr;
    delete s_log;
    s_log = nullptr;
    delete s_displays;
    s_displays = nullptr;
  }

  void SetUp() override {
    if (!s_world) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    ASSERT_NE(s_ogre, nullptr);
  }

  static RenderManager* manager() { return s_world->getRenderManager(); }

  // Returns only when the function has run, which is why the tests may capture locals by reference
  // and read the results on the next line. A failed ASSERT inside the function leaves just that
  // function, not the test.
  static void onRenderThread(std::function<void()> function) { runOnRenderThread(manager()->getRenderer(), function); }

  /// The frame under way and two whole ones after it.
  static void waitForFrames() {
    // Setters called on the test thread reach the render side with a later frame, so a test waits
    // here between changing a value and reading it back from the frustum or from pixels.
    for (int frame = 0; frame < 3; ++frame) onRenderThread([] {});
  }

  // Asks for the project's own GL render system, since the draw buffer recorder and the stereo
  // windows belong to that type and not to OGRE's base class. Under another render system the cast
  // would give null.
  static Ogre::RenderSystem_TQ_GL* renderSystem() {
    return dynamic_cast<Ogre::RenderSystem_TQ_GL*>(s_ogre->getRoot()->getRenderSystem());
  }

  /// A camera on a new world object of the world drawing into buffer.
  static OgreCameraComponent* addCamera(const char* name, RenderBuffer* buffer, float aspect) {
    // The far clip of 100 m matters to the far clip test, whose quad lies 150 m behind the screen
    // and must be cut off at this default.
    auto* camera = dynamic_cast<OgreCameraComponent*>(manager()->createCameraComponent(name, aspect, 0.01f, 100.0f));
    EXPECT_NE(camera, nullptr);
    camera->setRenderBuffer(buffer);
    auto* object = new WorldObject((std::string(name) + "Object").c_str());
    object->addComponent(camera);
    // The creator's references to the camera and its object are given up once the object and the
    // world hold them. The returned pointer is therefore borrowed and is valid while the world
    // keeps the object.
    camera->removeReference();
    s_world->addWorldObject(object);
    object->removeReference();
    return camera;
  }

  /// The window buffer and its camera, made once.
  static OgreRenderBuffer* window() {
    // The window, its camera and the scene are shared by the tests that call this, whichever comes
    // first. A test that changes the head pose, stereo level, eye swap, far clip or window
    // position must put it back for those after it.
    if (s_window) return s_window;
    // A window on the desktop, centred on its display.
    onRenderThread([] { renderSystem()->setConfigOption("Full Screen", "No"); });
    s_window = dynamic_cast<OgreRenderBuffer*>(
        manager()->createRenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, WINDOW_WIDTH, WINDOW_HEIGHT));
    EXPECT_NE(s_window, nullptr);
    // Blue is what classify recognises as background; the pixel checks tell the empty part of the
    // view from both quads by it.
    s_window->setBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
    s_camera = addCamera("WindowCamera", s_window, 1.0f);
    s_camera->setHeadPose(translation(0.0f, 0.0f, 0.6f));
    // The camera took its own reference in setRenderBuffer, so the buffer lives on with the camera
    // and s_window is a borrowed pointer. Releasing before the camera was linked would drop the
    // last reference.
    s_window->removeReference();
    // Scene objects are created in a render thread job, as they use GL resources. The frames
    // waited for next ensure that the first caller already finds the quads in the back buffer.
    onRenderThread(buildScene);
    waitForFrames();
    return s_window;
  }

  static void buildScene() {
    Ogre::SceneManager* scene = s_ogre->getSceneManager();
    // The right edge at x = 0 is the one that matters; the other edges are 20 m out, far beyond
    // the view. Seen from an eye 3 cm off centre, that edge falls 0.03 * 0.1 / 0.7 m, about 16
    // pixels, from the middle, so columns near the window's sides keep one colour for both eyes.
    const float halfPlane[4][3] = {
        {-20.0f, -20.0f, -0.1f}, {0.0f, -20.0f, -0.1f}, {0.0f, 20.0f, -0.1f}, {-20.0f, 20.0f, -0.1f}};
    // From 0.6 m the 1 cm square at 0.1 m covers 0.01 * 0.6 / 0.5 = 0.012 m of the screen, about
    // 46 pixels a side. That is some 2100 green pixels, well above the 100 the tests ask for.
    const float square[4][3] = {
        {-0.005f, -0.005f, 0.1f}, {0.005f, -0.005f, 0.1f}, {0.005f, 0.005f, 0.1f}, {-0.005f, 0.005f, 0.1f}};
    addQuad(scene, "HalfPlane", halfPlane, Ogre::ColourValue::Red);
    addQuad(scene, "Square", square, Ogre::ColourValue::Green);
  }

  static void addQuad(Ogre::SceneManager* scene, const char* name, const float (&corners)[4][3],
                      const Ogre::ColourValue& colour) {
    // Names are unique within a scene manager, so a quad that a test adds must be destroyed by the
    // same name before it can be added again.
    Ogre::ManualObject* quad = scene->createManualObject(name);
    // An unlit material lets the vertex colours arrive in the image unchanged; lighting would
    // shift them past the limits of classify.
    quad->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (const auto& corner : corners) {
      quad->position(corner[0], corner[1], corner[2]);
      quad->colour(colour);
    }
    // Makes two triangles of the four corners. The corners go anticlockwise as seen from the
    // viewer at positive z; in the opposite order OGRE's default culling would hide the quad.
    quad->quad(0, 1, 2, 3);
    quad->end();
    scene->getRootSceneNode()->attachObject(quad);
  }

  /// One frame's eye passes, captured on the render thread.
  static std::vector<EyeCapture::Pass> captureEyes() {
    // Taken on the test thread before the first job, because window() posts jobs and waits for
    // frames itself when it has to create the window.
    Ogre::RenderWindow* renderWindow = window()->getRenderWindow();
    EyeCapture capture(renderWindow, renderSystem());
    // Recording is turned on before the capture, so the first pass captured already has its draw
    // buffer. Both happen in one job, between frames, so the capture begins with a left eye pass.
    onRenderThread([&] {
      renderSystem()->getDrawBufferRecorder().setRecording(true);
      renderWindow->addListener(&capture);
      capture.start();
    });
    // Lets a frame be drawn between the job that starts the capture and the one that stops it.
    onRenderThread([] {});
    onRenderThread([&] {
      capture.stop();
      // The capture lives on this function's stack, so it has to be unregistered on the render
      // thread before the function returns.
      renderWindow->removeListener(&capture);
      renderSystem()->getDrawBufferRecorder().setRecording(false);
    });
    // Passes of whole frames only: two per frame.
    std::vector<EyeCapture::Pass> passes = capture.passes();
    // Two frames give four passes, of which the first two stay: index 0 is the left eye, index 1
    // the right. Fewer than two are returned as they are, so callers assert the size before
    // indexing.
    if (passes.size() > 2) passes.erase(passes.begin() + 2, passes.end());
    return passes;
  }

  /// Where the stereo frustum of eye puts point on the window, in pixels from the left.
  static double projectX(OgreCameraComponent* camera, bool left, const Ogre::Vector3& point) {
    Matrix4 projection, view;
    // Both matrices are read in one job, so they belong to the same frame; read separately, a
    // change of pose could come between them.
    onRenderThread([&] {
      projection = left ? camera->getLeftEyeProjection() : camera->getRightEyeProjection();
      view = left ? camera->getLeftEyeViewTranslation() : camera->getRightEyeViewTranslation();
    });
    const Matrix4 clip = projection * view;
    const float p[4] = {point.x, point.y, point.z, 1.0f};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) out[row] += clip[row][column] * p[column];
    // Divides by w and maps -1..1 to the window's width. The half pixel taken off turns an edge
    // position into a column index: NDC 0 becomes 79.5, midway between columns 79 and 80, where
    // centroidX puts a centred object.
    return (out[0] / out[3] * 0.5 + 0.5) * WINDOW_WIDTH - 0.5;
  }

  static orvane::testing::FakeDisplayProvider* s_displays;
  // A pointer to the shared pointer, so that TearDownTestSuite decides when the suite's hold on
  // the source ends, not the destruction of statics at exit.
  static std::shared_ptr<tracker::ManualTrackerSource>* s_tracker;
  static orvane::testing::OgreTestWorld* s_fixture;
  static orvane::testing::LogCapture* s_log;
  static WorldManager* s_world;
  static OgreRenderer* s_ogre;
  static OgreRenderBuffer* s_window;
  static OgreCameraComponent* s_camera;
};

orvane::testing::FakeDisplayProvider* OgreRenderBufferTest::s_displays = nullptr;
std::shared_ptr<tracker::ManualTrackerSource>* OgreRenderBufferTest::s_tracker = nullptr;
orvane::testing::OgreTestWorld* OgreRenderBufferTest::s_fixture = nullptr;
orvane::testing::LogCapture* OgreRenderBufferTest::s_log = nullptr;
WorldManager* OgreRenderBufferTest::s_world = nullptr;
OgreRenderer* OgreRenderBufferTest::s_ogre = nullptr;
OgreRenderBuffer* OgreRenderBufferTest::s_window = nullptr;
OgreCameraComponent* OgreRenderBufferTest::s_camera = nullptr;

// Fills the options parseOptions turns into window parameters, under OGRE's own option names. Only
// currentValue is set; the lists of possible values stay empty.
Ogre::ConfigOptionMap makeOptions(const char* fullScreen, const char* fsaa) {
  Ogre::ConfigOptionMap options;
  options["Full Screen"].currentValue = fullScreen;
  options["Colour Depth"].currentValue = "32";
  options["VSync"].currentValue = "Yes";
  options["VSync Interval"].currentValue = "2";
  options["FSAA"].currentValue = fsaa;
  options["sRGB Gamma Conversion"].currentValue = "No";
  return options;
}

common::DisplayInfo::Display makeDisplay(int number, bool stereo, unsigned refreshRate) {
  common::DisplayInfo::Display display =
      orvane::testing::FakeDisplayProvider::makeDisplay(number, 1920 * (number - 1), 0, 1920, 1080);
  display.stereoDisplay = stereo;
  display.refreshRate = refreshRate;
  return display;
}

/// What parseOptions makes of options on displays.
struct Parsed {
  bool fullScreen = false;
  bool vsync = false;
  Ogre::NameValuePairList parameters;
  std::string log;
};

Parsed parse(const Ogre::ConfigOptionMap& options, std::vector<common::DisplayInfo::Display> displays,
             unsigned long handle = 0, bool debugger = false) {
  // The provider has to exist before the DisplayInfo below is made, which then lists these
  // displays and not those of the machine. Provider and log both end with this call, so cases do
  // not affect one another, and the log's text is copied out first.
  orvane::testing::FakeDisplayProvider provider(std::move(displays));
  orvane::testing::LogCapture log;
  Parsed parsed;
  parsed.fullScreen =
      OgreRenderBuffer::parseOptions(options, common::DisplayInfo(), handle, debugger, parsed.parameters, parsed.vsync);
  parsed.log = log.text();
  return parsed;
}

TEST(OgreRenderBufferOptions, OptionsBecomeOgresWindowParameters) {
  // The stereo display is second in the list but has number 3, so the expected monitorIndex shows
  // that the display's number is passed on and not its place in the list. Its 60 Hz likewise
  // differs from the 75 Hz of the first.
  Parsed parsed = parse(makeOptions("Yes", "8 [Quality]"), {makeDisplay(1, false, 75), makeDisplay(3, true, 60)});
  EXPECT_TRUE(parsed.fullScreen);
  EXPECT_TRUE(parsed.vsync);
  EXPECT_EQ(parsed.parameters["colourDepth"], "32");
  EXPECT_EQ(parsed.parameters["vsync"], "true");
  EXPECT_EQ(parsed.parameters["vsyncInterval"], "2");
  EXPECT_EQ(parsed.parameters["FSAA"], "4") << "whatever the option";
  EXPECT_EQ(parsed.parameters["FSAAHint"], "[Quality]");
  EXPECT_EQ(parsed.parameters["gamma"], "false");
  // Absence is checked with count, because operator[] would add the key it is asked for.
  EXPECT_EQ(parsed.parameters.count("border"), 0u);
  EXPECT_EQ(parsed.parameters["monitorIndex"], "3") << "the first stereo display";
  EXPECT_EQ(parsed.parameters["displayFrequency"], "60");
  EXPECT_EQ(parsed.parameters.count("externalWindowHandle"), 0u);
  EXPECT_EQ(parsed.log.find("No Orvane displays detected"), std::string::npos);
}

TEST(OgreRenderBufferOptions, FakeDebuggerDisplaysAndHandlesByCase) {
  // A window id above 32 bits.
  const unsigned long handle = 0x100000005ul;
  // A null border, monitorIndex or frequency means that the parameter must be absent, not empty.
  struct Case {
    const char* name;
    const char* fullScreen;
    bool debugger;
    std::vector<common::DisplayInfo::Display> displays;
    unsigned long handle;
    bool expectedFullScreen;
    const char* border;
    const char* monitorIndex;
    const char* frequency;
    bool warned;
  };
  // A stereo display counts only with a number other than 0. Otherwise the warning is logged,
  // monitorIndex falls back to 1 and the frequency comes from the first display listed: 50 in the
  // case without stereo, 30 in the one with number 0. With no displays both parameters are left
  // out. Fake and the debugger each turn full screen off, but only Fake removes the border.
  const std::vector<Case> cases = {
      {"fake", "Fake", false, {makeDisplay(1, true, 60)}, 0, false, "none", "1", "60", false},
      {"debugger", "Yes", true, {makeDisplay(1, true, 60)}, 0, false, nullptr, "1", "60", false},
      {"no stereo display",
       "No",
       false,
       {makeDisplay(1, false, 50), makeDisplay(2, false, 75)},
       0,
       false,
       nullptr,
       "1",
       "50",
       true},
      {"stereo display number 0",
       "No",
       false,
       {makeDisplay(0, true, 30), makeDisplay(2, true, 75)},
       0,
       false,
       nullptr,
       "1",
       "30",
       true},
      {"no display record", "No", false, {}, 0, false, nullptr, nullptr, nullptr, true},
      {"later window", "No", false, {makeDisplay(1, true, 60)}, handle, false, nullptr, "1", "60", false},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    Parsed parsed = parse(makeOptions(entry.fullScreen, "0"), entry.displays, entry.handle, entry.debugger);
    EXPECT_EQ(parsed.fullScreen, entry.expectedFullScreen);
    EXPECT_EQ(parsed.parameters.count("border"), entry.border ? 1u : 0u);
    EXPECT_EQ(parsed.parameters.count("monitorIndex"), entry.monitorIndex ? 1u : 0u);
    EXPECT_EQ(parsed.parameters.count("displayFrequency"), entry.frequency ? 1u : 0u);
    if (entry.monitorIndex) {
      EXPECT_EQ(parsed.parameters["monitorIndex"], entry.monitorIndex);
      EXPECT_EQ(parsed.parameters["displayFrequency"], entry.frequency);
    }
    EXPECT_EQ(parsed.parameters["FSAAHint"], "");
    EXPECT_EQ(parsed.log.find("No Orvane displays detected for OGRE window.") != std::string::npos, entry.warned);
    if (entry.handle) {
      EXPECT_EQ(parsed.parameters["externalWindowHandle"], "4294967301") << "never narrowed";
      EXPECT_EQ(parsed.parameters["externalGLControl"], "true");
    }
  }
}

// Runs first: the texture counter is process-wide.
TEST_F(OgreRenderBufferTest, TextureBuffersNameTheirTextureDataInTurn) {
  // Tests run in the order they are written, so a test that creates a texture buffer belongs below
  // this one; above it, the numbers here would start higher than 1.
  RenderBuffer* first = manager()->createRenderBuffer("First", RenderBuffer::BUFFER_TYPE_TEXTURE, 32, 16);
  RenderBuffer* second = manager()->createRenderBuffer("Second", RenderBuffer::BUFFER_TYPE_TEXTURE, 8, 4);
  ASSERT_NE(first->getTextureData(), nullptr);
  ASSERT_NE(second->getTextureData(), nullptr);
  EXPECT_EQ(first->getTextureData()->getName(), "RenderBuffer:TextureData1");
  EXPECT_EQ(second->getTextureData()->getName(), "RenderBuffer:TextureData2");
  EXPECT_EQ(first->getTextureData()->getTextureUsage(), TextureData::TEXTURE_USAGE_RENDER_TARGET);
  EXPECT_EQ(first->getTextureData()->getImageWidth(), 32u);
  EXPECT_EQ(first->getTextureData()->getImageHeight(), 16u);
  EXPECT_EQ(first->getTextureData()->getImageFormat(), TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  EXPECT_EQ(first->getOrder(), 4) << "the OGRE back end's default order";
  EXPECT_EQ(first->getWindowHandle(), 0ul);
  EXPECT_EQ(dynamic_cast<OgreRenderBuffer*>(first)->getRenderWindow(), nullptr);
  first->removeReference();
  second->removeReference();
}

TEST_F(OgreRenderBufferTest, WindowBufferShowsTheSceneThroughItsCameraOnItsDisplay) {
  OgreRenderBuffer* buffer = window();
  ASSERT_NE(buffer->getRenderWindow(), nullptr);
  EXPECT_NE(buffer->getWindowHandle(), 0ul);
  unsigned long xWindow = 0;
  // OGRE writes the X id through an untyped pointer, so the variable has to be as wide as an X
  // Window, which is an unsigned long.
  onRenderThread([&] { buffer->getRenderWindow()->getCustomAttribute("WINDOW", &xWindow); });
  EXPECT_EQ(buffer->getWindowHandle(), xWindow) << "the whole X id";
  ASSERT_NE(buffer->getDisplay(), nullptr);
  EXPECT_EQ(buffer->getDisplay()->displayNumber, 1);
  // s_log has been listening since before the world was built, so this covers the creation of the
  // window even when an earlier test caused it.
  EXPECT_FALSE(s_log->contains("No Orvane displays detected for OGRE window."));
  ASSERT_NE(buffer->getViewport(), nullptr);
  EXPECT_EQ(buffer->getViewport()->getCamera(), s_camera->getCamera());

  Pixels pixels;
  onRenderThread([&] { pixels = readTarget(buffer->getRenderWindow(), WINDOW_WIDTH, WINDOW_HEIGHT); });
  // Row 60 runs through the middle. Column 5 lies left of the half-plane's edge and column 155
  // right of it for either eye, so the result does not depend on which eye's image the back buffer
  // holds.
  EXPECT_EQ(colourAt(pixels, WINDOW_WIDTH, 5, WINDOW_HEIGHT / 2), COLOUR_RED);
  EXPECT_EQ(colourAt(pixels, WINDOW_WIDTH, WINDOW_WIDTH - 5, WINDOW_HEIGHT / 2), COLOUR_BLUE)
      << "the buffer's background colour";
  int green = 0;
  centroidX(pixels, WINDOW_WIDTH, COLOUR_GREEN, &green);
  EXPECT_GT(green, 100);
}

TEST_F(OgreRenderBufferTest, GpuInfoOfTheWindowIsFilledAndLogged) {
  OgreRenderBuffer* buffer = window();
  std::string shadingLanguage;
  // glGetString needs the current GL context, hence the job. The text is copied into a string
  // there, with the same word for a null answer that the buffer's information is expected to hold.
  onRenderThread([&] {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    shadingLanguage = text ? text : "Unknown";
  });
  const GpuInfo& info = buffer->getGpuInfo();
  EXPECT_STRNE(info.getDeviceName(), "");
  EXPECT_STRNE(info.getDriverVersion(), "");
  EXPECT_EQ(std::string(info.getShaderModel()), shadingLanguage);
  EXPECT_EQ(info.getGpuVendor(), GpuInfo::GPU_VENDOR_NONE) << "llvmpipe is no vendor of the list";
  // -1 means that the amount of memory is not known. The log prints it as it stands, and a GpuInfo
  // that was never filled has the same value.
  EXPECT_EQ(info.getTotalAvailableGpuMemory(), -1);
  EXPECT_EQ(info.getCurrentAvailableGpuMemory(), -1);
  const std::string dashes = "------------------------------------------------------\n";
  EXPECT_TRUE(s_log->contains(dashes + "GPU Information for Window:\n" + dashes +
                              "Device Name:              " + info.getDeviceName() + "\n"))
      << s_log->text();
  EXPECT_TRUE(s_log->contains("Total Available Memory:   -1 KB\nCurrent Available Memory: -1 KB\n" + dashes));
  EXPECT_EQ(GpuInfo().getGpuVendor(), GpuInfo::GPU_VENDOR_NONE);
  EXPECT_EQ(GpuInfo().getTotalAvailableGpuMemory(), -1);
}

TEST_F(OgreRenderBufferTest, TextureBufferWritesAPngOfWhatItsCameraSees) {
  // Called for its scene: the quads are added when the window is made, and without them this
  // buffer's camera would see only background.
  window();
  const unsigned width = 64, height = 48;
  auto* buffer = dynamic_cast<OgreRenderBuffer*>(
      manager()->createRenderBuffer("Picture", RenderBuffer::BUFFER_TYPE_TEXTURE, width, height));
  ASSERT_NE(buffer, nullptr);
  buffer->setBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
  addCamera("PictureCamera", buffer, 1.0f);
  buffer->removeReference();
  waitForFrames();
  // The render target is there only after the render thread has handled the new buffer, so this
  // check follows the wait.
  ASSERT_NE(buffer->getTextureRenderTarget(), nullptr) << s_log->text();

  const std::string path = s_fixture->stateHome() + "/picture.png";
  Pixels decoded;
  unsigned decodedWidth = 0, decodedHeight = 0;
  onRenderThread([&] {
    buffer->writeImage(path.c_str());
    Ogre::Image image;
    std::ifstream file(path, std::ios::binary);
    // The false tells OGRE not to delete the file stream, which is a local here. The data stream
    // is declared after the file and so is destroyed before it.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
    image.load(stream, "png");
    decodedWidth = image.getWidth();
    decodedHeight = image.getHeight();
    decoded.resize(decodedWidth * decodedHeight * 4);
    Ogre::PixelBox box(decodedWidth, decodedHeight, 1, Ogre::PF_BYTE_RGBA, decoded.data());
    // The decoder chooses the image's pixel format, so the pixels are converted to the RGBA bytes
    // colourAt expects.
    Ogre::PixelUtil::bulkPixelConversion(image.getPixelBox(), box);
  });
  ASSERT_EQ(decodedWidth, width);
  ASSERT_EQ(decodedHeight, height);
  EXPECT_EQ(colourAt(decoded, width, width / 4, height / 2), COLOUR_RED) << "the half-plane on the left";
  EXPECT_EQ(colourAt(decoded, width, 3 * width / 4, height / 2), COLOUR_BLUE) << "the background on the right";
  // Rows near the top and the bottom, so an image that is only partly written is noticed too.
  EXPECT_EQ(colourAt(decoded, width, 3 * width / 4, 2), COLOUR_BLUE);
  EXPECT_EQ(colourAt(decoded, width, width / 4, height - 3), COLOUR_RED);
}

TEST_F(OgreRenderBufferTest, OgreImagesLoadFromTheirOwnPathsWrapPixelsAndUnload) {
  window();
  const std::string folder = s_fixture->stateHome() + "/images/";
  std::filesystem::create_directories(folder);
  // Two pixels wide, one high: red, green.
  std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  // A file of the same name in another folder, three pixels wide: each load reads its own.
  std::vector<unsigned char> other = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const std::string otherFolder = s_fixture->stateHome() + "/other/";
  std::filesystem::create_directories(otherFolder);
  // Saves the bytes as an image one row high. The image points into the vector it is given, which
  // must stay alive and unchanged until unload; that only drops the pointer and leaves the vector
  // to its owner.
  auto write = [&](std::vector<unsigned char>& data, unsigned width, const std::string& path) {
    Image* written = manager()->createImage("Written");
    written->setWidth(width);
    written->setHeight(1);
    written->setFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
    ASSERT_TRUE(written->setData(data.data()));
    EXPECT_EQ(written->getData(), data.data()) << "wrapped, not copied";
    onRenderThread([&] { EXPECT_TRUE(written->save(path.c_str())); });
    EXPECT_TRUE(written->unload());
    EXPECT_EQ(written->getData(), nullptr);
    written->removeReference();
  };
  write(other, 3, otherFolder + "pair.png");
  write(pixels, 2, folder + "pair.png");
  Image* otherImage = manager()->createImage("Other");
  EXPECT_TRUE(otherImage->load((otherFolder + "pair.png").c_str()));
  // A width of 3 can only come from the file in the other folder. A lookup by file name alone
  // could have returned the two-pixel file instead.
  EXPECT_EQ(otherImage->getWidth(), 3u);
  otherImage->removeReference();

  Image* missing = manager()->createImage("Missing");
  // A load that fails returns false, leaves the data null and logs the full path.
  EXPECT_FALSE(missing->load((folder + "missing.png").c_str()));
  EXPECT_EQ(missing->getData(), nullptr);
  missing->removeReference();
  EXPECT_TRUE(s_log->contains("OgreImage. Cannot open '" + folder + "missing.png'."));

  std::vector<Image*> images = {manager()->createImage("First"), manager()->createImage("Second")};
  for (Image* image : images) {
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_TRUE(image->load((folder + "pair.png").c_str()));
    ASSERT_NE(image->getData(), nullptr);
    EXPECT_EQ(image->getWidth(), 2u);
    EXPECT_EQ(image->getHeight(), 1u);
    // The format after loading is the decoder's, with or without alpha, so the step to the second
    // pixel is taken from it: 3 bytes for RGB, 4 for RGBA. At least 3 are needed to hold a colour.
    const size_t bytes = TextureData::getNumBytes(image->getFormat());
    ASSERT_GE(bytes, 3u);
    Ogre::ColourValue second;
    Ogre::PixelUtil::unpackColour(&second, OgreTextureData::getOgrePixelFormat(image->getFormat()),
                                  image->getData() + bytes);
    EXPECT_NEAR(second.g, 1.0f, 0.01f);
    EXPECT_NEAR(second.r, 0.0f, 0.01f);
  }
  EXPECT_FALSE(Ogre::ResourceGroupManager::getSingleton().resourceLocationExists(folder, "General"))
      << "decoding a file leaves the resource groups alone";
  EXPECT_TRUE(s_log->contains("Loaded image '" + folder + "pair.png' in "));
  EXPECT_TRUE(images[0]->unload());
  EXPECT_EQ(images[0]->getData(), nullptr);
  for (Image* image : images) image->removeReference();
}

TEST_F(OgreRenderBufferTest, LinkingABufferPushesEveryStereoValueToItsFrustum) {
  OgreRenderBuffer* buffer = window();
  stereo::StereoFrustum* frustum = s_camera->getStereoFrustum();
  ASSERT_NE(frustum, nullptr);
  onRenderThread([&] {
    // The camera's frustum and that of the window's first stereo viewport are one object, so
    // values read from it are those the eyes are drawn with.
    EXPECT_EQ(frustum,
              renderSystem()->getStereoWindow(buffer->getRenderWindow())->getStereoViewport(0)->getStereoFrustum());
    // Sets values behind the camera's back, so a push can be told from no push: linking the buffer
    // again must bring back the camera's 0.06 m and 1.0 although the camera itself never changed.
    frustum->setInterPupillaryDistance(0.09f, stereo::Unit::TYPE_METRES);
    frustum->setStereoLevel(0.25f);
  });
  const int references = buffer->getReferenceCount();
  s_camera->setRenderBuffer(buffer);
  waitForFrames();
  onRenderThread([&] {
    EXPECT_FLOAT_EQ(frustum->getInterPupillaryDistance(), 0.06f) << "pushed though unchanged";
    EXPECT_FLOAT_EQ(frustum->getStereoLevel(), 1.0f);
  });
  EXPECT_EQ(buffer->getReferenceCount(), references) << "the same buffer again keeps the camera's one reference";
  EXPECT_EQ(buffer->getCameraComponent(), s_camera);

  s_camera->setStereoLevel(0.5f);
  waitForFrames();
  onRenderThread([&] { EXPECT_FLOAT_EQ(frustum->getStereoLevel(), 0.5f); });
  // Full stereo level again; the parallax test computes its expected distance for it.
  s_camera->setStereoLevel(1.0f);
  waitForFrames();
  EXPECT_TRUE(s_camera->isStereoEnabled());
}

TEST_F(OgreRenderBufferTest, SwapEyesTogglesTheEyeBuffersOncePerChange) {
  window();
  struct Case {
    bool swap;
    int times;
    unsigned int leftPass;
  };
  // Starts from eyes not swapped. Setting true twice must end swapped, while a toggle on each call
  // would be back at BACK_LEFT. The third case undoes the swap and the last repeats the value, so
  // the test ends as it began.
  const Case cases[] = {{true, 2, BACK_RIGHT}, {true, 1, BACK_RIGHT}, {false, 1, BACK_LEFT}, {false, 2, BACK_LEFT}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.swap) + " x" + std::to_string(entry.times));
    for (int time = 0; time < entry.times; ++time) s_camera->setSwapEyes(entry.swap);
    waitForFrames();
    std::vector<EyeCapture::Pass> passes = captureEyes();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].buffer, entry.leftPass) << "the left eye's pass";
    // The two passes must go to opposite buffers, so the right eye's buffer follows from the left
    // one's.
    EXPECT_EQ(passes[1].buffer, entry.leftPass == BACK_LEFT ? BACK_RIGHT : BACK_LEFT);
  }
}

TEST_F(OgreRenderBufferTest, EachEyeSeesAnObjectInFrontOfTheScreenWithCrossedParallax) {
  window();
  std::vector<EyeCapture::Pass> passes = captureEyes();
  ASSERT_EQ(passes.size(), 2u);
  ASSERT_EQ(passes[0].buffer, BACK_LEFT);
  int leftCount = 0, rightCount = 0;
  const double left = centroidX(passes[0].pixels, WINDOW_WIDTH, COLOUR_GREEN, &leftCount);
  const double right = centroidX(passes[1].pixels, WINDOW_WIDTH, COLOUR_GREEN, &rightCount);
  ASSERT_GT(leftCount, 100);
  ASSERT_GT(rightCount, 100);
  EXPECT_GT(left, right) << "crossed: the left eye sees it to the right";

  // Eyes 0.06 m apart, 0.6 m from the screen; the square 0.1 m in front of it: on the screen the
  // eyes' images lie 0.06 * 0.1 / 0.5 m apart.
  const double pixelsPerMetre = 1920.0 / DISPLAY_WIDTH_IN_METRES;
  // 0.06 * 0.1 / 0.5 is 0.012 m, which at 3840 pixels a metre is about 46 pixels. The 2 pixels
  // allowed cover the rounding of the square's edges to whole pixels in both images.
  EXPECT_NEAR(left - right, 0.06 * 0.1 / 0.5 * pixelsPerMetre, 2.0);
  const Ogre::Vector3 centre(0.0f, 0.0f, 0.1f);
  // With the window centred on its display this is near column 102.5 for the left eye and 56.5 for
  // the right, 23 pixels either side of the middle. It checks each image alone, which the
  // difference above cannot do.
  EXPECT_NEAR(left, projectX(s_camera, true, centre), 1.5);
  EXPECT_NEAR(right, projectX(s_camera, false, centre), 1.5);

  // Swapped, the left buffer gets the right eye's image and the reverse.
  s_camera->setSwapEyes(true);
  waitForFrames();
  std::vector<EyeCapture::Pass> swapped = captureEyes();
  // The swap is undone before the assertions, since a failed ASSERT leaves the test at once and
  // later tests would find the eyes swapped.
  s_camera->setSwapEyes(false);
  waitForFrames();
  ASSERT_EQ(swapped.size(), 2u);
  for (const EyeCapture::Pass& pass : swapped) {
    const double x = centroidX(pass.pixels, WINDOW_WIDTH, COLOUR_GREEN);
    EXPECT_NEAR(x, pass.buffer == BACK_LEFT ? right : left, 1.0) << pass.buffer;
  }
}

TEST_F(OgreRenderBufferTest, TheTrackedHeadPoseReachesTheFrustumEveryFrame) {
  window();
  InputComponent6Dof* head =
      s_world->getInputManager()->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  ASSERT_NE(head, nullptr);
  auto* headObject = new WorldObject("HeadObject");
  headObject->addComponent(head);
  s_world->addWorldObject(headObject);
  // Taken after the world object holds the head component, so the one reference added next can
  // only be the camera's.
  const int references = head->getReferenceCount();
  s_camera->setHeadInputComponent(head);
  EXPECT_EQ(head->getReferenceCount(), references + 1) << "the camera's own";
  stereo::StereoFrustum* frustum = s_camera->getStereoFrustum();
  ASSERT_NE(frustum, nullptr);
  for (float x : {0.05f, -0.02f, 0.0f}) {
    SCOPED_TRACE(x);
    (*s_tracker)->setPose(tracker::TrackerTarget::TYPE_HEAD, translation(x, 0.01f, 0.6f));
    // The pose travels from the tracker source through the head component and the camera to the
    // frustum, so frames must pass before it is read.
    waitForFrames();
    Matrix4 pose;
    onRenderThread([&] { pose = frustum->getHeadPose(); });
    EXPECT_NEAR(pose[0][3], x, 1e-5f);
    EXPECT_NEAR(pose[1][3], 0.01f, 1e-5f);
    EXPECT_NEAR(pose[2][3], 0.6f, 1e-5f);
    onRenderThread([&] { EXPECT_TRUE(frustum->isHeadTrackingEnabled()); });
  }
  // The component is unlinked before the fixed pose is set, because a linked one would go on
  // supplying the tracked pose. Resetting is needed as the last tracked pose has y = 0.01, not the
  // 0 other tests expect.
  s_camera->setHeadInputComponent(nullptr);
  s_camera->setHeadPose(translation(0.0f, 0.0f, 0.6f));
  EXPECT_EQ(head->getReferenceCount(), references);
  s_world->removeWorldObject(headObject);
  headObject->removeReference();
  head->removeReference();
  waitForFrames();
}

TEST_F(OgreRenderBufferTest, AHeadPoseThatIsNotFiniteIsRefusedAndTheLastGoodOneStays) {
  window();
  stereo::StereoFrustum* frustum = s_camera->getStereoFrustum();
  ASSERT_NE(frustum, nullptr);
  // A capture of its own, so the entries counted below come from this test alone and not from the
  // whole suite.
  orvane::testing::LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Matrix4 rotated = translation(0.0f, 0.0f, 0.6f);
  // Puts the infinity in the rotation part while the translation is good, so a check of the
  // position alone would let this pose through.
  rotated[0][1] = -inf;
  for (const Matrix4& bad : {translation(nan, 0.0f, 0.6f), rotated, translation(0.0f, inf, 0.6f)}) {
    s_camera->setHeadPose(bad);
    waitForFrames();
    Matrix4 pose;
    onRenderThread([&] { pose = frustum->getHeadPose(); });
    // NaN is unequal even to itself, so a bad value that had reached the frustum could not pass
    // this comparison.
    EXPECT_EQ(pose, translation(0.0f, 0.0f, 0.6f)) << "the last good pose";
    EXPECT_EQ(captureEyes().size(), 2u) << "frames go on";
  }
  const std::string entry = "OgreRenderer: a head pose that is not finite is refused";
  const std::string text = log.text();
  const size_t first = text.find(entry);
  EXPECT_NE(first, std::string::npos) << text;
  // No good pose is set between the three bad ones, so they form one run and may leave only a
  // single entry.
  EXPECT_EQ(text.find(entry, first + 1), std::string::npos) << "one entry for the run of bad poses: " << text;
  s_camera->setHeadPose(translation(0.0f, 0.0f, 0.6f));
  waitForFrames();
}

/// Counts the buffer-frame calls it hears.
class CountingBufferListener : public BufferListener {
 public:
  // BufferListener
  void preRender(RenderBuffer* buffer) override { ++m_preRenders; }
  void postRender(RenderBuffer* buffer) override { ++m_postRenders; }
  // Plain integers are enough: they are raised on the render thread and read in a job on that same
  // thread.
  int m_preRenders = 0;
  int m_postRenders = 0;
};

/// Counts OGRE's frames.
class FrameCounter : public Ogre::FrameListener {
 public:
  // Ogre::FrameListener
  bool frameStarted(const Ogre::FrameEvent& event) override {
    ++m_frames;
    // Returning false here would tell OGRE to stop rendering.
    return true;
  }
  int m_frames = 0;
};

TEST_F(OgreRenderBufferTest, ABufferListenerHearsEachStereoFrameOnce) {
  OgreRenderBuffer* buffer = window();
  ASSERT_TRUE(s_camera->isStereoEnabled());
  orvane::testing::Ref<CountingBufferListener> listener(new CountingBufferListener);
  FrameCounter frames;
  // Counted on the render thread, from one frame's jobs to another's.
  onRenderThread([&] {
    // Listener and frame counter are attached in one job and detached in one job, so both see
    // exactly the same frames and their counts can be compared for equality.
    buffer->setBufferListener(listener.get());
    s_ogre->getRoot()->addFrameListener(&frames);
  });
  for (int frame = 0; frame < 4; ++frame) onRenderThread([] {});
  int pre = 0, post = 0, drawn = 0;
  onRenderThread([&] {
    s_ogre->getRoot()->removeFrameListener(&frames);
    buffer->setBufferListener(nullptr);
    // Read in the job that detaches the listeners, so no further frame can change one count before
    // the other is copied. The detaching also has to come before frames and listener go out of
    // scope.
    pre = listener->m_preRenders;
    post = listener->m_postRenders;
    drawn = frames.m_frames;
  });
  EXPECT_GE(drawn, 4);
  // A call for each eye would give twice the number of frames, 8 for 4.
  EXPECT_EQ(pre, drawn) << "one preRender a frame, not one an eye";
  EXPECT_EQ(post, drawn);
}

TEST_F(OgreRenderBufferTest, AnObjectInsideTheCamerasFarClipIsDrawn) {
  window();
  // Far behind the screen and behind everything else: it shows where the background did.
  const float farQuad[4][3] = {
      {-400.0f, -400.0f, -150.0f}, {400.0f, -400.0f, -150.0f}, {400.0f, 400.0f, -150.0f}, {-400.0f, 400.0f, -150.0f}};
  onRenderThread([&] { addQuad(s_ogre->getSceneManager(), "FarQuad", farQuad, Ogre::ColourValue::Green); });
  struct Case {
    float farClip;
    Colour seen;
  };
  // The nearer distance is tried again at the end: this shows that the clip can shrink as well as
  // grow, and leaves the camera with the 100 m it was created with.
  for (const Case& entry : {Case{100.0f, COLOUR_BLUE}, Case{1000.0f, COLOUR_GREEN}, Case{100.0f, COLOUR_BLUE}}) {
    SCOPED_TRACE(entry.farClip);
    s_camera->setFarClipDistance(entry.farClip);
    waitForFrames();
    for (const EyeCapture::Pass& pass : captureEyes())
      EXPECT_EQ(colourAt(pass.pixels, WINDOW_WIDTH, WINDOW_WIDTH - 5, WINDOW_HEIGHT / 2), entry.seen) << pass.buffer;
    float frustumFar = 0.0f;
    onRenderThread([&] { frustumFar = s_camera->getStereoFrustum()->getFarClipDistance(); });
    EXPECT_FLOAT_EQ(frustumFar, entry.farClip);
  }
  // The scene is shared, so the quad has to go; a later test that sets a larger far clip would
  // otherwise see green where it expects the background.
  onRenderThread([] {
    Ogre::SceneManager* scene = s_ogre->getSceneManager();
    scene->destroyManualObject("FarQuad");
  });
}

/// The window's rectangle in pixels of its display, as the X server has it.
struct PixelRectangle {
  // Measured from the top left corner of the root window, with y growing downwards.
  int left, top;
  unsigned width, height;
};

/// Where the left eye's frustum puts the screen points at the window's corners, in NDC.
std::vector<std::pair<double, double>> cornersInNdc(OgreCameraComponent* camera, const PixelRectangle& window,
                                                    std::function<void(std::function<void()>)> onRenderThread) {
  Matrix4 projection, view;
  // The fixture's function is protected, so this free function gets it handed in. Both matrices
  // are read in one job to have them from the same frame.
  onRenderThread([&] {
    projection = camera->getLeftEyeProjection();
    view = camera->getLeftEyeViewTranslation();
  });
  const Matrix4 clip = projection * view;
  // The display is 1920 pixels, DISPLAY_WIDTH_IN_METRES wide, its centre the origin of the screen plane.
  const double metresPerPixel = DISPLAY_WIDTH_IN_METRES / 1920.0;
  std::vector<std::pair<double, double>> corners;
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of the corner picks the right side and bit 1 the bottom, which gives the order top
    // left, top right, bottom left, bottom right. The expected values in the test follow the same
    // order.
    const double px = window.left + ((corner & 1) ? window.width : 0);
    const double py = window.top + ((corner & 2) ? window.height : 0);
    // Moves the origin to the display's centre and turns y upwards. A centred window of 160 x 120
    // begins at (880, 480), so its top left corner is at (-80 / 3840, 60 / 3840) m, about (-0.021,
    // 0.016). z is 0, the plane of the screen.
    const float p[4] = {static_cast<float>((px - 960.0) * metresPerPixel),
                        static_cast<float>((540.0 - py) * metresPerPixel), 0.0f, 1.0f};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) out[row] += clip[row][column] * p[column];
    corners.emplace_back(out[0] / out[3], out[1] / out[3]);
  }
  return corners;
}

TEST_F(OgreRenderBufferTest, AMovedOrResizedWindowKeepsTheScreenCornersAtTheFrustumsCorners) {
  OgreRenderBuffer* buffer = window();
  const unsigned long xWindow = buffer->getWindowHandle();
  ::Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto placeOf = [&]() {
    // The attributes give a position relative to the parent, which under a window manager may be a
    // frame. Translating the window's own origin to the root gives its place on the display; only
    // the size is taken from the attributes.
    XWindowAttributes attributes;
    XGetWindowAttributes(display, xWindow, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, xWindow, attributes.root, 0, 0, &x, &y, &child);
    return PixelRectangle{x, y, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height)};
  };
  // The starting place serves as the base of the offsets below, so the cases do not add up and the
  // last one returns the window to where it was.
  const PixelRectangle original = placeOf();
  struct Case {
    const char* name;
    int dx, dy;
    unsigned width, height;
  };
  const Case cases[] = {{"moved", 300, -200, WINDOW_WIDTH, WINDOW_HEIGHT},
                        {"resized", 300, -200, 200, 150},
                        {"back", 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // As a window manager or the user would: from outside the engine.
    XMoveResizeWindow(display, xWindow, original.left + entry.dx, original.top + entry.dy, entry.width, entry.height);
    // Waits until the X server has carried out the request. Without it the request could still lie
    // in the client's buffer while the frames go by.
    XSync(display, False);
    waitForFrames();
    const PixelRectangle placed = placeOf();
    // Makes sure that the server really placed the window as asked; otherwise the comparisons
    // below would say nothing about a move.
    ASSERT_EQ(placed.left, original.left + entry.dx);
    ASSERT_EQ(placed.width, entry.width);
    int left = 0, top = 0;
    unsigned width = 0, height = 0;
    onRenderThread(
        [&] { renderSystem()->getStereoWindow(buffer->getRenderWindow())->getRectangle(left, top, width, height); });
    EXPECT_EQ(left, placed.left);
    EXPECT_EQ(top, placed.top);
    EXPECT_EQ(width, placed.width);
    EXPECT_EQ(height, placed.height);
    const auto corners = cornersInNdc(s_camera, placed, [](std::function<void()> f) { onRenderThread(f); });
    // NDC has y upwards, so the top corners come first with y = 1. These values hold in all cases:
    // moved by 300 pixels, the left edge goes from -0.021 m to 0.057 m on the screen, yet must
    // still map to -1, which takes an off-axis frustum recomputed for the new place.
    const double expected[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_NEAR(corners[corner].first, expected[corner][0], 1e-3) << corner;
      EXPECT_NEAR(corners[corner].second, expected[corner][1], 1e-3) << corner;
    }
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
