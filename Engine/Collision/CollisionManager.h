// CollisionManager - manager of the collision components and owner of the dynamics systems by name; components made on
// any thread, frames on the render thread, lifecycle on the world manager's thread.
#pragma once

#include <string>

#include "Common/Memory/Map.h"
#include "Engine/Collision/CollisionShape.h"
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

class CollisionComponent;
class DynamicsSystem;

/// The map holds one reference on each system and is guarded by its own lock, which comes first
/// in the collision lock order; the physics thread holds it for a whole iteration.
class CollisionManager : public ComponentManager {
 public:
  CollisionManager();
  ~CollisionManager() override;

  // ComponentManager
  // Lock: map lock.
  void setRunning(bool running) override;
  void initialize(WorldManager* worldManager) override;
  // Lock: map lock.
  void shutdown() override;
  /// Pushes the world transform into the component's collidable and adds it to its system.
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;

  /// A component whose collidable lives on system, without a shape; one reference for the caller.
  CollisionComponent* createComponent(const char* name, DynamicsSystem& system);
  void deleteComponent(CollisionComponent* component);
  /// system's own shape of type, or null.
  CollisionShape* createCollisionShape(DynamicsSystem* system, CollisionShape::Type type);
  /// The system of that name, created on first use for the Bullet system's name; null, with a
  /// warning, for any other unknown name.
  // Lock: map lock.
  DynamicsSystem* getDynamicsSystem(const char* name);
  /// The Bullet system, created on first use while running; null when none is set and the
  /// manager does not run.
  DynamicsSystem* getDefaultDynamicsSystem();
  /// No reference is taken.
  void setDefaultDynamicsSystem(DynamicsSystem* system) { m_defaultDynamicsSystem = system; }

  /// Once per frame on the render thread, after the drawing; seconds of the renderer's timer.
  // Lock: map lock.
  void newFrame(double time, double delta);

 protected:
  friend class PhysicsManager;

  common::Map<std::string, DynamicsSystem*>& getDynamicsSystems() { return m_dynamicsSystems; }

 private:
  /// A new system for a name this manager knows how to build, or null; one reference.
  static DynamicsSystem* createNamedSystem(const char* name);

  common::Map<std::string, DynamicsSystem*> m_dynamicsSystems;
  DynamicsSystem* m_defaultDynamicsSystem = nullptr;
};

}  // namespace engine
}  // namespace orvane
