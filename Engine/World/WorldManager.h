// WorldManager - owns one world and registers the components of its objects with their managers.
#pragma once

namespace orvane {
namespace engine {

class Component;

class WorldManager {
 public:
  WorldManager() = default;
  WorldManager(const WorldManager&) = delete;
  WorldManager& operator=(const WorldManager&) = delete;
  ~WorldManager();

 private:
  friend class Component;
  friend class WorldObject;

  /// Makes a managed component and its sub-components live and hands them to their managers.
  void addComponent(Component* component);
  /// The reverse of addComponent.
  void removeComponent(Component* component);
};

}  // namespace engine
}  // namespace orvane
