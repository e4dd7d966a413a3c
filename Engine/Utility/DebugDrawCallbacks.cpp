// DebugDrawCallbacks - redraws a physics debug drawer before every frame; the render thread.
#include "Engine/Utility/DebugDrawCallbacks.h"

#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Utility/DebugDrawer.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

DebugDrawCallbacks::DebugDrawCallbacks(DebugDrawer* drawer) : m_drawer(drawer) {}

DebugDrawCallbacks::~DebugDrawCallbacks() { delete m_drawer; }

void DebugDrawCallbacks::preRender(double /*time*/, double /*delta*/) {
  if (m_drawer) m_drawer->clear();
  WorldManager* world = WorldManager::getDefaultWorldManager();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  DynamicsSystem* system = collision ? collision->getDefaultDynamicsSystem() : nullptr;
  if (!system) return;
  if (m_drawer)
    m_drawer->drawSystem(*system);
  else
    system->debugDraw();
}

}  // namespace engine
}  // namespace orvane
