// WorldManager - component registration.
#include "Engine/World/WorldManager.h"

#include <mutex>

#include "Engine/World/Component.h"
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

WorldManager::~WorldManager() = default;

void WorldManager::addComponent(Component* component) {
  if (ComponentManager* manager = component->getManager()) {
    {
      // Lock: the component's update lock, as for any flag.
      std::lock_guard<std::mutex> updateLock(component->getUpdateLock());
      component->setUpdateFlag(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
    }
    component->setLive(true);
    manager->addComponent(component);
  }
  for (unsigned i = 0; i < component->getNumSubComponents(); ++i) {
    Component* subComponent = component->getSubComponent(i);
    subComponent->setWorldObject(component->getWorldObject());
    addComponent(subComponent);
  }
}

void WorldManager::removeComponent(Component* component) {
  if (ComponentManager* manager = component->getManager()) {
    component->setLive(false);
    manager->removeComponent(component);
  }
  for (unsigned i = 0; i < component->getNumSubComponents(); ++i) removeComponent(component->getSubComponent(i));
}

}  // namespace engine
}  // namespace orvane
