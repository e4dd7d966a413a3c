// UpdateOp: the producer/consumer protocol over a DualQueue, across real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Engine/World/UpdateOp.h"

using orvane::engine::UpdateOp;
using orvane::engine::UpdateOpQueue;

namespace {
// Execution shows in order and destruction in deaths, so a test can tell an operation that ran
// from one that was merely deleted. order is a plain vector, so execute() must run on one thread
// at a time.
struct RecordingOp : UpdateOp {
  RecordingOp(std::vector<int>* order, int id, std::atomic<int>* deaths) : order(order), id(id), deaths(deaths) {}
  ~RecordingOp() override { ++*deaths; }
  void execute() override { order->push_back(id); }
  std::vector<int>* order;
  int id;
  std::atomic<int>* deaths;
};

// Owns one reference to next until execute() passes it to the queue. Clearing next then keeps the
// destructor from releasing an operation the queue now holds; if it never executes, the destructor
// releases it.
struct PushingOp : UpdateOp {
  PushingOp(UpdateOpQueue* queue, UpdateOp* next) : queue(queue), next(next) {}
  void execute() override {
    UpdateOp::push(*queue, next);
    next = nullptr;
  }
  ~PushingOp() override {
    if (next) next->removeReference();
  }
  UpdateOpQueue* queue;
  UpdateOp* next;
};

/// Records, when it dies, whether another thread could take the queue's lock.
struct LockProbingOp : UpdateOp {
  LockProbingOp(UpdateOpQueue* queue, std::atomic<int>* freeAtDeath) : queue(queue), freeAtDeath(freeAtDeath) {}
  ~LockProbingOp() override {
    // The attempt is made from a second thread because a try-lock by a thread that already holds
    // the lock would not give a reliable answer. The join must come before free is read, as it is
    // a plain bool.
    bool free = false;
    std::thread probe([&] {
      free = queue->tryLock();
      if (free) queue->unlock();
    });
    probe.join();
    if (free) ++*freeAtDeath;
  }
  void execute() override {}
  UpdateOpQueue* queue;
  std::atomic<int>* freeAtDeath;
};
}  // namespace

TEST(UpdateOp, ExecutesInPushOrderAndPushedDuringADrainRunsAtTheNext) {
  UpdateOpQueue queue;
  std::vector<int> order;
  std::atomic<int> deaths{0};
  UpdateOp::push(queue, new RecordingOp(&order, 1, &deaths));
  UpdateOp::push(queue, new PushingOp(&queue, new RecordingOp(&order, 3, &deaths)));
  UpdateOp::push(queue, new RecordingOp(&order, 2, &deaths));
  UpdateOp::executeAll(queue);
  // Operation 3 was pushed between 1 and 2 but while the first drain was running, so it waits.
  // Only 1 and 2 have died by now; PushingOp does not count in deaths.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(deaths, 2);
  UpdateOp::executeAll(queue);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(deaths, 3);
}

TEST(UpdateOp, DiscardAllDeletesWithoutExecuting) {
  UpdateOpQueue queue;
  std::vector<int> order;
  std::atomic<int> deaths{0};
  UpdateOp::push(queue, new RecordingOp(&order, 1, &deaths));
  UpdateOp::discardAll(queue);
  // Draining after the discard shows that nothing was left behind to execute.
  UpdateOp::executeAll(queue);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(deaths, 1);
}

TEST(UpdateOp, DiscardAllDropsTheOperationsOutsideTheQueueLock) {
  // A dropped operation may free an object whose destructor takes locks that pushers hold.
  UpdateOpQueue queue;
  std::atomic<int> freeAtDeath{0};
  UpdateOp::push(queue, new LockProbingOp(&queue, &freeAtDeath));
  UpdateOp::push(queue, new LockProbingOp(&queue, &freeAtDeath));
  UpdateOp::discardAll(queue);
  EXPECT_EQ(freeAtDeath, 2);
  EXPECT_TRUE(queue.isEmpty());
}

TEST(UpdateOp, ProducersOnManyThreadsWhileTheConsumerDrains) {
  UpdateOpQueue queue;
  std::vector<int> order;
  std::atomic<int> deaths{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) UpdateOp::push(queue, new RecordingOp(&order, t * 1000 + i, &deaths));
    });
  std::thread consumer([&] {
    while (!done) UpdateOp::executeAll(queue);
    // An operation pushed after the loop's last drain but before done was set would otherwise stay
    // queued. done is set only after the producers have joined, so this drain sees everything.
    UpdateOp::executeAll(queue);
  });
  for (auto& producer : producers) producer.join();
  done = true;
  consumer.join();
  ASSERT_EQ(order.size(), 4000u);
  EXPECT_EQ(deaths, 4000);
  std::vector<int> last(4, -1);
  for (int id : order) {  // each producer's operations keep their order
    // Ids encode their producer: 2007 is operation 7 of producer 2. The initial -1 lets each
    // producer's operation 0 pass the comparison.
    EXPECT_GT(id % 1000, last[id / 1000]);
    last[id / 1000] = id % 1000;
  }
}
