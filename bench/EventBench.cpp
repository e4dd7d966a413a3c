// EventBench - events through the dispatcher to three listeners, next to a plain loop calling the same callbacks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/KeyboardEventCallbacks.h"

namespace {

using orvane::engine::Event;
using orvane::engine::EventDispatcher;
using orvane::engine::EventListener;
using orvane::engine::KeyboardEvent;
using orvane::engine::KeyboardEventCallbacks;

constexpr int LISTENERS = 3;
constexpr int EVENTS_PER_UPDATE = 1000;

class CountingKeyboard : public KeyboardEventCallbacks {
 public:
  // The entry point a listener calls, public here so that the plain loop calls it the same way.
  using KeyboardEventCallbacks::handleEvent;

  // KeyboardEventCallbacks
  void keyPress(EventListener*, KeyboardEvent* event) override { m_sum += event->getKeyCode(); }

  long getSum() const { return m_sum; }

 private:
  long m_sum = 0;
};

class BenchDispatcher : public EventDispatcher {
 public:
  using EventDispatcher::initialize;
  using EventDispatcher::shutdown;
  using EventDispatcher::update;
};

/// Three listeners, each with one counting callbacks object.
struct Audience {
  Audience() {
    for (int i = 0; i < LISTENERS; ++i) {
      listeners.push_back(new EventListener);
      callbacks.push_back(new CountingKeyboard);
      listeners.back()->addEventCallbacks(callbacks.back());
    }
  }
  ~Audience() {
    for (CountingKeyboard* c : callbacks) c->removeReference();
    for (EventListener* l : listeners) l->removeReference();
  }
  long sum() const {
    long total = 0;
    for (CountingKeyboard* c : callbacks) total += c->getSum();
    return total;
  }

  std::vector<EventListener*> listeners;
  std::vector<CountingKeyboard*> callbacks;
};

/// The same three listeners, subscribed to a running dispatcher.
struct SubscribedAudience {
  SubscribedAudience() {
    dispatcher.initialize();
    for (EventListener* listener : audience.listeners)
      dispatcher.addSubscriber(listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    dispatcher.update();
  }
  ~SubscribedAudience() { dispatcher.shutdown(); }

  /// One update's worth of key presses, posted as a producer posts them and delivered.
  void deliver() {
    for (int i = 0; i < EVENTS_PER_UPDATE; ++i) {
      auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, static_cast<unsigned>(i));
      dispatcher.postEvent(event);
      event->removeReference();
    }
    dispatcher.update();
  }
  /// The same events handed straight to the same callbacks objects.
  void callPlainly() {
    for (int i = 0; i < EVENTS_PER_UPDATE; ++i) {
      auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, static_cast<unsigned>(i));
      for (int l = 0; l < LISTENERS; ++l) audience.callbacks[l]->handleEvent(audience.listeners[l], event);
      event->removeReference();
    }
  }

  Audience audience;
  BenchDispatcher dispatcher;
};

double secondsOf(void (SubscribedAudience::*work)(), SubscribedAudience& subject, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) (subject.*work)();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rounds that alternate the dispatcher and the plain loop (20 updates each), so that both see the
// same machine load; each round gives a ratio, and the counters are the medians over the rounds.
void BM_EventDispatcherVersusPlainLoop(benchmark::State& state) {
  constexpr int UPDATES_PER_ROUND = 20;
  SubscribedAudience subject;
  // Warm-up, not measured.
  secondsOf(&SubscribedAudience::deliver, subject, UPDATES_PER_ROUND);
  secondsOf(&SubscribedAudience::callPlainly, subject, UPDATES_PER_ROUND);
  std::vector<double> ratios;
  std::vector<double> engineRates;
  for (auto _ : state) {
    const double engine = secondsOf(&SubscribedAudience::deliver, subject, UPDATES_PER_ROUND);
    const double plain = secondsOf(&SubscribedAudience::callPlainly, subject, UPDATES_PER_ROUND);
    ratios.push_back(engine / plain);
    engineRates.push_back(UPDATES_PER_ROUND * EVENTS_PER_UPDATE / engine);
  }
  auto median = [](std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  state.counters["engine/plain"] = median(ratios);
  state.counters["events/s"] = median(engineRates);
  state.counters["deliveries/s"] = median(engineRates) * LISTENERS;
}
BENCHMARK(BM_EventDispatcherVersusPlainLoop)->Iterations(101);

// Each iteration posts EVENTS_PER_UPDATE key presses (made as a producer makes them) and runs one
// update, which delivers each to the three subscribers. Items are events delivered.
void BM_EventDispatcherThreeListeners(benchmark::State& state) {
  Audience audience;
  BenchDispatcher dispatcher;
  dispatcher.initialize();
  for (EventListener* listener : audience.listeners)
    dispatcher.addSubscriber(listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  dispatcher.update();
  for (auto _ : state) {
    for (int i = 0; i < EVENTS_PER_UPDATE; ++i) {
      auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, static_cast<unsigned>(i));
      dispatcher.postEvent(event);
      event->removeReference();
    }
    dispatcher.update();
  }
  benchmark::DoNotOptimize(audience.sum());
  dispatcher.shutdown();
  state.SetItemsProcessed(state.iterations() * EVENTS_PER_UPDATE);
  state.counters["deliveries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * EVENTS_PER_UPDATE * LISTENERS, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EventDispatcherThreeListeners);

// The same events made the same way, handed by a plain loop straight to the same three callbacks
// objects through the same virtual entry point (handleEvent, then keyPress). This file is built
// without devirtualisation, so both calls stay indirect as they are in the engine.
void BM_PlainLoopThreeCallbacks(benchmark::State& state) {
  Audience audience;
  for (auto _ : state) {
    for (int i = 0; i < EVENTS_PER_UPDATE; ++i) {
      auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, static_cast<unsigned>(i));
      for (int l = 0; l < LISTENERS; ++l) audience.callbacks[l]->handleEvent(audience.listeners[l], event);
      event->removeReference();
    }
  }
  benchmark::DoNotOptimize(audience.sum());
  state.SetItemsProcessed(state.iterations() * EVENTS_PER_UPDATE);
}
BENCHMARK(BM_PlainLoopThreeCallbacks);

}  // namespace
