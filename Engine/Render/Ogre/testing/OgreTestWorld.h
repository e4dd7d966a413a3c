// OgreTestWorld - test fixture: a threaded world on the OGRE back end with a private log directory; test thread.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/testing/ScopedEnvironment.h"

namespace orvane {
namespace testing {

/// Starts OGRE on a render thread of its own (once per test binary is the rule: a start costs time);
/// "ogre.log" goes to a fresh folder that is removed again with the fixture. Needs an X display.
class OgreTestWorld {
 public:
  explicit OgreTestWorld(const std::string& name)
      : m_stateHome(makeStateHome(name)), m_environment("XDG_STATE_HOME", m_stateHome.c_str()) {
    GLLibraryPin::keepLoaded();
    m_world = new engine::WorldManager(name.c_str(), engine::Renderer::RENDER_IMPL_OGRE, false,
                                       engine::AudioManager::IMPLEMENTATION_NONE);
    m_ogre = dynamic_cast<engine::OgreRenderer*>(m_world->getRenderManager()->getRenderer()->getRendererImpl());
  }
  ~OgreTestWorld() {
    delete m_world;
    std::filesystem::remove_all(m_stateHome);
  }
  OgreTestWorld(const OgreTestWorld&) = delete;
  OgreTestWorld& operator=(const OgreTestWorld&) = delete;

  engine::WorldManager* world() const { return m_world; }
  engine::OgreRenderer* ogre() const { return m_ogre; }
  const std::string& stateHome() const { return m_stateHome; }

 private:
  static std::string makeStateHome(const std::string& name) {
    const std::string path = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(path);
    return path;
  }

  std::string m_stateHome;
  ScopedEnvironment m_environment;
  engine::WorldManager* m_world = nullptr;
  engine::OgreRenderer* m_ogre = nullptr;
};

}  // namespace testing
}  // namespace orvane
