// EventListener - holds callbacks per callbacks type and passes events on to its parent; notified on the render thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Event/EventCallbacks.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Event;

/// Lock order: a callback list's lock before the map mutex. The map mutex is innermost: it is held
/// only to look a list up or create it, never while another lock is taken or callbacks run. A
/// callback list is locked (recursively) for the whole pass over it, so a callback may add or
/// remove callbacks of its own listener; the pass then runs every callbacks object still listed
/// when it reaches its place, once per listing; a callbacks object removed during a pass is released
/// when the outermost pass over its list ends. The parent link holds no reference; the children
/// list holds one on each child.
class EventListener : public common::ReferenceObject {
 public:
  using CallbacksList = common::List<EventCallbacks*>;

  EventListener();
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;
  /// Removes the children (clearing their parents), then empties and deletes the callback lists.
  ~EventListener() override;

  /// Inserts into the list of the callbacks' type (index -1 appends), taking a reference.
  /// Duplicates are allowed. Any thread.
  void addEventCallbacks(EventCallbacks* callbacks, unsigned index = static_cast<unsigned>(-1));
  /// Drops the first entry of callbacks; nothing when absent.
  void removeEventCallbacks(EventCallbacks* callbacks);
  /// Nothing when the type has no list; otherwise index must be below the list's size.
  void removeEventCallbacksAtIndex(const EventCallbacks::Type& type, unsigned index);
  /// Null when the type has no list; otherwise index must be below the list's size.
  EventCallbacks* getEventCallbacks(const EventCallbacks::Type& type, unsigned index) const;
  /// 0 when the type has no list.
  unsigned getNumEventCallbacks(const EventCallbacks::Type& type) const;
  /// Empties every list; the lists themselves stay.
  void removeAllEventCallbacks();

  /// Makes this listener the child's parent, taking a reference (index -1 appends). The child
  /// first leaves the children of its previous parent. Refused (nothing changes) for this listener
  /// itself and for its ancestors, which would close a loop.
  void addChildEventListener(EventListener* child, unsigned index = static_cast<unsigned>(-1));
  /// Clears the child's parent and drops it; nothing when it is not a child.
  void removeChildEventListener(EventListener* child);
  /// index must be below the number of children.
  void removeChildEventListenerAtIndex(unsigned index);
  void removeAllChildEventListeners();
  /// index must be below the number of children. No lock.
  EventListener* getChildEventListener(unsigned index) const { return m_children.get(index); }
  unsigned getNumChildEventListeners() const { return m_children.getSize(); }
  EventListener* getParentEventListener() const { return m_parent; }

 private:
  friend class EventDispatcher;

  struct CallbacksEntry;

  /// A delivery batch (one dispatcher update; a nested update of the same dispatcher joins it):
  /// the first notification of a listener in it takes a reference on the listener and locks the
  /// callback list it runs, and both are kept until the batch ends, so later deliveries of the
  /// batch take neither. Another thread changing the callbacks of such a listener waits for the
  /// batch's end instead of the pass's. Used by the thread that holds its dispatcher's lock.
  class DeliveryBatch {
   public:
    DeliveryBatch() = default;
    DeliveryBatch(const DeliveryBatch&) = delete;
    DeliveryBatch& operator=(const DeliveryBatch&) = delete;
    ~DeliveryBatch() { release(); }

    /// Scopes one update: the holds are released when the outermost scope ends.
    void open() { ++m_depth; }
    void close() {
      if (--m_depth == 0) release();
    }
    bool isOpen() const { return m_depth > 0; }
    /// Unlocks and drops everything held so far (a shutdown inside the batch, so that the threads
    /// it joins are not left waiting for a list); the batch stays open.
    void release();
    /// Keeps listener and its entry's list until the batch ends.
    void hold(EventListener& listener, CallbacksEntry& entry);

   private:
    struct Hold {
      EventListener* listener;
      CallbacksEntry* entry;
    };

    unsigned m_depth = 0;
    /// Keeps its capacity from one batch to the next.
    std::vector<Hold> m_holds;
  };

  void setParentEventListener(EventListener* parent) { m_parent = parent; }
  void setSubscribed(bool subscribed) { m_subscribed = subscribed; }
  bool isSubscribed() const { return m_subscribed; }
  /// The list of that callbacks type or null, looked up under the map mutex.
  CallbacksList* getCallbacksList(unsigned type) const;
  /// Runs the callbacks of the event's type, then passes the event to the parent unless a
  /// callback consumed it. The caller keeps event alive throughout. With an open batch, the
  /// listeners that run callbacks are held in it. Render thread.
  void notify(Event* event, DeliveryBatch* batch = nullptr);

  /// The next position of a pass over a list. Changes to the list during the pass move it, so that
  /// the pass neither skips nor repeats a listing. Guarded by the list's lock.
  struct PassCursor {
    unsigned next;
    PassCursor* outer;
  };
  /// A callbacks list, the passes running over it (innermost first) and the callbacks removed
  /// during them, whose references are dropped when the passes are over.
  struct CallbacksEntry {
    CallbacksList list;
    PassCursor* passes = nullptr;
    std::vector<EventCallbacks*> removedDuringPass;
    /// The delivery batch that holds the list locked, or null. Written under the list's lock;
    /// read by any batch to learn whether it holds the list already.
    std::atomic<const DeliveryBatch*> heldBy{nullptr};
  };

  /// Types below this are looked up in an array without a lock; the rest in the map.
  static constexpr unsigned NUM_DIRECT_TYPES = 16;

  CallbacksEntry* getEntry(unsigned type) const;
  /// The entry of that type, created when absent. Takes the map mutex.
  CallbacksEntry* getOrCreateEntry(unsigned type);
  static CallbacksEntry* newEntry();
  /// Runs every callbacks object of the list; one removed meanwhile stays alive until the pass ends.
  /// listLocked: the caller holds the list's lock already.
  void runCallbacks(CallbacksEntry& entry, Event* event, bool listLocked);
  /// The list operations that keep the running passes' positions. The caller holds the list's lock.
  static void insertCallbacks(CallbacksEntry& entry, EventCallbacks* callbacks, unsigned index);
  static void removeCallbacksAt(CallbacksEntry& entry, unsigned index);
  static void clearCallbacks(CallbacksEntry& entry);
  /// Drops the references on the callbacks removed during the passes that just ended.
  static void releaseRemovedCallbacks(CallbacksEntry& entry);
  /// Whether listener is this one or one of its ancestors.
  bool isSelfOrAncestor(const EventListener* listener) const;

  /// Set once under the map mutex, then read without it; entries live as long as the listener.
  std::atomic<CallbacksEntry*> m_directEntries[NUM_DIRECT_TYPES] = {};
  std::map<unsigned, CallbacksEntry*> m_callbackLists;
  common::Mutex m_mapMutex;
  EventListener* m_parent = nullptr;
  common::List<EventListener*> m_children;
  common::AtomicBool m_subscribed;
};

}  // namespace engine
}  // namespace orvane
