// DebugDrawer - base of the physics debug drawers, which draw a dynamics system's world with render shapes; the
// render thread.
#include "Engine/Utility/DebugDrawer.h"

#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/Bullet/BulletDebugDrawer.h"
#include "Engine/Utility/DebugDrawCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

DebugDrawer::DebugDrawer(Renderer* renderer, DynamicsSystem* dynamicsSystem)
    : m_renderer(renderer), m_dynamicsSystem(dynamicsSystem) {}

DebugDrawer::~DebugDrawer() = default;

void DebugDrawer::clear() {}

void DebugDrawer::drawSystem(DynamicsSystem& system) { system.debugDraw(); }

DebugDrawer* DebugDrawer::getDefaultDebugDrawer() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  RenderManager* renderManager = world ? world->getRenderManager() : nullptr;
  auto* system = dynamic_cast<BulletDynamicsSystem*>(collision ? collision->getDefaultDynamicsSystem() : nullptr);
  if (!system) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Need a BulletDynamicsSystem.\n");
    return nullptr;
  }
  if (!renderManager) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "DebugDrawer::getDefaultDebugDrawer: no render manager draws the debug lines.\n");
    return nullptr;
  }
  auto* drawer = new BulletDebugDrawer(renderManager->getRenderer(), system);
  auto* callbacks = new DebugDrawCallbacks(drawer);
  renderManager->addRenderCallbacks(callbacks);
  // The render manager keeps the callbacks, and they keep the drawer.
  callbacks->removeReference();
  return drawer;
}

}  // namespace engine
}  // namespace orvane
