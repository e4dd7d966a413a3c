// ComponentManager: the running flag through the virtual operations, and deletion through the base.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/World/ComponentManager.h"
#include "Engine/World/WorldManager.h"

using orvane::engine::ComponentManager;
using orvane::engine::WorldManager;

namespace {

// Checks the ComponentManager base through a subclass that logs each setRunning() call and then
// forwards it to the base. initialize() and shutdown() have to reach that override, and the base's
// running state is read back after each. A second test deletes the subclass through a base
// pointer.
class RunningRecorder : public ComponentManager {
 public:
  explicit RunningRecorder(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~RunningRecorder() override {
    if (m_destroyed) *m_destroyed = true;
  }
  std::vector<bool> runningCalls;

  // ComponentManager
  void setRunning(bool running) override {
    runningCalls.push_back(running);
    ComponentManager::setRunning(running);
  }

 private:
  bool* m_destroyed;
};

}  // namespace

TEST(ComponentManager, InitializeAndShutdownGoThroughSetRunning) {
  WorldManager worldManager("ComponentManagerTest", orvane::engine::Renderer::RENDER_IMPL_NULL, false,
                            orvane::engine::AudioManager::IMPLEMENTATION_NONE);
  RunningRecorder manager;
  EXPECT_FALSE(manager.isRunning());
  EXPECT_EQ(manager.getWorldManager(), nullptr);
  manager.initialize(&worldManager);
  EXPECT_TRUE(manager.isRunning());
  EXPECT_EQ(manager.getWorldManager(), &worldManager);
  manager.shutdown();
  EXPECT_FALSE(manager.isRunning());
  // One call per step, in order; a base that changed its state without the virtual call would
  // leave this list empty.
  EXPECT_EQ(manager.runningCalls, (std::vector<bool>{true, false}));
}

TEST(ComponentManager, DeletingThroughTheBaseRunsTheSubclassDestructor) {
  bool destroyed = false;
  // The static type must be the base: without a virtual destructor the delete below would be
  // undefined behaviour.
  ComponentManager* manager = new RunningRecorder(&destroyed);
  delete manager;
  EXPECT_TRUE(destroyed);
}
