// EventListener - callback lists per type, the bubbling chain and notification; notified on the render thread.
#include "Engine/Event/EventListener.h"

#include <algorithm>
#include <vector>

#include "Engine/Event/Event.h"
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

void EventListener::DeliveryBatch::release() {
  // Taken out first: what a drop destroys may reach this batch again.
  std::vector<Hold> holds;
  holds.swap(m_holds);
  for (Hold& hold : holds) {
    // A list with a pass running stays held, as the pass relies on this lock, until the batch closes.
    if (hold.entry->passes) {
      m_holds.push_back(hold);
      hold.listener = nullptr;
      continue;
    }
    hold.entry->heldBy.store(nullptr, std::memory_order_relaxed);
    hold.entry->list.unlock();
  }
  for (const Hold& hold : holds)
    if (hold.listener) hold.listener->removeReference();
  holds.clear();
  // Keeps the capacity for the next batch.
  if (m_holds.empty()) m_holds.swap(holds);
}

void EventListener::DeliveryBatch::hold(EventListener& listener, CallbacksEntry& entry) {
  if (entry.heldBy.load(std::memory_order_relaxed) == this) return;
  listener.addReference();
  // Lock: the callback list, until the batch ends.
  entry.list.lock();
  entry.heldBy.store(this, std::memory_order_relaxed);
  m_holds.push_back({&listener, &entry});
}

EventListener::EventListener() {
  m_mapMutex.setRank(LockRank::CALLBACK_MAP);
  m_children.setRank(LockRank::LISTENER_CHILDREN);
}

EventListener::~EventListener() {
  removeAllChildEventListeners();
  removeAllEventCallbacks();
  for (auto& entry : m_directEntries) delete entry.load(std::memory_order_relaxed);
  for (auto& entry : m_callbackLists) delete entry.second;
}

void EventListener::addEventCallbacks(EventCallbacks* callbacks, unsigned index) {
  CallbacksEntry* entry = getOrCreateEntry(callbacks->getType());
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(&entry->list);
  insertCallbacks(*entry, callbacks, index);
}

void EventListener::removeEventCallbacks(EventCallbacks* callbacks) {
  CallbacksEntry* entry = getEntry(callbacks->getType());
  if (!entry) return;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(&entry->list);
  const unsigned index = entry->list.indexOf(callbacks);
  if (index != static_cast<unsigned>(-1)) removeCallbacksAt(*entry, index);
}

void EventListener::removeEventCallbacksAtIndex(const EventCallbacks::Type& type, unsigned index) {
  CallbacksEntry* entry = getEntry(type);
  if (!entry) return;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(&entry->list);
  removeCallbacksAt(*entry, index);
}

EventCallbacks* EventListener::getEventCallbacks(const EventCallbacks::Type& type, unsigned index) const {
  CallbacksEntry* entry = getEntry(type);
  if (!entry) return nullptr;
  // Lock: the callback list.
  auto locked = CallbacksList::getLockedPtr(&entry->list);
  return entry->list.get(index);
}

unsigned EventListener::getNumEventCallbacks(const EventCallbacks::Type& type) const {
  CallbacksEntry* entry = getEntry(type);
  return entry ? entry->list.getSize() : 0;
}

void EventListener::removeAllEventCallbacks() {
  // Entries live as long as the listener, so they can be emptied after the map mutex is released:
  // a list's lock is never taken under the map mutex.
  std::vector<CallbacksEntry*> entries;
  {
    // Lock: the map mutex.
    std::lock_guard<const common::Mutex> mapGuard(m_mapMutex);
    for (auto& entry : m_directEntries)
      if (CallbacksEntry* direct = entry.load(std::memory_order_relaxed)) entries.push_back(direct);
    for (auto& entry : m_callbackLists) entries.push_back(entry.second);
  }
  for (CallbacksEntry* entry : entries) {
    // Lock: the callback list.
    auto locked = CallbacksList::getLockedPtr(&entry->list);
    clearCallbacks(*entry);
  }
}

void EventListener::insertCallbacks(CallbacksEntry& entry, EventCallbacks* callbacks, unsigned index) {
  const unsigned position = std::min(index, entry.list.getSize());
  entry.list.insert(callbacks, position);
  // A listing placed before a pass's position is one the pass has gone by: it does not run now.
  for (PassCursor* pass = entry.passes; pass; pass = pass->outer)
    if (position < pass->next) ++pass->next;
}

void EventListener::removeCallbacksAt(CallbacksEntry& entry, unsigned index) {
  if (!entry.passes) {
    entry.list.removeAt(index);
    return;
  }
  for (PassCursor* pass = entry.passes; pass; pass = pass->outer)
    if (index < pass->next) --pass->next;
  // A pass may be running this very object: it stays alive until the passes are over.
  entry.removedDuringPass.push_back(entry.list.takeAt(index));
}

void EventListener::clearCallbacks(CallbacksEntry& entry) {
  if (!entry.passes) {
    entry.list.clear();
    return;
  }
  for (PassCursor* pass = entry.passes; pass; pass = pass->outer) pass->next = 0;
  while (entry.list.getSize() > 0) entry.removedDuringPass.push_back(entry.list.takeAt(entry.list.getSize() - 1));
}

void EventListener::releaseRemovedCallbacks(CallbacksEntry& entry) {
  // Emptied before the drops, keeping its capacity: a destructor may change the list again.
  while (!entry.removedDuringPass.empty()) {
    EventCallbacks* callbacks = entry.removedDuringPass.back();
    entry.removedDuringPass.pop_back();
    callbacks->removeReference();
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
  CallbacksEntry* entry = getEntry(type);
  return entry ? &entry->list : nullptr;
}

EventListener::CallbacksEntry* EventListener::getEntry(unsigned type) const {
  if (type < NUM_DIRECT_TYPES) return m_directEntries[type].load(std::memory_order_acquire);
  // Lock: the map mutex.
  std::lock_guard<const common::Mutex> mapGuard(m_mapMutex);
  auto found = m_callbackLists.find(type);
  return found == m_callbackLists.end() ? nullptr : found->second;
}

EventListener::CallbacksEntry* EventListener::getOrCreateEntry(unsigned type) {
  // Lock: the map mutex.
  std::lock_guard<const common::Mutex> mapGuard(m_mapMutex);
  if (type < NUM_DIRECT_TYPES) {
    std::atomic<CallbacksEntry*>& direct = m_directEntries[type];
    if (CallbacksEntry* entry = direct.load(std::memory_order_relaxed)) return entry;
    CallbacksEntry* entry = newEntry();
    direct.store(entry, std::memory_order_release);
    return entry;
  }
  CallbacksEntry*& entry = m_callbackLists[type];
  if (!entry) entry = newEntry();
  return entry;
}

EventListener::CallbacksEntry* EventListener::newEntry() {
  auto* entry = new CallbacksEntry;
  entry->list.setRank(LockRank::CALLBACK_LIST);
  return entry;
}

void EventListener::notify(Event* event, DeliveryBatch* batch) {
  const unsigned type = event->getCallbacksType();
  const bool inBatch = batch && batch->isOpen();
  for (EventListener* listener = this; listener;) {
    // Without callbacks of the type nothing runs that could drop the listener.
    CallbacksEntry* entry = listener->getEntry(type);
    // A callback may drop the last other reference on the listener being notified: it holds one
    // of its own, for the batch or for this delivery.
    if (entry && inBatch) batch->hold(*listener, *entry);
    const bool ownReference = entry && !inBatch;
    if (ownReference) listener->addReference();
    if (entry) listener->runCallbacks(*entry, event, inBatch);
    // Read after the callbacks: a parent destroyed meanwhile has cleared the link. A parent holds
    // a reference on its child, so the drop below cannot take the parent's link with it.
    EventListener* parent = event->isConsumed() ? nullptr : listener->m_parent;
    if (ownReference) listener->removeReference();
    listener = parent;
  }
}

void EventListener::runCallbacks(CallbacksEntry& entry, Event* event, bool listLocked) {
  // Lock: the callback list, for the whole pass (unless the caller holds it); recursive, so
  // callbacks may change it.
  auto locked = CallbacksList::getLockedPtr(listLocked ? nullptr : &entry.list);
  // Listed for the pass's length, also when a callback throws.
  struct ListedPass {
    explicit ListedPass(CallbacksEntry& entry) : entry(entry), cursor{0, entry.passes} { entry.passes = &cursor; }
    ~ListedPass() {
      entry.passes = cursor.outer;
      if (!entry.passes) releaseRemovedCallbacks(entry);
    }
    CallbacksEntry& entry;
    PassCursor cursor;
  } pass(entry);
  while (pass.cursor.next < entry.list.getSize()) {
    // Removal during the pass defers the drop, so the object outlives its own call.
    entry.list.get(pass.cursor.next++)->handleEvent(this, event);
  }
}

bool EventListener::isSelfOrAncestor(const EventListener* listener) const {
  for (const EventListener* link = this; link; link = link->m_parent)
    if (link == listener) return true;
  return false;
}

}  // namespace engine
}  // namespace orvane
