// EventPool: blocks reused across updates and across threads, every size, and freed events kept poisoned for
// AddressSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Engine/Event/EventPool.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/KeyboardEventCallbacks.h"
#include "Engine/Event/tests/EventTestDoubles.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using orvane::engine::Event;
using orvane::engine::EventDispatcher;
using orvane::engine::EventListener;
using orvane::engine::EventPool;
using orvane::engine::KeyboardEvent;
using orvane::engine::KeyboardEventCallbacks;
using orvane::testing::Held;
using orvane::testing::make;
using orvane::testing::TestDispatcher;
using Addresses = std::set<const void*>;

namespace {

constexpr int EVENTS_PER_UPDATE = 1000;

/// Adds up the key codes it is handed and counts the events.
class SummingKeyboard : public KeyboardEventCallbacks {
 public:
  std::atomic<long> sum{0};
  std::atomic<int> count{0};

 protected:
  // KeyboardEventCallbacks
  void keyPress(EventListener*, KeyboardEvent* event) override {
    sum += event->getKeyCode();
    ++count;
  }
};

/// A running dispatcher with one listener that sums key presses.
class EventPoolTest : public ::testing::Test {
 protected:
  EventPoolTest() {
    listener->addEventCallbacks(callbacks.get());
    dispatcher.initialize();
    dispatcher.addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    dispatcher.update();
  }
  ~EventPoolTest() override { dispatcher.shutdown(); }

  /// Posts one update's worth of key presses (codes 0 to EVENTS_PER_UPDATE - 1) and returns where they lived.
  Addresses post() {
    Addresses addresses;
    for (int i = 0; i < EVENTS_PER_UPDATE; ++i) {
      auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, static_cast<unsigned>(i));
      addresses.insert(event);
      dispatcher.post(event);
    }
    return addresses;
  }

  static long sumOfOneUpdate() { return static_cast<long>(EVENTS_PER_UPDATE) * (EVENTS_PER_UPDATE - 1) / 2; }

  Held<SummingKeyboard> callbacks = make<SummingKeyboard>();
  Held<EventListener> listener = make<EventListener>();
  TestDispatcher dispatcher;
};

TEST_F(EventPoolTest, TheNextUpdatesEventsLiveInTheBlocksOfTheLastOnes) {
  const Addresses first = post();
  dispatcher.update();
  const Addresses second = post();
  dispatcher.update();

  EXPECT_EQ(second, first);
  EXPECT_EQ(callbacks->count, 2 * EVENTS_PER_UPDATE);
  EXPECT_EQ(callbacks->sum, 2 * sumOfOneUpdate());
}

// The producer waits for each update's delivery, so the dispatcher's thread frees what the producer made
// while the producer goes on making more.
TEST_F(EventPoolTest, EventsMadeOnOneThreadAndFreedOnAnotherComeBackToTheMaker) {
  constexpr int UPDATES = 12;
  std::vector<Addresses> made(UPDATES);
  std::thread producer([&] {
    for (int u = 0; u < UPDATES; ++u) {
      made[u] = post();
      while (callbacks->count < (u + 1) * EVENTS_PER_UPDATE) std::this_thread::yield();
    }
  });
  while (callbacks->count < UPDATES * EVENTS_PER_UPDATE) {
    dispatcher.update();
    std::this_thread::yield();
  }
  producer.join();

  Addresses earlier;
  for (int u = 0; u < UPDATES / 2; ++u) earlier.insert(made[u].begin(), made[u].end());
  const auto reused = std::count_if(made.back().begin(), made.back().end(),
                                    [&earlier](const void* address) { return earlier.count(address) != 0; });
  EXPECT_GT(reused, 0);
  EXPECT_EQ(callbacks->sum, UPDATES * sumOfOneUpdate());
}

TEST(EventPool, AThreadsFreeBlocksPassToTheNextThreadWhenItEnds) {
  Addresses freedByFirst;
  std::thread first([&freedByFirst] {
    std::vector<KeyboardEvent*> events;
    for (int i = 0; i < 10; ++i) events.push_back(new KeyboardEvent(Event::TYPE_KEY_PRESSED, 0));
    for (KeyboardEvent* event : events) {
      freedByFirst.insert(event);
      event->removeReference();
    }
  });
  first.join();
  const void* madeBySecond = nullptr;
  std::thread second([&madeBySecond] {
    auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, 7);
    madeBySecond = event;
    EXPECT_EQ(event->getKeyCode(), 7u);
    event->removeReference();
  });
  second.join();

  EXPECT_EQ(freedByFirst.count(madeBySecond), 1u);
}

// Every size class and one above the largest: the block holds the whole size, and a pooled block is the
// next one of its size handed out.
TEST(EventPool, EverySizeHoldsItsBytesAndPooledSizesAreReused) {
  const std::size_t largest = EventPool::getLargestPooledSize();
  for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{129}, std::size_t{300}, largest / 2 + 1,
                           largest, largest + 1, 4 * largest}) {
    SCOPED_TRACE(size);
    void* block = EventPool::allocate(size);
    std::memset(block, 0xab, size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EventPool::release(block, size);
    void* again = EventPool::allocate(size);
    if (size <= largest) EXPECT_EQ(again, block);
    EventPool::release(again, size);
  }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(EventPool, AFreedEventStaysPoisonedUntilItsBlockIsHandedOutAgain) {
  auto* event = new KeyboardEvent(Event::TYPE_KEY_PRESSED, 3);
  const void* address = event;
  EXPECT_FALSE(__asan_address_is_poisoned(address));
  event->removeReference();
  EXPECT_TRUE(__asan_address_is_poisoned(address));
  EXPECT_DEATH(
      {
        volatile unsigned code = event->getKeyCode();
        static_cast<void>(code);
      },
      "use-after-poison");

  auto* next = new KeyboardEvent(Event::TYPE_KEY_PRESSED, 4);
  EXPECT_EQ(static_cast<const void*>(next), address);
  EXPECT_EQ(next->getKeyCode(), 4u);
  next->removeReference();
}
#endif

}  // namespace
