// EventListener - callback lists per type, the bubbling chain and notification; notified on the render thread.
#include "Engine/Event/EventListener.h"

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

namespace {

/// The position after the one the callbacks object holds now, searched outwards from where it
/// ran, so that callbacks added or removed around it during its call are neither repeated nor
/// skipped. When it left the list, the position it held, which its successor holds now.
unsigned positionAfter(const EventListener::CallbacksList& list, EventCallbacks* callbacks, unsigned position) {
  const unsigned size = list.getSize();
  for (unsigned distance = 0; distance <= size + position; ++distance) {
    if (position + distance < size && list.get(position + distance) == callbacks) return position + distance + 1;
    if (distance != 0 && distance <= position && position - distance < size &&
        list.get(position - distance) == callbacks)
      return position - distance + 1;
  }
  return position;
}

}  // namespace

EventListener::~EventListener() {
  removeAllChildEventListeners();
  removeAllEventCallbacks();
  for (auto& entry : m_callbackLists) delete entry.second;
}

void EventListener::addEventCallbacks(EventCallbacks* callbacks, unsigned index) {
  CallbacksList* list = getOrCreateCallbacksList(callbacks->getType());
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(list);
  list->insert(callbacks, index);
}

void EventListener::removeEventCallbacks(EventCallbacks* callbacks) {
  CallbacksList* list = getCallbacksList(callbacks->getType());
  if (!list) return;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(list);
  list->remove(callbacks);
}

void EventListener::removeEventCallbacksAtIndex(const EventCallbacks::Type& type, unsigned index) {
  CallbacksList* list = getCallbacksList(type);
  if (!list) return;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(list);
  list->removeAt(index);
}

EventCallbacks* EventListener::getEventCallbacks(const EventCallbacks::Type& type, unsigned index) const {
  CallbacksList* list = getCallbacksList(type);
  if (!list) return nullptr;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(list);
  return list->get(index);
}

unsigned EventListener::getNumEventCallbacks(const EventCallbacks::Type& type) const {
  CallbacksList* list = getCallbacksList(type);
  return list ? list->getSize() : 0;
}

void EventListener::removeAllEventCallbacks() {
  // Lock: the map mutex, then each callback list in turn.
  std::lock_guard<std::mutex> mapGuard(m_mapMutex);
  for (auto& entry : m_callbackLists) {
    auto locked = CallbacksList::getLockedPtr(entry.second);
    entry.second->clear();
  }
}

void EventListener::addChildEventListener(EventListener* child, unsigned index) {
  if (isSelfOrAncestor(child)) return;
  // Keeps the child alive between leaving its previous parent and joining this one.
  child->addReference();
  if (EventListener* previous = child->getParentEventListener()) previous->removeChildEventListener(child);
  {
    // Lock: the children list.
    auto locked = common::List<EventListener*>::getLockedPtr(&m_children);
    child->setParentEventListener(this);
    m_children.insert(child, index);
  }
  child->removeReference();
}

void EventListener::removeChildEventListener(EventListener* child) {
  // Lock: the children list.
  auto locked = common::List<EventListener*>::getLockedPtr(&m_children);
  unsigned index = m_children.indexOf(child);
  if (index != static_cast<unsigned>(-1)) removeChildEventListenerAtIndex(index);
}

void EventListener::removeChildEventListenerAtIndex(unsigned index) {
  // Lock: the children list.
  auto locked = common::List<EventListener*>::getLockedPtr(&m_children);
  m_children.get(index)->setParentEventListener(nullptr);
  m_children.removeAt(index);
}

void EventListener::removeAllChildEventListeners() {
  // Lock: the children list.
  auto locked = common::List<EventListener*>::getLockedPtr(&m_children);
  for (EventListener* child : m_children) child->setParentEventListener(nullptr);
  m_children.clear();
}

EventListener::CallbacksList* EventListener::getCallbacksList(unsigned type) const {
  // Lock: the map mutex.
  std::lock_guard<std::mutex> mapGuard(m_mapMutex);
  auto found = m_callbackLists.find(type);
  return found == m_callbackLists.end() ? nullptr : found->second;
}

EventListener::CallbacksList* EventListener::getOrCreateCallbacksList(unsigned type) {
  // Lock: the map mutex.
  std::lock_guard<std::mutex> mapGuard(m_mapMutex);
  CallbacksList*& list = m_callbackLists[type];
  if (!list) list = new CallbacksList;
  return list;
}

void EventListener::notify(Event* event) {
  event->addReference();
  // A callback may drop the last other reference on this listener.
  addReference();
  if (CallbacksList* list = getCallbacksList(event->getCallbacksType())) runCallbacks(*list, event);
  // Read after the callbacks: a parent destroyed meanwhile has cleared the link.
  EventListener* parent = m_parent;
  if (!event->isConsumed() && parent) parent->notify(event);
  removeReference();
  event->removeReference();
}

void EventListener::runCallbacks(CallbacksList& list, Event* event) {
  // Lock: the callback list, for the whole pass; recursive, so callbacks may change it.
  auto locked = CallbacksList::getLockedPtr(&list);
  for (unsigned position = 0; position < list.getSize();) {
    EventCallbacks* callbacks = list.get(position);
    // A callback that removes itself must not be deleted during its own call.
    callbacks->addReference();
    callbacks->handleEvent(this, event);
    position = positionAfter(list, callbacks, position);
    callbacks->removeReference();
  }
}

bool EventListener::isSelfOrAncestor(const EventListener* listener) const {
  for (const EventListener* link = this; link; link = link->m_parent)
    if (link == listener) return true;
  return false;
}

}  // namespace engine
}  // namespace orvane
