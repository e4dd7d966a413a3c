// InputManager - manager of the input components; lifecycle on the world manager's thread, update on the render thread.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

/// So far the world's lifecycle and frame calls only; devices, the tracker, the stylus and window
/// messages come with the input subsystem.
class InputManager : public ComponentManager {
 public:
  explicit InputManager(bool explicitMode);
  ~InputManager() override;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;

  /// Captures every device once per frame.
  void update();

  bool isExplicitMode() const { return m_explicitMode; }

 private:
  bool m_explicitMode;
};

}  // namespace engine
}  // namespace orvane
