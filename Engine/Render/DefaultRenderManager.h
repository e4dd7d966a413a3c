// DefaultRenderManager - the render manager that new render elements belong to; any thread.
#pragma once

#include <stdexcept>

#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

/// The render manager of the default world manager. Render elements are made only while a world
/// exists; without one this throws std::logic_error rather than bind an element to nothing.
class DefaultRenderManager {
 public:
  static RenderManager& get() {
    WorldManager* world = WorldManager::getDefaultWorldManager();
    RenderManager* manager = world ? world->getRenderManager() : nullptr;
    if (!manager) throw std::logic_error("Render elements need a default world manager with a render manager.");
    return *manager;
  }
};

}  // namespace engine
}  // namespace orvane
