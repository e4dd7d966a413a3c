// ApplicationTesting - test fixture of the application skeleton: a scratch folder beside Media/, a fake display, a
// tracker with its head in front of the screen and an application that records its hooks; test thread.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Event/Event.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/Ogre/testing/PixelWindow.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/DefaultApplication.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/ScopedEnvironment.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

namespace orvane {
namespace testing {

/// Metres: the fake display's height, so the screen object stands at (0, h, h) with h = 0.15.
constexpr float DISPLAY_HEIGHT = 0.3f;
/// Metres in front of the display's centre: where the tracked head is held.
constexpr float VIEWER_DISTANCE = 0.5f;

/// Records the set-up hooks in the order they run (render thread; read after initialize returned).
class RecordingApplication : public engine::DefaultApplication {
 public:
  std::vector<std::string> hooks;
  int resets = 0;

  using DefaultApplication::orientObject;
  using DefaultApplication::traverseGraphToSetLightVisualization;

 protected:
  // DefaultApplication
  void setupAdditional() override {
    record("setupAdditional", [this] { DefaultApplication::setupAdditional(); });
  }
  void setupAdditionalResources() override {
    record("setupAdditionalResources", [this] { DefaultApplication::setupAdditionalResources(); });
  }
  void setupAudio() override {
    record("setupAudio", [this] { DefaultApplication::setupAudio(); });
  }
  void setupLighting() override {
    record("setupLighting", [this] { DefaultApplication::setupLighting(); });
  }
  void setupRenderComponents() override {
    record("setupRenderComponents", [this] { DefaultApplication::setupRenderComponents(); });
  }
  void setupProcessors() override {
    record("setupProcessors", [this] { DefaultApplication::setupProcessors(); });
  }
  void setupInputComponents() override {
    record("setupInputComponents", [this] { DefaultApplication::setupInputComponents(); });
  }
  void setupUI() override {
    record("setupUI", [this] { DefaultApplication::setupUI(); });
  }
  void setupTools() override {
    record("setupTools", [this] { DefaultApplication::setupTools(); });
  }
  void setupSkyBox() override {
    record("setupSkyBox", [this] { DefaultApplication::setupSkyBox(); });
  }
  void setupTerrain() override {
    record("setupTerrain", [this] { DefaultApplication::setupTerrain(); });
  }
  void enableHeadTracking() override {
    record("enableHeadTracking", [this] { DefaultApplication::enableHeadTracking(); });
  }
  void reset() override { ++resets; }

 private:
  void record(const char* hook, const std::function<void()>& base) {
    hooks.push_back(hook);
    base();
  }
};

/// What an application binary's fixture varies.
struct ApplicationSettings {
  bool withHead = true;
  bool withDisplay = true;
  /// The value of $TQ_NO_HEADPHONES, or null for unset.
  const char* noHeadphones = nullptr;
};

/// One per test binary (SetUpTestSuite): the process works in a fresh folder holding a link to Media/
/// (DefaultApplication.log and SceneTransforms.txt are written there), OGRE's log and the display settings
/// go to a private state folder, OpenAL Soft plays to its null driver, the display is a fake 1920 × 1080
/// one of DISPLAY_HEIGHT, and the tracker's head is held VIEWER_DISTANCE in front of it. Needs an X display.
class ApplicationEnvironment {
 public:
  ApplicationEnvironment(const std::string& name, const ApplicationSettings& settings)
      : m_folder(makeFolder(name)),
        m_stateHome("XDG_STATE_HOME", (m_folder + "/state").c_str()),
        m_displayConfig("ORVANE_DISPLAY_CONFIG", nullptr),
        m_openAl("ALSOFT_DRIVERS", "null"),
        m_noHeadphones("TQ_NO_HEADPHONES", settings.noHeadphones),
        m_trackerScript("ORVANE_TRACKER_SCRIPT", nullptr),
        m_displays(settings.withDisplay ? std::vector<common::DisplayInfo::Display>{makeDisplay()}
                                        : std::vector<common::DisplayInfo::Display>{}),
        m_source(std::make_shared<tracker::ManualTrackerSource>()) {
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::create_symlink(ORVANE_MEDIA_DIR, m_folder + "/Media");
    std::filesystem::current_path(m_folder);
    common::Matrix4 head = common::Matrix4::IDENTITY;
    head.setTrans(common::Vector3(0.0f, 0.0f, VIEWER_DISTANCE));
    m_source->setPose(tracker::TrackerTarget::TYPE_HEAD, head);
    tracker::TrackerConfiguration configuration;
    configuration.source = m_source;
    configuration.hasHead = settings.withHead;
    tracker::TrackerConfiguration::setDefault(configuration);
    GLLibraryPin::keepLoaded();
  }
  ~ApplicationEnvironment() {
    tracker::TrackerConfiguration::clearDefault();
    std::filesystem::current_path(m_previousFolder);
    std::filesystem::remove_all(m_folder);
  }
  ApplicationEnvironment(const ApplicationEnvironment&) = delete;
  ApplicationEnvironment& operator=(const ApplicationEnvironment&) = delete;

  const std::string& folder() const { return m_folder; }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  static std::string makeFolder(const std::string& name) {
    const std::string path = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }
  static common::DisplayInfo::Display makeDisplay() {
    common::DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
    display.widthInMetres = DISPLAY_HEIGHT * 16.0f / 9.0f;
    display.heightInMetres = DISPLAY_HEIGHT;
    return display;
  }

  std::string m_folder;
  std::filesystem::path m_previousFolder;
  ScopedEnvironment m_stateHome;
  ScopedEnvironment m_displayConfig;
  ScopedEnvironment m_openAl;
  ScopedEnvironment m_noHeadphones;
  ScopedEnvironment m_trackerScript;
  FakeDisplayProvider m_displays;
  std::shared_ptr<tracker::ManualTrackerSource> m_source;
};

/// The fixture of an application binary: one environment and one application of type App for the whole suite,
/// initialised at 60 Hz by startApplication (from SetUpTestSuite). A test that releases the application sets
/// s_application to null; the tests after it are skipped.
template <class App = RecordingApplication>
class SharedApplicationTest : public ::testing::Test {
 protected:
  static void startApplication(const std::string& name, const ApplicationSettings& settings) {
    s_environment = new ApplicationEnvironment(name, settings);
    s_application = new App;
    s_application->initialize(60.0f);
  }
  static void TearDownTestSuite() {
    if (s_application) s_application->removeReference();
    s_application = nullptr;
    delete s_environment;
    s_environment = nullptr;
  }
  void SetUp() override {
    if (!s_application) GTEST_SKIP() << "the application was released by an earlier test";
  }

  static App& app() { return *s_application; }

  static inline ApplicationEnvironment* s_environment = nullptr;
  static inline App* s_application = nullptr;
};

/// The application's renderer.
inline engine::Renderer* rendererOf(engine::DefaultApplication& application) {
  return application.getWorldManager()->getRenderManager()->getRenderer();
}

/// Test thread: the application's window as last drawn (read on the render thread before a frame draws).
inline Pixels readApplicationWindow(engine::DefaultApplication& application) {
  engine::Renderer* renderer = rendererOf(application);
  runOnRenderThread(renderer, [] {});
  Pixels pixels(0, 0, {});
  runOnRenderThread(renderer, [&] {
    auto* buffer = dynamic_cast<engine::OgreRenderBuffer*>(application.getRenderBuffer());
    if (buffer && buffer->getRenderWindow())
      pixels = readPixels(buffer->getRenderWindow(), Ogre::RenderTarget::FB_BACK);
  });
  return pixels;
}

/// Test thread: queues the event for the next frame's delivery (events are delivered in posting order).
inline void post(engine::DefaultApplication& application, engine::Event* event) {
  application.getWorldManager()->getEventDispatcher()->postEvent(event);
  event->removeReference();
}

/// Test thread: waits until a frame has delivered everything posted before.
inline void settle(engine::DefaultApplication& application) {
  // Posted after this frame's delivery, events wait for the next: the second job runs after it.
  runOnRenderThread(rendererOf(application), [] {});
  runOnRenderThread(rendererOf(application), [] {});
}

inline void deliver(engine::DefaultApplication& application, engine::Event* event) {
  post(application, event);
  settle(application);
}

inline void pressKey(engine::DefaultApplication& application, unsigned int key) {
  deliver(application, new engine::KeyboardEvent(engine::Event::TYPE_KEY_PRESSED, key));
}
inline void releaseKey(engine::DefaultApplication& application, unsigned int key) {
  deliver(application, new engine::KeyboardEvent(engine::Event::TYPE_KEY_RELEASED, key));
}

}  // namespace testing
}  // namespace orvane
