// ComponentManager - base of the managers that apply component changes on the thread owning their back end.
#pragma once

#include "OVCommon/AtomicBool.h"

namespace orvane {
namespace engine {

class Component;
class ComponentElement;
class WorldManager;

/// Not reference counted: the world manager owns its managers. The base operations only keep the
/// running flag and the world manager; the notification operations do nothing.
class ComponentManager {
 public:
  ComponentManager() = default;
  ComponentManager(const ComponentManager&) = delete;
  ComponentManager& operator=(const ComponentManager&) = delete;
  /// Virtual, so that deleting a manager through this base is defined.
  virtual ~ComponentManager();

  virtual void setRunning(bool running);
  /// Stores the world manager, then setRunning(true).
  virtual void initialize(WorldManager* worldManager);
  /// setRunning(false).
  virtual void shutdown();
  virtual void addComponent(Component* component);
  virtual void removeComponent(Component* component);
  /// Called by a live component when its first pending change is recorded, on the changing
  /// thread and usually under the component's update lock: apply with updateImmediately on the
  /// manager's own thread, otherwise defer a call of Component::update.
  virtual void updateComponent(Component* component);
  /// The same for a live component element (ComponentElement::update / updateImmediately).
  virtual void updateComponentElement(ComponentElement& element);

  bool isRunning() const { return m_running; }
  WorldManager* getWorldManager() const { return m_worldManager; }

 private:
  WorldManager* m_worldManager = nullptr;
  common::AtomicBool m_running;
};

}  // namespace engine
}  // namespace orvane
