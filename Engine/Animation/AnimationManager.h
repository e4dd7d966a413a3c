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
};

}  // namespace engine
}  // namespace orvane
