// Component - what a world object carries; changes are flagged on any thread and applied by its manager.
#pragma once

#include <atomic>
#include <bitset>
#include <mutex>
#include <string>
#include <thread>

#include "Common/Memory/List.h"
#include "Engine/World/ComponentListener.h"
#include "Engine/World/RegisterTypeUtil.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class ComponentManager;
class WorldManager;
class WorldObject;

/// A subclass setter takes the update lock, stores its value and raises its update flag while
/// holding it; update() takes the same lock first, so it never clears a flag whose change it has
/// not applied. Lock order: update lock, then the component's own lock.
class Component : public common::ReferenceObject {
 public:
  enum Type {
    TYPE_NONE = -1,
    TYPE_ANIMATION = 0,
    TYPE_AUDIO_SOURCE = 1,
    TYPE_AUDIO_LISTENER = 2,
    TYPE_AUDIO_ENVIRONMENT = 3,
    TYPE_AUDIO_OCCLUSION = 4,
    TYPE_INPUT = 5,
    TYPE_PROCESSOR = 6,
    TYPE_BACKGROUND = 7,
    TYPE_CAMERA = 8,
    TYPE_CLIP_PLANES = 9,
    TYPE_LIGHT = 10,
    TYPE_RENDER = 11,
    TYPE_COLLISION = 12,
    TYPE_PHYSICS = 13,
    NUM_TYPES
  };

  enum NotificationType {
    NOTIFICATION_TYPE_NONE = -1,
    NOTIFICATION_TYPE_ADDED = 0,
    NOTIFICATION_TYPE_UPDATED = 1,
    NOTIFICATION_TYPE_REMOVED = 2,
    NUM_NOTIFICATION_TYPES
  };

  /// Bits 0 to 29 belong to the subclasses.
  enum UpdateFlag {
    UPDATE_FLAG_NONE = -1,
    UPDATE_FLAG_WORLD_TRANSFORM_CHANGED = 30,
    UPDATE_FLAG_QUEUED = 31,  ///< handed to the manager and not yet updated
    NUM_FLAGS = 32
  };
  using UpdateFlags = std::bitset<NUM_FLAGS>;

  Component(const std::string& name, Type type);
  explicit Component(Type type = TYPE_NONE);
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  /// A new component (one reference for the caller) or null; the base clones nothing.
  /// withGeometry is passed on to sub-components (render components share geometry when set).
  virtual Component* clone(const char* namePrefix, bool withGeometry);
  /// Going live hands every change recorded meanwhile to the manager in one call.
  /// Takes the update lock: the caller must not hold it.
  virtual void setLive(bool live);
  /// Writes one information entry describing the component; the base writes nothing.
  virtual void print();

  bool isLive() const { return m_live; }

  /// Applies and clears the pending flags under the update lock and the own lock.
  void update();
  /// The same without locks: for a manager handed the component on its own thread, where the
  /// setter that raised the flag still holds the update lock.
  void updateImmediately();
  /// The operation that runs update(), for a manager that defers it to its own thread's queue.
  /// It lives inside the component, so a change costs no allocation; its references are the
  /// component's own. The queued flag keeps it in at most one queue at a time.
  UpdateOp& getUpdateOp() { return m_updateOp; }

  void addListener(ComponentListener* listener, unsigned index = static_cast<unsigned>(-1));
  void removeListener(ComponentListener* listener);
  void removeListenerAtIndex(unsigned index);
  void removeAllListeners();
  ComponentListener* getListener(unsigned index) const { return m_listeners.get(index); }
  unsigned getNumListeners() const { return m_listeners.getSize(); }

  /// The sub-component takes this component's world object; it is registered with the world
  /// manager when this component is live and the sub-component has a manager.
  void addSubComponent(Component* component, unsigned index = static_cast<unsigned>(-1));
  void removeSubComponent(Component* component);
  void removeSubComponentAtIndex(unsigned index);
  void removeAllSubComponents();
  Component* getSubComponent(unsigned index) const { return m_subComponents.get(index); }
  unsigned getNumSubComponents() const { return m_subComponents.getSize(); }

  /// This component, then each sub-component's traversal in list order.
  common::List<Component*> computeDepthFirstTraversal();
  /// Whether the sub-component list is not empty; no lock.
  bool hasSubComponents() const { return m_hasSubComponents.load(std::memory_order_acquire); }

  /// The world object's world transform (brought up to date), or the identity when detached.
  common::Transform getWorldTransform() const;
  /// The world object's world transform of the last world update, or the identity when detached.
  /// Safe beside another thread detaching or destroying the object.
  common::Transform getCachedWorldTransform() const;

  Type getType() const { return m_type; }
  const std::string& getName() const { return m_name; }
  ComponentManager* getManager() const { return m_manager; }
  void setManager(ComponentManager* manager) { m_manager = manager; }
  WorldObject* getWorldObject() const { return m_worldObject.load(std::memory_order_acquire); }

  /// A new type number: 15 first, then one more on each call.
  static Type registerType();

 protected:
  /// Records change n; a live component not yet queued is queued and handed to its manager, and
  /// the listeners are told. Takes no lock: setters call it under the update lock.
  /// Throws std::out_of_range, changing nothing, when n is not below NUM_FLAGS.
  void setUpdateFlag(unsigned n);
  /// Applies the pending changes; flags holds every bit set since the last update. Base: nothing.
  virtual void updateImpl(const UpdateFlags& flags);
  /// For subclasses' clone: adds a clone of every sub-component to target.
  void cloneSubComponents(const char* namePrefix, Component* target, bool withGeometry);

  std::mutex& getUpdateLock() { return m_updateLock; }
  const UpdateFlags& getUpdateFlags() const { return m_updateFlags; }
  /// Flags the world object for the next frame's walk: something the walk reads of this component
  /// (its bounds) changed. Nothing when detached.
  void flagWorldObjectChanged() const;

 private:
  friend class WorldManager;
  friend class WorldObject;

  class DeferredUpdateOp : public UpdateOp {
   public:
    explicit DeferredUpdateOp(Component& component) : m_component(component) {}

    // ReferenceObject
    void addReference() const override { m_component.addReference(); }
    void removeReference() const override { m_component.removeReference(); }
    int getReferenceCount() const override { return m_component.getReferenceCount(); }

    // UpdateOp
    void execute() override { m_component.update(); }

   private:
    Component& m_component;
  };

  /// Waits for a reader of the cached world transform, so that an object being destroyed is read
  /// whole or not at all. The sub-components, recursively, take the same world object.
  void setWorldObject(WorldObject* worldObject);
  /// Places the component's locks in the lock order.
  void rankLocks();
  /// Hands the queued component to the manager and tells the listeners. The caller holds the
  /// update lock.
  void handToManager();
  /// Raises flag 30 under the update lock, or without taking it when this thread holds it while
  /// it hands the component over (a listener or manager asking for the world transform).
  void flagWorldTransformChanged();
  void notifyListeners(NotificationType type);
  /// Unregisters a sub-component (when it is registered) and tells its listeners it was removed.
  void detachSubComponent(Component* component);
  void appendDepthFirst(common::List<Component*>& traversal);

  // What flagging a moved component reads comes first, together; the rest follows.
  ComponentManager* m_manager = nullptr;
  /// The thread inside handToManager, which holds the update lock meanwhile; none otherwise.
  std::atomic<std::thread::id> m_handingOverThread{};
  UpdateFlags m_updateFlags;
  common::AtomicBool m_live;
  /// Whether each list is non-empty, written under its lock, so that the world-data update flags a
  /// component without taking either.
  std::atomic<bool> m_hasListeners{false};
  std::atomic<bool> m_hasSubComponents{false};
  Type m_type;
  std::mutex m_updateLock;
  std::atomic<WorldObject*> m_worldObject{nullptr};
  /// Innermost: held only while the pointer changes or the cached world transform is copied.
  mutable std::mutex m_worldObjectLock;
  std::string m_name;
  common::List<ComponentListener*> m_listeners;
  common::List<Component*> m_subComponents;
  DeferredUpdateOp m_updateOp{*this};

  static RegisterTypeUtil<Type> m_typeRegistrar;
};

}  // namespace engine
}  // namespace orvane
