// OgreRootFixture - OGRE root with the stereo plug-in over fake displays, OGRE's log captured; test thread.
#pragma once

#include <Ogre.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Render/Ogre/OgreWorkQueue.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "RenderSystemGL/RenderSystem_TQ_GL.h"

namespace orvane {
namespace testing {

/// Collects OGRE's log messages; OGRE's work-queue threads log too.
class OgreLogCapture : public Ogre::LogListener {
 public:
  void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                     const Ogre::String& logName, bool& skipThisMessage) override {
    // Lock: this capture's lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message);
  }
  bool contains(const std::string& message) const {
    // Lock: this capture's lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_messages;
};

/// Three displays side by side with different modes and refresh rates.
inline std::vector<common::DisplayInfo::Display> makeThreeDisplays() {
  std::vector<common::DisplayInfo::Display> displays;
  displays.push_back(FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080));
  displays.push_back(FakeDisplayProvider::makeDisplay(2, 1920, 0, 1280, 1024));
  displays.push_back(FakeDisplayProvider::makeDisplay(3, 3200, 0, 800, 600));
  const char* names[] = {"DVI-0", "HDMI-1", "VGA-2"};
  const unsigned rates[] = {60, 75, 50};
  for (size_t index = 0; index < displays.size(); ++index) {
    displays[index].name = names[index];
    displays[index].refreshRate = rates[index];
    displays[index].widthInMetres = 0.5f;
    displays[index].heightInMetres = 0.3f;
  }
  return displays;
}

/// OGRE's log (console off) before the root, the root with only the stereo plug-in, loaded by its
/// absolute path. Every OGRE object a test makes through the root goes with the root.
class OgreRootFixture : public ::testing::Test {
 protected:
  explicit OgreRootFixture(std::vector<common::DisplayInfo::Display> displays = makeThreeDisplays())
      : m_displays(std::move(displays)) {}

  void SetUp() override {
    keepSoftwareRasterizerLoaded();
    m_logFileName = ::testing::TempDir() + "RenderSystemTQGL-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    m_logManager.reset(new Ogre::LogManager());
    m_logManager->createLog(m_logFileName, true, false, false);
    m_logManager->getDefaultLog()->addListener(&m_log);
    m_root.reset(new Ogre::Root("", "", ""));
    m_root->setWorkQueue(new engine::OgreWorkQueue);
    m_root->loadPlugin(RENDERSYSTEM_TQ_GL_PATH);
    m_renderSystem = dynamic_cast<Ogre::RenderSystem_TQ_GL*>(m_root->getRenderSystemByName("TQ GL RenderSystem"));
    ASSERT_NE(m_renderSystem, nullptr);
  }

  void TearDown() override {
    m_root.reset();
    m_logManager->getDefaultLog()->removeListener(&m_log);
    m_logManager.reset();
    std::remove(m_logFileName.c_str());
  }

  /// Mesa unloads its driver when the X connection closes, and the leak checker then cannot name
  /// the driver's one-time allocations to leave them out.
  static void keepSoftwareRasterizerLoaded() {
    static void* driver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    (void)driver;
  }

  /// Makes the render system current and opens a window of the given size.
  Ogre::RenderWindow* createWindow(const std::string& name = "window", unsigned width = 160, unsigned height = 120) {
    if (!m_root->isInitialised()) {
      m_root->setRenderSystem(m_renderSystem);
      m_root->initialise(false);
    }
    return m_root->createRenderWindow(name, width, height, false);
  }

  std::vector<common::DisplayInfo::Display> m_displays;
  FakeDisplayProvider m_displayProvider{m_displays};
  OgreLogCapture m_log;
  std::string m_logFileName;
  std::unique_ptr<Ogre::LogManager> m_logManager;
  std::unique_ptr<Ogre::Root> m_root;
  Ogre::RenderSystem_TQ_GL* m_renderSystem = nullptr;
};

}  // namespace testing
}  // namespace orvane
