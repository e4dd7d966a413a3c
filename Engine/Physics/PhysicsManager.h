// PhysicsManager - manager of the physics components; lifecycle on the world manager's thread, iterations on the
// physics thread or the explicit frame's caller.
#pragma once

#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

class CollisionManager;

/// So far the world's lifecycle and frame calls only; the physics thread and the stepping of the
/// dynamics systems come with the physics subsystem.
class PhysicsManager : public ComponentManager {
 public:
  /// The collision manager is not owned.
  explicit PhysicsManager(CollisionManager* collisionManager);
  ~PhysicsManager() override;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;

  /// One step of every dynamics system.
  void processOneIteration(float seconds);

  CollisionManager* getCollisionManager() const { return m_collisionManager; }

 private:
  CollisionManager* m_collisionManager;
};

}  // namespace engine
}  // namespace orvane
