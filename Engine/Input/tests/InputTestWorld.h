// InputTestWorld - an explicit-mode world over a tracker whose poses and buttons a test sets; test thread.
#pragma once

#include <memory>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Vector3.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

namespace orvane {
namespace engine {
namespace testing {

/// Installs the manual source as the default tracker configuration before the world exists (its
/// input manager builds the tracker in initialize) and takes it away again afterwards.
class InputTestWorld {
 public:
  explicit InputTestWorld(tracker::TrackerConfiguration configuration = tracker::TrackerConfiguration(),
                          const char* name = "Input")
      : source(std::make_shared<tracker::ManualTrackerSource>()) {
    configuration.source = source;
    tracker::TrackerConfiguration::setDefault(configuration);
    world = std::make_unique<WorldManager>(name, Renderer::RENDER_IMPL_NULL, false, AudioManager::IMPLEMENTATION_NONE);
  }
  ~InputTestWorld() {
    world.reset();
    tracker::TrackerConfiguration::clearDefault();
  }

  InputManager* input() const { return world->getInputManager(); }

  std::shared_ptr<tracker::ManualTrackerSource> source;
  std::unique_ptr<WorldManager> world;
};

inline common::Matrix4 translation(float x, float y, float z) {
  common::Matrix4 matrix;
  matrix.setTrans(common::Vector3(x, y, z));
  return matrix;
}

/// A world object of its own carrying component, live in world; one reference for the caller.
inline WorldObject* attach(WorldManager* world, Component* component, const char* name = "Tracked") {
  auto* object = new WorldObject(name);
  object->addComponent(component);
  world->addWorldObject(object);
  return object;
}

/// The front pose, read as any thread reads it.
inline common::Matrix4 poseOf(const InputComponent6Dof* component) {
  common::Matrix4 pose = common::Matrix4::ZERO;
  component->getPose(pose);
  return pose;
}

}  // namespace testing
}  // namespace engine
}  // namespace orvane
