// WorldObject - scene-graph node with components, children and listeners; changed on application threads,
// its world data brought up to date on the render thread.
#pragma once

#include <atomic>
#include <string>

#include "Common/Memory/List.h"
#include "Common/Memory/Map.h"
#include "Engine/World/Component.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class CameraComponent;
class RenderComponent;
class WorldManager;
class WorldObjectListener;

/// Lock order: the world manager's root-list lock, then this object's children lock, then its
/// transform lock. The component-table and listener-list locks are taken alone.
/// The parent holds a reference on each child; a child does not hold its parent.
class WorldObject : public common::ReferenceObject {
 public:
  enum BillboardMode {
    BILLBOARD_MODE_NONE = 0,         ///< no turning
    BILLBOARD_MODE_CYLINDRICAL = 1,  ///< turned about the vertical axis toward the camera
    BILLBOARD_MODE_SPHERICAL = 2,    ///< local orientation, turned about the vertical axis, then tilted
    NUM_BILLBOARD_MODES
  };

  enum NotificationType {
    NOTIFICATION_TYPE_NONE = -1,
    NOTIFICATION_TYPE_ADDED = 0,
    NOTIFICATION_TYPE_UPDATED = 1,
    NOTIFICATION_TYPE_REMOVED = 2,
    NUM_NOTIFICATION_TYPES
  };

  /// Detached: not live, no world manager, no parent; one reference for the creator.
  WorldObject();
  explicit WorldObject(const std::string& name);
  WorldObject(const WorldObject&) = delete;
  WorldObject& operator=(const WorldObject&) = delete;
  /// Removes all components, listeners and children.
  ~WorldObject() override;

  const char* getName() const { return m_name.c_str(); }
  WorldManager* getWorldManager() const { return m_worldManager.load(std::memory_order_acquire); }
  bool isLive() const { return m_live; }

  // Components: at most one per Component::Type; each stored component holds one reference.

  /// Refuses (with a warning) a component whose type is already present; the caller keeps its reference.
  void addComponent(Component* component);
  /// Nothing unless exactly this component is stored under its type.
  void removeComponent(Component* component);
  void removeComponentByType(Component::Type type);
  void removeAllComponents();
  /// No reference is added.
  Component* getComponent(Component::Type type) const;
  unsigned getNumComponents() const;
  /// All components in type order.
  common::List<Component*> getComponents() const;
  /// Raises update flag 30 (world transform changed) on the component and all its sub-components.
  void updateComponentTransform(Component* component);

  // Children: each operation takes the world manager's root-list lock (when in a world), then the
  // children lock.

  /// Appends for index -1. Refuses null, a child that has a parent or is already listed, and this
  /// object or any of its ancestors (which would close a cycle): logs an error and returns false.
  bool addChild(WorldObject* child, unsigned index = static_cast<unsigned>(-1));
  bool removeChild(WorldObject* child);
  /// index must be below getNumChildren().
  void removeChildAtIndex(unsigned index);
  void removeAllChildren();
  /// These three read without locking.
  WorldObject* getChild(unsigned index) const { return m_children.get(index); }
  unsigned getNumChildren() const { return m_children.getSize(); }
  WorldObject* getParent() const { return m_parent.load(std::memory_order_acquire); }
  /// True when this object is found walking up from other's parent; false for null.
  bool isAncestorOf(const WorldObject* other) const;
  bool isSelfOrAncestorOf(const WorldObject* other) const;
  /// Leaves the current parent (or the world's root list) and joins newParent at index, or the world
  /// it was in as a root when newParent is null.
  bool reparentTo(WorldObject* newParent, unsigned index = static_cast<unsigned>(-1));

  // Listeners: each holds one reference; they are notified under the listener list's lock.

  void addListener(WorldObjectListener* listener, unsigned index = static_cast<unsigned>(-1));
  void removeListener(WorldObjectListener* listener);
  void removeListenerAtIndex(unsigned index);
  void removeAllListeners();
  WorldObjectListener* getListener(unsigned index) const { return m_listeners.get(index); }
  unsigned getNumListeners() const { return m_listeners.getSize(); }

  // Traversals of the subtree, pre-order (an object before its children, children in order).

  /// Every object for TYPE_NONE, otherwise only the objects holding a component of the type.
  common::List<WorldObject*> computeDepthFirstTraversal(Component::Type type = Component::TYPE_NONE);
  /// For each object of computeDepthFirstTraversal(type): its component of that type, then that
  /// component's sub-components in pre-order.
  common::List<Component*> computeDepthFirstComponentTraversal(Component::Type type);
  /// This object when its render component is visible; else its first child's first child when there
  /// is one; else this object. Searches no deeper.
  WorldObject* getFirstVisibleObject();

  /// A deep copy named prefix + ":" + name (name alone for a null prefix), with cloned children and
  /// components; one reference for the caller. Listeners, billboard and HUD state, live state and
  /// world membership are not copied.
  WorldObject* clone(const char* namePrefix, bool withGeometry);
  /// One information entry describing the object, when a log is current.
  void print() const;

  // Transforms.

  const common::Transform& getTransform() const { return m_transform; }
  /// Without locking: bracket with lockTransform/unlockTransform while the render thread may update.
  void setTransform(const common::Transform& transform);
  /// Brings the world data up to date and returns the world transform.
  const common::Transform& getWorldTransform();
  /// The world transform of the last world-data update.
  const common::Transform& getCachedWorldTransform() const { return m_cachedWorldTransform; }
  /// A copy of the cached world transform, read under the transform lock (for threads other than the render
  /// thread, which writes it).
  common::Transform getCachedWorldTransformLocked() const;
  /// Whether the transform is new or changed since the last world-data update brought the cached
  /// world transform up to date.
  bool isTransformChanged() const { return m_transformChanged; }
  /// Recursive: the owning thread may lock again; each lock needs an unlock.
  void lockTransform() { m_transformLock.lock(); }
  void unlockTransform() { m_transformLock.unlock(); }
  /// Takes the transform lock only when it is free (or already held here); true when taken.
  bool tryLockTransform() { return m_transformLock.tryLock(); }
  /// Recomputes the cached world data from the topmost changed ancestor down, visiting the whole
  /// subtree below it.
  void updateWorldData();

  // Bounds.

  const common::BoundingBox& getCachedLocalBounds() const { return m_cachedLocalBounds; }
  const common::BoundingBox& getCachedWorldBounds() const { return m_cachedWorldBounds; }
  /// The subtree's bounds computed with the identity in place of the parent's world transform (for a
  /// child: in its parent's frame). The cached world data are not written; the object is marked
  /// changed so that the next world-data update recomputes its bounds.
  void getLocalBounds(common::BoundingBox& bounds);
  void getWorldBounds(common::BoundingBox& bounds);

  // Head-up display and billboards.

  /// Sets the flag and the depth bias of every render component of the subtree and moves the local
  /// position by +/- the HUD offset when the flag changes.
  void setRenderedInHudEnabled(bool enabled);
  bool isRenderedInHudEnabled() const { return m_renderedInHud; }
  /// Stores (x, y, z - 0.5); while HUD rendering is on, the local position follows the change.
  void setHudOffset(const common::Vector3& offset);
  const common::Vector3& getHudOffset() const { return m_hudOffset; }
  /// A billboard is recomputed every frame, as the camera may have moved.
  void setBillboardMode(BillboardMode mode);
  BillboardMode getBillboardMode() const { return m_billboardMode; }

 private:
  friend class Component;
  friend class WorldManager;

  void setLive(bool live) { m_live = live; }
  void setWorldManager(WorldManager* worldManager) { m_worldManager.store(worldManager, std::memory_order_release); }
  void setParent(WorldObject* parent) { m_parent.store(parent, std::memory_order_release); }
  /// Sets transform changed and flags the subtrees that hold this object.
  void markTransformChanged();
  /// Flags this object and its ancestors, bottom-up, for the next frame's walk, and the world it is
  /// in. Stops at a flag set already: the walk has yet to clear it, and its ancestors are flagged.
  /// Any thread; takes no lock.
  void markSubtreeChanged();
  /// The frame's walk of a root, run only when the root is flagged or visitAll is set.
  void updateFrameWorldData(bool visitAll);
  /// The render components (type 11) among this object's components and sub-components, kept by
  /// the world manager while the object is live. Each holds one reference.
  void addRenderComponent(RenderComponent* component);
  void removeRenderComponent(RenderComponent* component);

  /// Places the object's locks in the lock order.
  void rankLocks();
  void notifyListeners(NotificationType type);
  /// Takes the root-list lock of the world this object is in, or nothing.
  common::List<WorldObject*>::LockedPtr lockWorldRoots() const;
  /// Clears the child's parent and marks its own world data changed.
  void detachChild(WorldObject* child);
  static void logRefusedChild(const WorldObject* child, const WorldObject* parent);
  /// Unregisters the component and tells its listeners, in the order asked for, then clears its
  /// world object. The caller holds the component table's lock and drops the entry afterwards.
  void detachComponent(Component* component, bool listenersFirst);
  /// Detaches component and takes it out of the table, handing the table's reference to the
  /// caller, who drops it after the table's lock; null when component is not in the table. The
  /// caller holds the table's lock.
  Component* takeComponent(Component* component);
  void appendDepthFirst(Component::Type type, common::List<WorldObject*>& traversal);

  /// The camera of the default world's on-screen render buffer, or null.
  const CameraComponent* findOnscreenCamera() const;
  /// parentWorldTransform × local transform, turned toward the camera when one is given and the
  /// object is a billboard in a world. The caller holds the transform lock.
  common::Transform composeWorldTransform(const common::Transform& parentWorldTransform,
                                          const common::Transform* cameraTransform) const;
  /// Stores the camera's world transform; true when its position or orientation differs from the
  /// one stored before. The caller holds the transform lock.
  bool storeCameraTransform(const common::Transform& cameraTransform);
  void applyBillboardTurn(const common::Vector3& cameraPosition, common::Transform& worldTransform) const;
  /// Visits the children whose subtrees are flagged, or all of them when changed or visitAll.
  /// Returns the cached world bounds it stored; they are stored whenever force is set.
  common::BoundingBox calculateWorldData(bool force, const common::Transform& parentWorldTransform, bool visitAll);
  /// childWorldBounds: the merge of the children's cached world bounds when the caller has it, or
  /// null to gather it here. Returns the world bounds stored, or an empty box when none were.
  common::BoundingBox calculateBounds(bool force, const common::BoundingBox* childWorldBounds);
  /// The merge of the children's cached world bounds, under the children lock.
  common::BoundingBox mergeChildBounds() const;
  /// The subtree's bounds with the identity as parent world transform; marks this object changed.
  void computeSubtreeBounds(common::BoundingBox& localBounds, common::BoundingBox& worldBounds);
  /// The subtree's bounds under parentWorldTransform, without touching the cached world data.
  void computeBounds(const common::Transform& parentWorldTransform, const common::Transform* cameraTransform,
                     common::BoundingBox& localBounds, common::BoundingBox& worldBounds);
  /// updateBounds(false) on every render component, their cached local bounds merged into
  /// localBounds (empty without any); true when any of them changed.
  bool updateRenderComponentBounds(common::BoundingBox& localBounds);
  /// localBounds carried by worldTransform, merged with childBounds.
  static common::BoundingBox combineBounds(const common::BoundingBox& localBounds,
                                           const common::Transform& worldTransform,
                                           const common::BoundingBox& childBounds);
  common::BoundingBox getCachedWorldBoundsLocked() const;
  /// Moves the local position by offset and marks the transform changed.
  void moveLocalPosition(const common::Vector3& offset);

  // What a frame's walk reads of an object comes first, in the order it reads it; the rest follows.
  /// Something in the subtree may have changed since the last walk that visited this object.
  std::atomic<bool> m_subtreeChanged{true};
  /// Set at construction, so the first world-data update computes the world transform and bounds.
  common::AtomicBool m_transformChanged{true};
  BillboardMode m_billboardMode = BILLBOARD_MODE_NONE;
  std::atomic<WorldObject*> m_parent{nullptr};
  std::atomic<WorldManager*> m_worldManager{nullptr};
  common::Transform m_cachedWorldTransform;
  common::BoundingBox m_cachedLocalBounds;
  common::BoundingBox m_cachedWorldBounds;
  common::Mutex m_transformLock;
  common::Transform m_transform;
  common::List<WorldObject*> m_children;
  common::Map<Component::Type, Component*> m_components;
  common::List<RenderComponent*> m_renderComponents;
  /// Whether each list is non-empty, written under its lock: the walk passes a leaf's lists by
  /// without their locks (a change to them flags the object, or the added component, itself).
  std::atomic<bool> m_hasChildren{false};
  std::atomic<bool> m_hasComponents{false};
  std::atomic<bool> m_hasRenderComponents{false};
  std::string m_name;
  common::AtomicBool m_live;
  common::List<WorldObjectListener*> m_listeners;
  common::Transform m_worldTransform;
  common::AtomicBool m_renderedInHud;
  common::Vector3 m_hudOffset{0.0f, 0.0f, -0.5f};
  common::Transform m_lastCameraTransform;
};

}  // namespace engine
}  // namespace orvane
