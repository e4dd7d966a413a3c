// WorldObject - components, children, listeners, traversals, clones, world data and HUD placement.
#include "Engine/World/WorldObject.h"

#include <mutex>
#include <sstream>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObjectListener.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

using common::BoundingBox;
using common::List;
using common::Log;
using common::Quaternion;
using common::Radian;
using common::StringUtil;
using common::Transform;
using common::Vector3;

namespace {

/// Holds a container's or the transform's own lock for a scope.
using Guard = std::lock_guard<const common::Mutex>;

/// The depth bias that keeps head-up geometry in front of the scene.
constexpr float HUD_DEPTH_BIAS = 5000000.0f;
/// Part of every stored HUD offset: the HUD layer lies half a metre in front of the viewer.
constexpr float HUD_DEPTH = 0.5f;

/// Keeps an object alive for a scope in which the last other reference may be dropped.
class ReferenceHold {
 public:
  explicit ReferenceHold(const common::ReferenceObject* object) : m_object(object) { m_object->addReference(); }
  ReferenceHold(const ReferenceHold&) = delete;
  ReferenceHold& operator=(const ReferenceHold&) = delete;
  ~ReferenceHold() { m_object->removeReference(); }

 private:
  const common::ReferenceObject* m_object;
};

const char* nameOrNull(const WorldObject* object) { return object ? object->getName() : "NULL"; }

}  // namespace

WorldObject::WorldObject() { rankLocks(); }

WorldObject::WorldObject(const std::string& name) : m_name(name) { rankLocks(); }

void WorldObject::rankLocks() {
  m_components.setRank(LockRank::COMPONENT_TABLE);
  m_children.setRank(LockRank::CHILDREN);
  m_listeners.setRank(LockRank::OBJECT_LISTENERS);
  m_transformLock.setRank(LockRank::TRANSFORM);
  m_renderComponents.setRank(LockRank::RENDER_COMPONENTS);
}

WorldObject::~WorldObject() {
  removeAllComponents();
  removeAllListeners();
  removeAllChildren();
}

// Components.

void WorldObject::addComponent(Component* component) {
  OV_CHECK(component, common::Error::CHECK_TYPE_NULL_ARGUMENT, "WorldObject::addComponent: null component.");
  // Lock: component table.
  Guard table(m_components);
  const Component::Type type = component->getType();
  if (m_components.contains(type)) {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "Ignoring component \"%s\" because the WorldObject already has one of this type: %d.",
               component->getName().c_str(), static_cast<int>(type));
    return;
  }
  component->setWorldObject(this);
  m_components.insert(type, component);
  m_hasComponents.store(true, std::memory_order_release);
  if (WorldManager* worldManager = getWorldManager()) {
    component->flagWorldTransformChanged();
    worldManager->addComponent(component);
  }
  component->notifyListeners(Component::NOTIFICATION_TYPE_ADDED);
  notifyListeners(NOTIFICATION_TYPE_UPDATED);
}

void WorldObject::detachComponent(Component* component, bool listenersFirst) {
  if (listenersFirst) component->notifyListeners(Component::NOTIFICATION_TYPE_REMOVED);
  if (WorldManager* worldManager = getWorldManager()) worldManager->removeComponent(component);
  if (!listenersFirst) component->notifyListeners(Component::NOTIFICATION_TYPE_REMOVED);
  component->setWorldObject(nullptr);
}

// A removed component is released after the table's lock: the table's reference may be the last,
// and a component's destructor releases objects (event listeners, collidables) whose destructors
// take locks that come before the table.

void WorldObject::removeComponent(Component* component) {
  // Lock: component table.
  Component* removed = nullptr;
  {
    Guard table(m_components);
    removed = takeComponent(component);
  }
  if (removed) removed->removeReference();
}

void WorldObject::removeComponentByType(Component::Type type) {
  // Lock: component table.
  Component* removed = nullptr;
  {
    Guard table(m_components);
    removed = takeComponent(m_components.get(type));
  }
  if (removed) removed->removeReference();
}

Component* WorldObject::takeComponent(Component* component) {
  if (!component || m_components.get(component->getType()) != component) return nullptr;
  detachComponent(component, true);
  component->addReference();
  m_components.remove(component->getType());
  m_hasComponents.store(!m_components.isEmpty(), std::memory_order_release);
  notifyListeners(NOTIFICATION_TYPE_UPDATED);
  return component;
}

void WorldObject::removeAllComponents() {
  // Lock: component table.
  common::Map<Component::Type, Component*> removed;
  {
    Guard table(m_components);
    if (m_components.isEmpty()) return;
    for (const auto& entry : m_components) detachComponent(entry.second, false);
    removed = m_components;
    m_components.clear();
    m_hasComponents.store(false, std::memory_order_release);
    notifyListeners(NOTIFICATION_TYPE_UPDATED);
  }
}

Component* WorldObject::getComponent(Component::Type type) const {
  // Lock: component table.
  Guard table(m_components);
  return m_components.get(type);
}

unsigned WorldObject::getNumComponents() const {
  // Lock: component table.
  Guard table(m_components);
  return m_components.getSize();
}

List<Component*> WorldObject::getComponents() const {
  // Lock: component table.
  Guard table(m_components);
  List<Component*> components;
  for (const auto& entry : m_components) components.insert(entry.second);
  return components;
}

void WorldObject::updateComponentTransform(Component* component) {
  // The usual component has no sub-components: it is flagged without building a traversal, so a
  // moving object's frame allocates nothing. Either way the flags are raised outside the list lock.
  if (!component->hasSubComponents()) {
    component->flagWorldTransformChanged();
    return;
  }
  for (Component* each : component->computeDepthFirstTraversal()) each->flagWorldTransformChanged();
}

// Children.

List<WorldObject*>::LockedPtr WorldObject::lockWorldRoots() const {
  WorldManager* worldManager = getWorldManager();
  return List<WorldObject*>::LockedPtr(worldManager ? &worldManager->m_rootObjects : nullptr);
}

void WorldObject::logRefusedChild(const WorldObject* child, const WorldObject* parent) {
  Log::write(Log::ENTRY_TYPE_ERROR,
             "Cannot make object \"%s\" a child of parent \"%s\"!  Previous parent (if applicable): \"%s\".",
             nameOrNull(child), nameOrNull(parent), nameOrNull(child ? child->getParent() : nullptr));
}

bool WorldObject::addChild(WorldObject* child, unsigned index) {
  // A root of a world must leave its root list first, or it would be listed, and updated, twice.
  if (child && !child->getParent() && child->m_live) return child->reparentTo(this, index);
  // Lock: root-list lock, then children lock.
  auto roots = lockWorldRoots();
  Guard children(m_children);
  if (!child || child->getParent() || m_children.contains(child) || child->isSelfOrAncestorOf(this)) {
    logRefusedChild(child, this);
    return false;
  }
  child->setParent(this);
  m_children.insert(child, index);
  m_hasChildren.store(true, std::memory_order_release);
  if (WorldManager* worldManager = getWorldManager()) worldManager->addWorldObject(child);
  child->markTransformChanged();
  markTransformChanged();
  return true;
}

bool WorldObject::removeChild(WorldObject* child) {
  if (!child) {
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Cannot remove non-child \"%s\" from parent \"%s\"", "NULL", getName());
    return false;
  }
  ReferenceHold hold(child);
  // Lock: root-list lock, then children lock.
  auto roots = lockWorldRoots();
  Guard children(m_children);
  if (!m_children.contains(child)) {
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Cannot remove non-child \"%s\" from parent \"%s\"", child->getName(),
               getName());
    return false;
  }
  if (child->getParent() != this) {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "Cannot remove child \"%s\" from parent \"%s\" because child has a different parent: \"%s\"",
               child->getName(), getName(), nameOrNull(child->getParent()));
    return false;
  }
  detachChild(child);
  m_children.remove(child);
  m_hasChildren.store(m_children.getSize() > 0, std::memory_order_release);
  if (WorldManager* worldManager = getWorldManager()) worldManager->removeWorldObject(child);
  markTransformChanged();
  return true;
}

void WorldObject::removeChildAtIndex(unsigned index) {
  // Lock: root-list lock, then children lock.
  auto roots = lockWorldRoots();
  Guard children(m_children);
  OV_CHECK(index < m_children.getSize(), common::Error::CHECK_TYPE_PRECONDITION,
           "WorldObject::removeChildAtIndex: index out of range.");
  WorldObject* child = m_children.get(index);
  detachChild(child);
  if (WorldManager* worldManager = getWorldManager()) worldManager->removeWorldObject(child);
  m_children.removeAt(index);
  m_hasChildren.store(m_children.getSize() > 0, std::memory_order_release);
  markTransformChanged();
}

void WorldObject::removeAllChildren() {
  // Lock: root-list lock, then children lock.
  auto roots = lockWorldRoots();
  Guard children(m_children);
  WorldManager* worldManager = getWorldManager();
  for (WorldObject* child : m_children) {
    if (worldManager) worldManager->removeWorldObject(child);
    detachChild(child);
  }
  m_children.clear();
  m_hasChildren.store(false, std::memory_order_release);
  markTransformChanged();
}

void WorldObject::detachChild(WorldObject* child) {
  child->setParent(nullptr);
  // Its cached world transform still holds this object's part: the next update recomputes it.
  child->markTransformChanged();
}

bool WorldObject::isAncestorOf(const WorldObject* other) const {
  if (!other) return false;
  for (const WorldObject* ancestor = other->getParent(); ancestor; ancestor = ancestor->getParent())
    if (ancestor == this) return true;
  return false;
}

bool WorldObject::isSelfOrAncestorOf(const WorldObject* other) const { return other == this || isAncestorOf(other); }

bool WorldObject::reparentTo(WorldObject* newParent, unsigned index) {
  // Refused before anything is detached, so a refusal changes nothing.
  if (newParent && isSelfOrAncestorOf(newParent)) {
    logRefusedChild(this, newParent);
    return false;
  }
  ReferenceHold hold(this);
  WorldManager* worldManager = getWorldManager();
  if (WorldObject* parent = getParent())
    parent->removeChild(this);
  else if (worldManager)
    worldManager->removeWorldObject(this);
  if (newParent) return newParent->addChild(this, index);
  if (worldManager) worldManager->addWorldObject(this);
  return true;
}

// Listeners.

void WorldObject::addListener(WorldObjectListener* listener, unsigned index) {
  // Lock: listener list.
  Guard listeners(m_listeners);
  m_listeners.insert(listener, index);
}

void WorldObject::removeListener(WorldObjectListener* listener) {
  // Lock: listener list.
  Guard listeners(m_listeners);
  m_listeners.remove(listener);
}

void WorldObject::removeListenerAtIndex(unsigned index) {
  // Lock: listener list.
  Guard listeners(m_listeners);
  m_listeners.removeAt(index);
}

void WorldObject::removeAllListeners() {
  // Lock: listener list.
  Guard listeners(m_listeners);
  m_listeners.clear();
}

void WorldObject::notifyListeners(NotificationType type) {
  // A snapshot, with a reference on each listener: the listeners run after the list's lock is
  // released, so that they may take any lock, and may add or remove listeners.
  List<WorldObjectListener*> listeners;
  {
    // Lock: listener list.
    Guard lock(m_listeners);
    listeners = m_listeners;
  }
  for (WorldObjectListener* listener : listeners) {
    switch (type) {
      case NOTIFICATION_TYPE_ADDED:
        listener->worldObjectAdded(this);
        break;
      case NOTIFICATION_TYPE_UPDATED:
        listener->worldObjectUpdated(this);
        break;
      case NOTIFICATION_TYPE_REMOVED:
        listener->worldObjectRemoved(this);
        break;
      default:
        break;
    }
  }
}

// Traversals.

List<WorldObject*> WorldObject::computeDepthFirstTraversal(Component::Type type) {
  List<WorldObject*> traversal;
  appendDepthFirst(type, traversal);
  return traversal;
}

void WorldObject::appendDepthFirst(Component::Type type, List<WorldObject*>& traversal) {
  if (type == Component::TYPE_NONE || getComponent(type)) traversal.insert(this);
  // Lock: children lock.
  Guard children(m_children);
  for (WorldObject* child : m_children) child->appendDepthFirst(type, traversal);
}

List<Component*> WorldObject::computeDepthFirstComponentTraversal(Component::Type type) {
  List<Component*> traversal;
  for (WorldObject* object : computeDepthFirstTraversal(type)) {
    Component* component = object->getComponent(type);
    if (!component) continue;
    for (Component* each : component->computeDepthFirstTraversal()) traversal.insert(each);
  }
  return traversal;
}

WorldObject* WorldObject::getFirstVisibleObject() {
  const auto* render = static_cast<const RenderComponent*>(getComponent(Component::TYPE_RENDER));
  if (render && render->isVisible()) return this;
  // Lock: children lock, then the first child's.
  Guard children(m_children);
  if (m_children.getSize() == 0) return this;
  WorldObject* first = m_children.get(0);
  Guard grandchildren(first->m_children);
  return first->m_children.getSize() > 0 ? first->m_children.get(0) : this;
}

// Cloning and dump.

WorldObject* WorldObject::clone(const char* namePrefix, bool withGeometry) {
  auto* copy = new WorldObject(namePrefix ? std::string(namePrefix) + ":" + m_name : m_name);
  copy->setTransform(m_transform);
  {
    // Lock: children lock.
    Guard children(m_children);
    for (WorldObject* child : m_children) {
      WorldObject* childCopy = child->clone(namePrefix, withGeometry);
      copy->addChild(childCopy);
      childCopy->removeReference();
    }
  }
  // Lock: component table.
  Guard table(m_components);
  for (const auto& entry : m_components) {
    Component* componentCopy = entry.second->clone(namePrefix, withGeometry);
    if (!componentCopy) continue;
    copy->addComponent(componentCopy);
    componentCopy->removeReference();
  }
  return copy;
}

void WorldObject::print() const {
  Log* log = Log::get();
  if (!log) return;
  const std::string indent(8, ' ');
  std::ostringstream text;
  text << "WorldObject:\n"
       << indent << "name: " << m_name << "\n"
       << indent << "isLive: " << StringUtil::toString(isLive()) << "\n"
       << indent << "transform:{ " << StringUtil::toString(m_transform) << "}\n"
       << indent << "worldTransform: {" << StringUtil::toString(m_worldTransform) << "}\n"
       << indent << "cachedWorldTransform: {" << StringUtil::toString(m_cachedWorldTransform) << "}\n"
       << indent << "isRenderedInHudEnabled: " << StringUtil::toString(isRenderedInHudEnabled()) << "\n"
       << indent << "hudOffset: (" << m_hudOffset.x << ", " << m_hudOffset.y << ", " << m_hudOffset.z << ")\n";
  log->logText(Log::ENTRY_TYPE_INFORMATION, text.str());
}

// Transforms and world data.

void WorldObject::setTransform(const Transform& transform) {
  m_transform = transform;
  markTransformChanged();
}

void WorldObject::setBillboardMode(BillboardMode mode) {
  m_billboardMode = mode;
  // From its next visit on, the walk keeps a billboard flagged.
  markSubtreeChanged();
}

void WorldObject::markTransformChanged() {
  m_transformChanged = true;
  markSubtreeChanged();
}

void WorldObject::markSubtreeChanged() {
  // Bottom-up: a walk that finds an ancestor's flag set then finds the flags and changes below it.
  WorldObject* object = this;
  for (;;) {
    if (object->m_subtreeChanged.load() || object->m_subtreeChanged.exchange(true)) return;
    WorldObject* parent = object->getParent();
    if (!parent) break;
    object = parent;
  }
  if (WorldManager* worldManager = object->getWorldManager()) worldManager->flagRootsChanged();
}

const Transform& WorldObject::getWorldTransform() {
  updateWorldData();
  m_worldTransform = getCachedWorldTransformLocked();
  return m_worldTransform;
}

Transform WorldObject::getCachedWorldTransformLocked() const {
  // Lock: transform lock.
  Guard transform(m_transformLock);
  return m_cachedWorldTransform;
}

BoundingBox WorldObject::getCachedWorldBoundsLocked() const {
  // Lock: transform lock.
  Guard transform(m_transformLock);
  return m_cachedWorldBounds;
}

void WorldObject::updateWorldData() {
  WorldObject* start = this;
  for (WorldObject* object = this; object; object = object->getParent())
    if (object->m_transformChanged) start = object;
  WorldObject* parent = start->getParent();
  const Transform parentWorldTransform = parent ? parent->getCachedWorldTransformLocked() : Transform::IDENTITY;
  start->calculateWorldData(false, parentWorldTransform, true);
}

void WorldObject::updateFrameWorldData(bool visitAll) {
  if (visitAll || m_subtreeChanged.load()) calculateWorldData(false, Transform::IDENTITY, visitAll);
}

const CameraComponent* WorldObject::findOnscreenCamera() const {
  WorldManager* worldManager = WorldManager::getDefaultWorldManager();
  RenderManager* renderManager = worldManager ? worldManager->getRenderManager() : nullptr;
  RenderBuffer* buffer = renderManager ? renderManager->getCurrentOnscreenRenderBuffer() : nullptr;
  return buffer ? buffer->getCameraComponent() : nullptr;
}

Transform WorldObject::composeWorldTransform(const Transform& parentWorldTransform,
                                             const Transform* cameraTransform) const {
  Transform worldTransform = parentWorldTransform * m_transform;
  if (cameraTransform && m_billboardMode != BILLBOARD_MODE_NONE && getWorldManager())
    applyBillboardTurn(cameraTransform->getPosition(), worldTransform);
  return worldTransform;
}

void WorldObject::applyBillboardTurn(const Vector3& cameraPosition, Transform& worldTransform) const {
  const Vector3 position = worldTransform.getPosition();
  Vector3 direction(cameraPosition.x - position.x, 0.0f, cameraPosition.z - position.z);
  // A camera straight above or below gives no direction to face: keep the orientation.
  if (direction.isZeroLength()) return;
  direction.normalise();
  if (m_billboardMode == BILLBOARD_MODE_SPHERICAL) worldTransform.setOrientation(m_transform.getOrientation());
  Vector3 axis = Vector3::UNIT_Z.crossProduct(direction);
  if (!axis.isZeroLength()) {
    axis.normalise();
    Quaternion turn = Quaternion::FromAngleAxis(direction.angleBetween(Vector3::UNIT_Z), axis);
    turn.normalise();
    worldTransform.rotate(turn);
  } else if (direction.z < 0.0f) {
    // Straight behind: the cross product vanishes, but the object must still turn round.
    worldTransform.rotate(Quaternion::FromAngleAxis(Radian(common::Math::PI), Vector3::UNIT_Y));
  }
  if (m_billboardMode != BILLBOARD_MODE_SPHERICAL) return;
  const Vector3 view = (cameraPosition - position).normalisedCopy();
  const Vector3 tiltAxis = view.y > 0.0f ? Vector3::NEGATIVE_UNIT_X : Vector3::UNIT_X;
  Quaternion tilt = Quaternion::FromAngleAxis(view.angleBetween(direction), tiltAxis);
  tilt.normalise();
  worldTransform.rotate(tilt);
}

bool WorldObject::storeCameraTransform(const Transform& cameraTransform) {
  const bool moved = cameraTransform.getPosition() != m_lastCameraTransform.getPosition() ||
                     cameraTransform.getOrientation() != m_lastCameraTransform.getOrientation();
  m_lastCameraTransform = cameraTransform;
  return moved;
}

BoundingBox WorldObject::calculateWorldData(bool force, const Transform& parentWorldTransform, bool visitAll) {
  // Cleared before anything below is read: a change from now on flags this object again.
  m_subtreeChanged.store(false);
  const bool billboard = m_billboardMode != BILLBOARD_MODE_NONE && getWorldManager();
  const CameraComponent* camera = billboard ? findOnscreenCamera() : nullptr;
  const Transform cameraTransform = camera ? camera->getCachedWorldTransform() : Transform::IDENTITY;
  bool changed = force;
  // A copy for the children: another thread bringing this object up to date may rewrite the cache.
  Transform worldTransform;
  {
    // Lock: transform lock.
    Guard transform(m_transformLock);
    // Read under the lock: a change bracketed by lockTransform is seen whole or not at all.
    changed = changed || m_transformChanged;
    if (camera && storeCameraTransform(cameraTransform)) changed = true;
    if (changed) {
      m_cachedWorldTransform = composeWorldTransform(parentWorldTransform, camera ? &cameraTransform : nullptr);
      m_transformChanged = false;
      if (m_hasComponents.load(std::memory_order_acquire)) {
        // Lock: component table.
        Guard table(m_components);
        for (const auto& entry : m_components) updateComponentTransform(entry.second);
      }
    }
    worldTransform = m_cachedWorldTransform;
  }
  // A changed object's children are all recomputed: their bounds are gathered on the way.
  BoundingBox childBounds;
  if (m_hasChildren.load(std::memory_order_acquire)) {
    // Lock: children lock.
    Guard children(m_children);
    for (WorldObject* child : m_children) {
      // An unflagged child's subtree has nothing to recompute unless this object changed.
      if (!changed && !visitAll && !child->m_subtreeChanged.load()) continue;
      const BoundingBox bounds = child->calculateWorldData(changed, worldTransform, visitAll);
      if (changed) childBounds.merge(bounds);
    }
  }
  const BoundingBox worldBounds = calculateBounds(changed, changed ? &childBounds : nullptr);
  // The camera may move before the next frame.
  if (billboard) markSubtreeChanged();
  return worldBounds;
}

// Bounds.

bool WorldObject::updateRenderComponentBounds(BoundingBox& localBounds) {
  if (!m_hasRenderComponents.load(std::memory_order_acquire)) return false;
  // Lock: render-component list.
  Guard list(m_renderComponents);
  bool changed = false;
  for (RenderComponent* component : m_renderComponents) {
    changed = component->updateBounds(false) || changed;
    localBounds.merge(component->getCachedLocalBounds());
  }
  return changed;
}

BoundingBox WorldObject::combineBounds(const BoundingBox& localBounds, const Transform& worldTransform,
                                       const BoundingBox& childBounds) {
  BoundingBox worldBounds = localBounds;
  worldBounds.transform(worldTransform);
  worldBounds.merge(childBounds);
  return worldBounds;
}

BoundingBox WorldObject::mergeChildBounds() const {
  // Lock: children lock (each child's transform lock inside it).
  Guard children(m_children);
  BoundingBox childBounds;
  for (WorldObject* child : m_children) childBounds.merge(child->getCachedWorldBoundsLocked());
  return childBounds;
}

BoundingBox WorldObject::calculateBounds(bool force, const BoundingBox* childWorldBounds) {
  BoundingBox localBounds;
  const bool renderComponentChanged = updateRenderComponentBounds(localBounds);
  if (!renderComponentChanged && !force) return BoundingBox();
  const BoundingBox childBounds = childWorldBounds ? *childWorldBounds : mergeChildBounds();
  // Lock: transform lock.
  Guard transform(m_transformLock);
  m_cachedLocalBounds = localBounds;
  m_cachedWorldBounds = combineBounds(localBounds, m_cachedWorldTransform, childBounds);
  return m_cachedWorldBounds;
}

void WorldObject::computeBounds(const Transform& parentWorldTransform, const Transform* cameraTransform,
                                BoundingBox& localBounds, BoundingBox& worldBounds) {
  Transform worldTransform;
  {
    // Lock: transform lock.
    Guard transform(m_transformLock);
    worldTransform = composeWorldTransform(parentWorldTransform, cameraTransform);
  }
  BoundingBox ownBounds;
  updateRenderComponentBounds(ownBounds);
  BoundingBox childBounds;
  {
    // Lock: children lock.
    Guard children(m_children);
    for (WorldObject* child : m_children) {
      BoundingBox childLocalBounds;
      BoundingBox childWorldBounds;
      child->computeBounds(worldTransform, cameraTransform, childLocalBounds, childWorldBounds);
      childBounds.merge(childWorldBounds);
    }
  }
  localBounds = ownBounds;
  worldBounds = combineBounds(localBounds, worldTransform, childBounds);
}

void WorldObject::computeSubtreeBounds(BoundingBox& localBounds, BoundingBox& worldBounds) {
  const CameraComponent* camera = findOnscreenCamera();
  const Transform cameraTransform = camera ? camera->getCachedWorldTransform() : Transform::IDENTITY;
  computeBounds(Transform::IDENTITY, camera ? &cameraTransform : nullptr, localBounds, worldBounds);
  // The computation refreshed the render components' bounds, so the cached boxes may lag behind
  // them: the next world-data update recomputes this subtree.
  markTransformChanged();
}

void WorldObject::getLocalBounds(BoundingBox& bounds) {
  BoundingBox worldBounds;
  computeSubtreeBounds(bounds, worldBounds);
}

void WorldObject::getWorldBounds(BoundingBox& bounds) {
  BoundingBox localBounds;
  computeSubtreeBounds(localBounds, bounds);
}

// Head-up display.

void WorldObject::moveLocalPosition(const Vector3& offset) {
  // Lock: transform lock.
  Guard transform(m_transformLock);
  m_transform.translate(offset);
  markTransformChanged();
}

void WorldObject::setRenderedInHudEnabled(bool enabled) {
  for (Component* component : computeDepthFirstComponentTraversal(Component::TYPE_RENDER)) {
    // Sub-components of a render component may be of other types.
    if (component->getType() != Component::TYPE_RENDER) continue;
    auto* render = static_cast<RenderComponent*>(component);
    render->setRenderedInHudEnabled(enabled);
    render->setPassDepthBias(enabled ? HUD_DEPTH_BIAS : 0.0f);
  }
  if (enabled != m_renderedInHud) moveLocalPosition(enabled ? m_hudOffset : -m_hudOffset);
  m_renderedInHud = enabled;
}

void WorldObject::setHudOffset(const Vector3& offset) {
  const Vector3 stored(offset.x, offset.y, offset.z - HUD_DEPTH);
  if (m_renderedInHud) moveLocalPosition(stored - m_hudOffset);
  m_hudOffset = stored;
}

// Render components, kept by the world manager.

void WorldObject::addRenderComponent(RenderComponent* component) {
  // Lock: render-component list.
  Guard list(m_renderComponents);
  m_renderComponents.insert(component);
  m_hasRenderComponents.store(true, std::memory_order_release);
  markSubtreeChanged();
}

void WorldObject::removeRenderComponent(RenderComponent* component) {
  // Lock: render-component list.
  Guard list(m_renderComponents);
  m_renderComponents.remove(component);
  m_hasRenderComponents.store(m_renderComponents.getSize() > 0, std::memory_order_release);
  markSubtreeChanged();
}

}  // namespace engine
}  // namespace orvane
