// Component - update-flag protocol, listeners and sub-components.
#include "Engine/World/Component.h"

#include <stdexcept>
#include <thread>

#include "Engine/World/ComponentManager.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

using common::List;
using common::Transform;

RegisterTypeUtil<Component::Type> Component::m_typeRegistrar(Component::NUM_TYPES);

Component::Component(const std::string& name, Type type) : m_type(type), m_name(name) { rankLocks(); }

Component::Component(Type type) : m_type(type) { rankLocks(); }

void Component::rankLocks() {
  setRank(LockRank::COMPONENT);
  m_listeners.setRank(LockRank::COMPONENT_LISTENERS);
  m_subComponents.setRank(LockRank::SUB_COMPONENTS);
}

Component::~Component() {
  removeAllListeners();
  removeAllSubComponents();
}

Component* Component::clone(const char* namePrefix, bool withGeometry) { return nullptr; }

void Component::setLive(bool live) {
  // Lock: update lock (setters write the flags under it too).
  std::lock_guard<std::mutex> updateLock(m_updateLock);
  if (live && !m_live) {
    m_updateFlags.set(UPDATE_FLAG_QUEUED);
    handToManager();
  }
  m_live = live;
}

void Component::flagWorldTransformChanged() {
  // This thread holds the update lock already when a manager or listener that it is handing the
  // component to asks for the world transform: taking it again would wait for ever.
  if (m_handingOverThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    setUpdateFlag(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
    return;
  }
  // Lock: update lock, as for any flag.
  std::lock_guard<std::mutex> updateLock(m_updateLock);
  setUpdateFlag(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED);
}

void Component::print() {}

void Component::setUpdateFlag(unsigned n) {
  if (n >= NUM_FLAGS) throw std::out_of_range("invalid bitset<32> position");
  m_updateFlags.set(n);
  if (!m_live || m_updateFlags.test(UPDATE_FLAG_QUEUED)) return;
  m_updateFlags.set(UPDATE_FLAG_QUEUED);
  handToManager();
}

void Component::handToManager() {
  // The caller holds the update lock; the mark lets the world-data update flag this component
  // from inside the calls below without taking the lock again.
  const std::thread::id previous = m_handingOverThread.exchange(std::this_thread::get_id(), std::memory_order_relaxed);
  if (m_manager) m_manager->updateComponent(this);
  notifyListeners(NOTIFICATION_TYPE_UPDATED);
  m_handingOverThread.store(previous, std::memory_order_relaxed);
}

void Component::update() {
  // Lock: update lock, then own lock.
  std::lock_guard<std::mutex> updateLock(m_updateLock);
  auto own = getLockedPtr(this);
  updateImmediately();
}

void Component::updateImmediately() {
  updateImpl(m_updateFlags);
  m_updateFlags.reset();
}

void Component::updateImpl(const UpdateFlags& flags) {}

void Component::notifyListeners(NotificationType type) {
  // Without listeners no lock is taken: one added meanwhile hears from the next notification on,
  // as it would after a snapshot. The snapshot holds a reference on each listener: the listeners
  // run after the list's lock is released, so that they may take any lock, and may add or remove
  // listeners.
  if (!m_hasListeners.load(std::memory_order_acquire)) return;
  List<ComponentListener*> listeners;
  {
    // Lock: listener list.
    auto locked = List<ComponentListener*>::getLockedPtr(&m_listeners);
    listeners = m_listeners;
  }
  for (ComponentListener* listener : listeners) {
    switch (type) {
      case NOTIFICATION_TYPE_ADDED:
        listener->componentAdded(this);
        break;
      case NOTIFICATION_TYPE_UPDATED:
        listener->componentUpdated(this);
        break;
      case NOTIFICATION_TYPE_REMOVED:
        listener->componentRemoved(this);
        break;
      default:
        break;
    }
  }
}

void Component::addListener(ComponentListener* listener, unsigned index) {
  // Lock: listener list.
  auto locked = List<ComponentListener*>::getLockedPtr(&m_listeners);
  m_listeners.insert(listener, index);
  m_hasListeners.store(true, std::memory_order_release);
}

void Component::removeListener(ComponentListener* listener) {
  // Lock: listener list.
  auto locked = List<ComponentListener*>::getLockedPtr(&m_listeners);
  m_listeners.remove(listener);
  m_hasListeners.store(m_listeners.getSize() > 0, std::memory_order_release);
}

void Component::removeListenerAtIndex(unsigned index) {
  // Lock: listener list.
  auto locked = List<ComponentListener*>::getLockedPtr(&m_listeners);
  m_listeners.removeAt(index);
  m_hasListeners.store(m_listeners.getSize() > 0, std::memory_order_release);
}

void Component::removeAllListeners() {
  // Lock: listener list.
  auto locked = List<ComponentListener*>::getLockedPtr(&m_listeners);
  m_listeners.clear();
  m_hasListeners.store(false, std::memory_order_release);
}

void Component::addSubComponent(Component* component, unsigned index) {
  // Lock: sub-component list.
  auto locked = List<Component*>::getLockedPtr(&m_subComponents);
  m_subComponents.insert(component, index);
  m_hasSubComponents.store(true, std::memory_order_release);
  component->setWorldObject(getWorldObject());
  ComponentManager* manager = component->getManager();
  if (m_live && manager && manager->getWorldManager()) manager->getWorldManager()->addComponent(component);
  component->notifyListeners(NOTIFICATION_TYPE_ADDED);
}

void Component::detachSubComponent(Component* component) {
  ComponentManager* manager = component->getManager();
  if (m_live && manager && manager->getWorldManager()) manager->getWorldManager()->removeComponent(component);
  component->notifyListeners(NOTIFICATION_TYPE_REMOVED);
}

// A removed sub-component is released after the list's lock: the list's reference may be the
// last, and a component's destructor releases objects (event listeners, collidables) whose
// destructors take locks that come before the list.

void Component::removeSubComponent(Component* component) {
  // Lock: sub-component list.
  Component* removed = nullptr;
  {
    auto locked = List<Component*>::getLockedPtr(&m_subComponents);
    if (!m_subComponents.contains(component)) return;
    detachSubComponent(component);
    const unsigned index = m_subComponents.indexOf(component);
    if (index != static_cast<unsigned>(-1)) removed = m_subComponents.takeAt(index);
    m_hasSubComponents.store(m_subComponents.getSize() > 0, std::memory_order_release);
  }
  if (removed) removed->removeReference();
}

void Component::removeSubComponentAtIndex(unsigned index) {
  // Lock: sub-component list.
  Component* removed = nullptr;
  {
    auto locked = List<Component*>::getLockedPtr(&m_subComponents);
    detachSubComponent(m_subComponents.get(index));
    removed = m_subComponents.takeAt(index);
    m_hasSubComponents.store(m_subComponents.getSize() > 0, std::memory_order_release);
  }
  removed->removeReference();
}

void Component::removeAllSubComponents() {
  // Lock: sub-component list.
  List<Component*> subComponents;
  {
    auto locked = List<Component*>::getLockedPtr(&m_subComponents);
    // A snapshot: a notified listener may change the list on this thread.
    subComponents = m_subComponents;
    for (Component* component : subComponents) detachSubComponent(component);
    m_subComponents.clear();
    m_hasSubComponents.store(false, std::memory_order_release);
  }
}

List<Component*> Component::computeDepthFirstTraversal() {
  List<Component*> traversal;
  appendDepthFirst(traversal);
  return traversal;
}

void Component::appendDepthFirst(List<Component*>& traversal) {
  traversal.insert(this);
  // Lock: sub-component list.
  auto locked = List<Component*>::getLockedPtr(&m_subComponents);
  for (Component* component : m_subComponents) component->appendDepthFirst(traversal);
}

void Component::cloneSubComponents(const char* namePrefix, Component* target, bool withGeometry) {
  // Lock: sub-component list.
  auto locked = List<Component*>::getLockedPtr(&m_subComponents);
  for (Component* component : m_subComponents) {
    Component* copy = component->clone(namePrefix, withGeometry);
    if (!copy) continue;
    target->addSubComponent(copy);
    copy->removeReference();
  }
}

Transform Component::getWorldTransform() const {
  // The update takes the object's own locks, so the object is not held here: its owner keeps it.
  WorldObject* worldObject = getWorldObject();
  return worldObject ? worldObject->getWorldTransform() : Transform::IDENTITY;
}

Transform Component::getCachedWorldTransform() const {
  // Lock: the world-object lock, so that a destroying thread's detach waits for this copy.
  std::lock_guard<std::mutex> worldObjectLock(m_worldObjectLock);
  WorldObject* worldObject = getWorldObject();
  return worldObject ? worldObject->getCachedWorldTransform() : Transform::IDENTITY;
}

void Component::flagWorldObjectChanged() const {
  // Lock: the world-object lock, so that a destroying thread's detach waits for the flagging.
  std::lock_guard<std::mutex> worldObjectLock(m_worldObjectLock);
  if (WorldObject* worldObject = getWorldObject()) worldObject->markSubtreeChanged();
}

void Component::setWorldObject(WorldObject* worldObject) {
  {
    // Lock: the world-object lock.
    std::lock_guard<std::mutex> worldObjectLock(m_worldObjectLock);
    m_worldObject.store(worldObject, std::memory_order_release);
  }
  if (!hasSubComponents()) return;
  // Lock: sub-component list (each sub-component's own inside it). No sub-component keeps an
  // object that may be destroyed once this component has left it.
  auto locked = List<Component*>::getLockedPtr(&m_subComponents);
  for (Component* component : m_subComponents) component->setWorldObject(worldObject);
}

Component::Type Component::registerType() { return m_typeRegistrar.registerType(); }

}  // namespace engine
}  // namespace orvane
