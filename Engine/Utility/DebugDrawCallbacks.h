// DebugDrawCallbacks - redraws a physics debug drawer before every frame; the render thread.
#pragma once

#include "Engine/Render/RenderCallbacks.h"

namespace orvane {
namespace engine {

class DebugDrawer;

/// Owns its drawer: the drawer goes with the callbacks.
class DebugDrawCallbacks : public RenderCallbacks {
 public:
  /// drawer may be null: the default dynamics system is then drawn through whatever drawer it has.
  explicit DebugDrawCallbacks(DebugDrawer* drawer);
  DebugDrawCallbacks(const DebugDrawCallbacks&) = delete;
  DebugDrawCallbacks& operator=(const DebugDrawCallbacks&) = delete;
  ~DebugDrawCallbacks() override;

  // RenderCallbacks
  /// Clears the drawer, then has the default world's default dynamics system draw itself.
  void preRender(double time, double delta) override;

  DebugDrawer* getDrawer() const { return m_drawer; }

 private:
  DebugDrawer* m_drawer;
};

}  // namespace engine
}  // namespace orvane
