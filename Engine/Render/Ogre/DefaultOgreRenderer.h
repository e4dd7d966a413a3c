// DefaultOgreRenderer - the OGRE back end of the default world manager's renderer; any thread.
#pragma once

#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

/// Null when there is no default world, no renderer or a back end other than OGRE's.
class DefaultOgreRenderer {
 public:
  static OgreRenderer* get() {
    WorldManager* world = WorldManager::getDefaultWorldManager();
    RenderManager* manager = world ? world->getRenderManager() : nullptr;
    Renderer* renderer = manager ? manager->getRenderer() : nullptr;
    return renderer ? dynamic_cast<OgreRenderer*>(renderer->getRendererImpl()) : nullptr;
  }
  static Ogre::SceneManager* getSceneManager() {
    OgreRenderer* renderer = get();
    return renderer ? renderer->getSceneManager() : nullptr;
  }
};

}  // namespace engine
}  // namespace orvane
