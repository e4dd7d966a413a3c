// DebugDrawer - base of the physics debug drawers, which draw a dynamics system's world with render shapes; the
// render thread.
#pragma once

namespace orvane {
namespace engine {

class DynamicsSystem;
class Renderer;

/// A back end's drawer receives its physics library's drawing calls and turns them into render
/// shapes in the default world. Neither the renderer nor the system is owned.
class DebugDrawer {
 public:
  DebugDrawer(Renderer* renderer, DynamicsSystem* dynamicsSystem);
  DebugDrawer(const DebugDrawer&) = delete;
  DebugDrawer& operator=(const DebugDrawer&) = delete;
  virtual ~DebugDrawer();

  /// Throws away what was drawn; nothing in this class.
  virtual void clear();
  /// Has system draw itself (DynamicsSystem::debugDraw) through this drawer. A back end that is
  /// called under its physics world's lock shows the shapes only once that lock is released.
  virtual void drawSystem(DynamicsSystem& system);

  Renderer* getRenderer() const { return m_renderer; }
  DynamicsSystem* getDynamicsSystem() const { return m_dynamicsSystem; }

  /// A new drawer on the default world's default dynamics system, redrawn before every frame by
  /// DebugDrawCallbacks that the render manager keeps (and that own the drawer). Each call makes a
  /// new pair. Null, logged, without a Bullet default dynamics system or a render manager.
  static DebugDrawer* getDefaultDebugDrawer();

 private:
  Renderer* m_renderer;
  DynamicsSystem* m_dynamicsSystem;
};

}  // namespace engine
}  // namespace orvane
