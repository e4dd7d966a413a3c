// CollisionManager - manager of the collision components and their dynamics systems; lifecycle on the world manager's
// thread.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

/// So far the world's lifecycle calls only; shapes, dynamics systems and picking come with the
/// collision subsystem.
class CollisionManager : public ComponentManager {
 public:
  CollisionManager() = default;
  ~CollisionManager() override;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;

  /// Once per frame on the render thread, after the drawing; seconds of the renderer's timer.
  void newFrame(double time, double delta);
};

}  // namespace engine
}  // namespace orvane
