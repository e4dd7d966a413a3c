// EventDispatcher - delivers the world's events to listeners; posted from any thread, delivered on the render thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Event/EventListener.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class Event;

/// Posting and subscriber changes are queued under the queue's own short lock; update() runs
/// them in posting order on the render thread (in explicit mode, the caller of executeFrame),
/// under the dispatcher's lock. Each event goes to subscriber list 0, then to the current targets
/// (the listeners of the objects under the stylus) that are not subscribers, then to list 1.
/// Not reference counted: the world manager owns it.
class EventDispatcher {
 public:
  enum SubscriptionType {
    SUBSCRIPTION_TYPE_NONE = -1,
    SUBSCRIPTION_TYPE_BEFORE = 0,  ///< notified before all other recipients of an event
    SUBSCRIPTION_TYPE_AFTER = 1,   ///< notified after them
    NUM_SUBSCRIPTION_TYPES
  };

  EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  /// Releases the current targets and drops what is still queued without running it.
  ~EventDispatcher();

  /// Queues event (not null) for the next update; takes its own reference, so the caller drops
  /// its one right after. Any thread.
  void postEvent(Event* event);
  /// Queue the change for the next update, in order with the events around it. type is 0 or 1.
  /// Any thread.
  void addSubscriber(EventListener* listener, const SubscriptionType& type);
  void removeSubscriber(EventListener* listener, const SubscriptionType& type);
  void removeAllSubscribers();

  bool isRunning() const { return m_running; }

 protected:
  friend class Event;
  friend class Renderer;
  friend class WorldManager;

  /// Starts delivery; what was queued before is delivered at the next update.
  void initialize();
  /// Runs everything queued so far, then forgets the current targets. Nothing when not running.
  /// Render thread.
  void update();
  /// Stops for good: drops what is queued without running it, the current targets and both
  /// subscriber lists. Later posts are never delivered.
  void shutdown();

 private:
  class EventDispatchOp;
  class AddSubscriberOp;
  class RemoveSubscriberOp;
  class RemoveAllSubscribersOp;

  using ListenerList = common::List<EventListener*>;

  void processUpdateQueue();
  /// Forgets the listeners of the objects under the stylus.
  void clearCurrentTargets();
  void dispatchEvent(Event* event);
  /// Delivers a stylus enter or exit event to the listeners of the picked objects that are not
  /// subscribers.
  void notifyPicked(Event* event);
  /// Appends the listeners of the objects an intersect event names to the current targets.
  void addPickedTargets(Event* event);
  void notifyUnsubscribedTargets(Event* event);
  /// Reads the list again at each step, so a shutdown from a callback leaves no dangling list.
  void notifySubscribers(SubscriptionType type, Event* event);

  void executeAddSubscriber(EventListener* listener, SubscriptionType type);
  void executeRemoveSubscriber(EventListener* listener, SubscriptionType type);
  void executeRemoveAllSubscribers();

  common::AtomicBool m_running;
  common::Mutex m_lock;
  UpdateOpQueue m_operationQueue;
  ListenerList* m_subscribers[NUM_SUBSCRIPTION_TYPES];
  ListenerList m_currentTargets;
  /// The listeners the running update has notified; guarded by the dispatcher's lock.
  EventListener::DeliveryBatch m_batch;
};

}  // namespace engine
}  // namespace orvane
