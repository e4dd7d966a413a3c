// AnimationManager - manager of the animation components; lifecycle on the world manager's thread.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

/// So far the world's lifecycle calls only; clips, tracks and the per-frame update come with the
/// animation subsystem.
class AnimationManager : public ComponentManager {
 public:
  AnimationManager() = default;
  ~AnimationManager() override;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;

  /// Once per frame on the render thread, after the event delivery; seconds of the renderer's timer.
  void update(double time, double delta);
};

}  // namespace engine
}  // namespace orvane
