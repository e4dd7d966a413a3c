// EventDispatcher - queued posting from any thread and the delivery order of each update on the render thread.
#include "Engine/Event/EventDispatcher.h"

#include <mutex>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

namespace {

/// The listener that stands for the picked object, or null.
EventListener* pickedListener(PickDetails* details) {
  CollisionComponent* component = details ? details->getCollisionComponent() : nullptr;
  return component ? component->getEventListener() : nullptr;
}

/// A subscriber change: holds a reference on its listener until it has run.
class SubscriberOp : public UpdateOp {
 public:
  ~SubscriberOp() override { m_listener->removeReference(); }

 protected:
  explicit SubscriberOp(EventListener* listener) : m_listener(listener) { m_listener->addReference(); }

  EventListener* m_listener;
};

}  // namespace

bool Event::DispatchOp::bind(EventDispatcher* dispatcher) {
  EventDispatcher* bound = m_dispatcher.load(std::memory_order_relaxed);
  if (bound) return bound == dispatcher;
  return m_dispatcher.compare_exchange_strong(bound, dispatcher, std::memory_order_relaxed) || bound == dispatcher;
}

void Event::DispatchOp::execute() { m_dispatcher.load(std::memory_order_relaxed)->dispatchEvent(&m_event); }

/// Delivers an event whose own operation serves another dispatcher.
class EventDispatcher::EventDispatchOp : public UpdateOp {
 public:
  EventDispatchOp(EventDispatcher& dispatcher, Event* event) : m_dispatcher(dispatcher), m_event(event) {
    m_event->addReference();
  }
  ~EventDispatchOp() override { m_event->removeReference(); }

  // UpdateOp
  void execute() override { m_dispatcher.dispatchEvent(m_event); }

 private:
  EventDispatcher& m_dispatcher;
  Event* m_event;
};

class EventDispatcher::AddSubscriberOp : public SubscriberOp {
 public:
  AddSubscriberOp(EventDispatcher& dispatcher, EventListener* listener, SubscriptionType type)
      : SubscriberOp(listener), m_dispatcher(dispatcher), m_type(type) {}

  // UpdateOp
  void execute() override { m_dispatcher.executeAddSubscriber(m_listener, m_type); }

 private:
  EventDispatcher& m_dispatcher;
  const SubscriptionType m_type;
};

class EventDispatcher::RemoveSubscriberOp : public SubscriberOp {
 public:
  RemoveSubscriberOp(EventDispatcher& dispatcher, EventListener* listener, SubscriptionType type)
      : SubscriberOp(listener), m_dispatcher(dispatcher), m_type(type) {}

  // UpdateOp
  void execute() override { m_dispatcher.executeRemoveSubscriber(m_listener, m_type); }

 private:
  EventDispatcher& m_dispatcher;
  const SubscriptionType m_type;
};

class EventDispatcher::RemoveAllSubscribersOp : public UpdateOp {
 public:
  explicit RemoveAllSubscribersOp(EventDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

  // UpdateOp
  void execute() override { m_dispatcher.executeRemoveAllSubscribers(); }

 private:
  EventDispatcher& m_dispatcher;
};

EventDispatcher::EventDispatcher() {
  m_lock.setRank(LockRank::EVENT_DISPATCHER);
  m_operationQueue.setRank(LockRank::OPERATION_QUEUE);
  m_currentTargets.setRank(LockRank::CURRENT_TARGETS);
  for (ListenerList*& subscribers : m_subscribers) subscribers = new ListenerList;
}

EventDispatcher::~EventDispatcher() {
  ManagerTrace::record("EventDispatcher::~EventDispatcher");
  m_currentTargets.clear();
  UpdateOp::discardAll(m_operationQueue);
  for (ListenerList*& subscribers : m_subscribers) {
    delete subscribers;
    subscribers = nullptr;
  }
}

void EventDispatcher::postEvent(Event* event) {
  Event::DispatchOp& own = event->getDispatchOp();
  if (own.bind(this))
    UpdateOp::push(m_operationQueue, &own, true);
  else
    UpdateOp::push(m_operationQueue, new EventDispatchOp(*this, event));
}

void EventDispatcher::addSubscriber(EventListener* listener, const SubscriptionType& type) {
  UpdateOp::push(m_operationQueue, new AddSubscriberOp(*this, listener, type));
}

void EventDispatcher::removeSubscriber(EventListener* listener, const SubscriptionType& type) {
  UpdateOp::push(m_operationQueue, new RemoveSubscriberOp(*this, listener, type));
}

void EventDispatcher::removeAllSubscribers() { UpdateOp::push(m_operationQueue, new RemoveAllSubscribersOp(*this)); }

void EventDispatcher::initialize() {
  ManagerTrace::record("EventDispatcher::initialize");
  // Lock: the dispatcher's lock.
  std::lock_guard<common::Mutex> guard(m_lock);
  m_running = true;
}

void EventDispatcher::update() {
  ManagerTrace::record("EventDispatcher::update");
  // Lock: the dispatcher's lock, for the whole delivery.
  std::lock_guard<common::Mutex> guard(m_lock);
  if (!m_running) return;
  {
    // Lock: each callback list the update runs, once, until the queue is drained.
    struct BatchScope {
      explicit BatchScope(EventListener::DeliveryBatch& batch) : batch(batch) { batch.open(); }
      ~BatchScope() { batch.close(); }
      EventListener::DeliveryBatch& batch;
    } scope(m_batch);
    processUpdateQueue();
  }
  clearCurrentTargets();
}

void EventDispatcher::clearCurrentTargets() {
  if (m_currentTargets.getSize() == 0) return;
  // Dropped after the targets' lock: the last reference on a listener may go with them.
  ListenerList dropped;
  {
    // Lock: the current targets.
    auto targets = ListenerList::getLockedPtr(&m_currentTargets);
    dropped = m_currentTargets;
    m_currentTargets.clear();
  }
}

void EventDispatcher::shutdown() {
  ManagerTrace::record("EventDispatcher::shutdown");
  // Lock: the dispatcher's lock.
  std::lock_guard<common::Mutex> guard(m_lock);
  m_running = false;
  // A shutdown from a callback joins threads that may be waiting for a list the update holds.
  m_batch.release();
  UpdateOp::discardAll(m_operationQueue);
  clearCurrentTargets();
  for (ListenerList*& subscribers : m_subscribers) {
    delete subscribers;
    subscribers = nullptr;
  }
}

void EventDispatcher::processUpdateQueue() { UpdateOp::executeAll(m_operationQueue); }

void EventDispatcher::dispatchEvent(Event* event) {
  notifySubscribers(SUBSCRIPTION_TYPE_BEFORE, event);
  switch (event->getType()) {
    case Event::TYPE_STYLUS_ENTERED:
    case Event::TYPE_STYLUS_EXITED:
      notifyPicked(event);
      break;
    case Event::TYPE_STYLUS_INTERSECTS:
      addPickedTargets(event);
      break;
    default:
      notifyUnsubscribedTargets(event);
      break;
  }
  notifySubscribers(SUBSCRIPTION_TYPE_AFTER, event);
}

void EventDispatcher::notifyPicked(Event* event) {
  // The type value decides the class, as for the typed callbacks.
  auto* pickEvent = static_cast<StylusPickEvent*>(event);
  for (unsigned i = 0; i < pickEvent->getNumPickDetails(); ++i) {
    EventListener* listener = pickedListener(pickEvent->getPickDetails(i));
    if (listener && !listener->isSubscribed()) listener->notify(event, &m_batch);
  }
}

void EventDispatcher::addPickedTargets(Event* event) {
  auto* pickEvent = static_cast<StylusPickEvent*>(event);
  // Lock: the current targets.
  auto targets = ListenerList::getLockedPtr(&m_currentTargets);
  for (unsigned i = 0; i < pickEvent->getNumPickDetails(); ++i)
    if (EventListener* listener = pickedListener(pickEvent->getPickDetails(i))) m_currentTargets.insert(listener);
}

void EventDispatcher::notifyUnsubscribedTargets(Event* event) {
  for (unsigned i = 0; i < m_currentTargets.getSize(); ++i) {
    EventListener* listener = m_currentTargets.get(i);
    if (!listener->isSubscribed()) listener->notify(event, &m_batch);
  }
}

void EventDispatcher::notifySubscribers(SubscriptionType type, Event* event) {
  // The list is read again at each step: a callback that shuts the world down deletes it.
  for (unsigned i = 0; m_subscribers[type] && i < m_subscribers[type]->getSize(); ++i)
    m_subscribers[type]->get(i)->notify(event, &m_batch);
}

void EventDispatcher::executeAddSubscriber(EventListener* listener, SubscriptionType type) {
  if (!m_subscribers[type]) return;
  m_subscribers[type]->insert(listener);
  listener->setSubscribed(true);
}

void EventDispatcher::executeRemoveSubscriber(EventListener* listener, SubscriptionType type) {
  if (!m_subscribers[type]) return;
  m_subscribers[type]->remove(listener);
  listener->setSubscribed(false);
}

void EventDispatcher::executeRemoveAllSubscribers() {
  for (ListenerList* subscribers : m_subscribers) {
    if (!subscribers) continue;
    for (EventListener* listener : *subscribers) listener->setSubscribed(false);
    subscribers->clear();
  }
}

}  // namespace engine
}  // namespace orvane
