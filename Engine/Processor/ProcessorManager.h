// ProcessorManager - manager of the processor components; lifecycle on the world manager's thread, iterations on the
// processor thread or the explicit frame's caller.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

/// So far the world's lifecycle and frame calls only; the processors, their arming conditions and
/// the processor thread come with the processor subsystem. In explicit mode no processor runs.
class ProcessorManager : public ComponentManager {
 public:
  explicit ProcessorManager(bool explicitMode);
  ~ProcessorManager() override;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;

  bool isExplicitMode() const { return m_explicitMode; }

 private:
  friend class WorldManager;
  friend class Renderer;

  /// Arms the processors waiting for event.
  void postEvent(long event);
  /// Runs the processors whose arming conditions fired; time and frame time in seconds.
  void processOneIteration(double time, double frameTime);
  /// Once per frame from the render thread while running: arms the processors waiting for frames.
  void triggerNewFrame();

  bool m_explicitMode;
};

}  // namespace engine
}  // namespace orvane
