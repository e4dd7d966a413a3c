// DualQueue: the producer and consumer protocol of deferred operations, with real producer threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "Common/Memory/DualQueue.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/Error.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::DualQueue;
using orvane::engine::UpdateOp;
using OpQueue = DualQueue<UpdateOp*>;

namespace {

// Fails the n-th nothrow allocation of this thread from now (0: never).
thread_local int t_failNothrowAllocation = 0;

// Shared by the operations of one test, which keep a raw pointer to it. Tests declare it before
// the queue, so that the queue's destructor, which may still delete pending operations, finds it
// alive.
struct Record {
  std::mutex mutex;
  std::vector<int> executed;
  // Atomic because an operation can die on either side: whichever thread drops the last reference
  // runs the destructor.
  std::atomic<int> deaths{0};
};

class RecordingOp : public UpdateOp {
 public:
  RecordingOp(int id, Record* record, std::function<void()> action = {})
      : m_id(id), m_record(record), m_action(std::move(action)) {}
  ~RecordingOp() override { ++m_record->deaths; }
  void execute() override {
    {
      std::lock_guard<std::mutex> lock(m_record->mutex);
      m_record->executed.push_back(m_id);
    }
    // Runs after the record's mutex is released, so an action may take other locks, such as the
    // queue's in produce(), without nesting them inside this one.
    if (m_action) m_action();
  }

 private:
  int m_id;
  Record* m_record;
  std::function<void()> m_action;
};

// Producer side: push under the queue's lock, then hand the only reference to the queue.
void produce(OpQueue& queue, UpdateOp* op) {
  {
    // The lock lasts only for this block. push() takes the queue's own reference, raising the
    // count from 1 to 2.
    auto locked = OpQueue::getLockedPtr(&queue);
    locked->push(op);
  }
  // Must follow the push, or the operation would be deleted before the queue held it. If the
  // consumer has already executed and popped it by now, this call drops the last reference and the
  // operation dies on the producer's thread.
  op->removeReference();
}

void swapLocked(OpQueue& queue) {
  auto locked = OpQueue::getLockedPtr(&queue);
  locked->swap();
}

// Consumer side: swap under the lock, execute without it.
void drain(OpQueue& queue) {
  // One swap per drain: operations written after it stay on the writer side until a later call.
  swapLocked(queue);
  while (!queue.isEmpty()) {
    // The reader side is used without the lock, which holds as long as the draining thread is also
    // the one that swaps. Popping after execute() keeps the queue's reference, and so the
    // operation, alive while it runs.
    queue.getFront()->execute();
    queue.pop();
  }
}

}  // namespace

// Replaces the nothrow allocation function for the whole test program. DualQueue allocates its
// inner queues this way, writer first. With the counter at 2, the first call lowers it to 1 and
// succeeds, the second reaches 0 and returns null, and later calls succeed again.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (t_failNothrowAllocation > 0 && --t_failNothrowAllocation == 0) return nullptr;
  try {
    // Forwards to the throwing form and turns its exception into null, as the nothrow contract
    // demands.
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

TEST(DualQueue, ExecutesInPushOrderAndDeletesEachOperation) {
  Record record;
  OpQueue queue;
  for (int id = 1; id <= 3; ++id) produce(queue, new RecordingOp(id, &record));
  EXPECT_TRUE(queue.isEmpty());  // nothing reaches the reader side before a swap
  drain(queue);
  EXPECT_EQ(record.executed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(record.deaths, 3);
  EXPECT_TRUE(queue.isEmpty());
}

TEST(DualQueue, OperationPushedWhileDrainingRunsAtTheNextDrain) {
  Record record;
  OpQueue queue;
  // The action of operation 1 pushes operation 2 while the reader side is being drained. Operation
  // 2 lands on the writer side, so the first drain ends after one execution.
  produce(queue, new RecordingOp(1, &record, [&] { produce(queue, new RecordingOp(2, &record)); }));
  drain(queue);
  EXPECT_EQ(record.executed, (std::vector<int>{1}));
  EXPECT_EQ(record.deaths, 1);
  drain(queue);
  EXPECT_EQ(record.executed, (std::vector<int>{1, 2}));
  EXPECT_EQ(record.deaths, 2);
}

TEST(DualQueue, SwapWaitsUntilTheReaderIsDrained) {
  Record record;
  OpQueue queue;
  produce(queue, new RecordingOp(1, &record));
  produce(queue, new RecordingOp(2, &record));
  // Moves 1 and 2 to the reader side; operation 3, produced below, then has to wait on the writer
  // side.
  swapLocked(queue);
  queue.getFront()->execute();  // an interrupted drain: operation 2 is left behind
  queue.pop();
  produce(queue, new RecordingOp(3, &record));

  drain(queue);  // the swap is refused: the leftover runs, the newer one waits
  EXPECT_EQ(record.executed, (std::vector<int>{1, 2}));
  drain(queue);
  EXPECT_EQ(record.executed, (std::vector<int>{1, 2, 3}));
  swapLocked(queue);  // both sides empty: nothing to exchange
  EXPECT_TRUE(queue.isEmpty());
  EXPECT_EQ(record.deaths, 3);
}

TEST(DualQueue, ClearAndDestructionDeletePendingOperationsWithoutExecuting) {
  Record record;
  {
    OpQueue queue;
    produce(queue, new RecordingOp(1, &record));
    swapLocked(queue);
    produce(queue, new RecordingOp(2, &record));  // one on each side
    {
      // clear() touches the writer side too, so it is called under the lock like push and swap.
      auto locked = OpQueue::getLockedPtr(&queue);
      locked->clear();
    }
    EXPECT_EQ(record.deaths, 2);
    EXPECT_TRUE(queue.isEmpty());
    // Draining after the clear would record an id if an operation had survived on either side.
    drain(queue);
    // Left on the writer side at the end of the block, so it is the queue's destructor that
    // deletes it.
    produce(queue, new RecordingOp(3, &record));
  }
  EXPECT_TRUE(record.executed.empty());
  EXPECT_EQ(record.deaths, 3);
}

TEST(DualQueue, ConcurrentProducersEachOperationRunsOnceInItsProducersOrder) {
  constexpr int PRODUCERS = 4;
  constexpr int PER_PRODUCER = 5000;
  Record record;
  OpQueue queue;
  std::vector<std::thread> producers;
  for (int p = 0; p < PRODUCERS; ++p)
    producers.emplace_back([&, p] {
      // The id encodes producer and sequence: producer 2 at i = 6 gives 2 * 5000 + 6 = 10006,
      // which the check below splits back into 2 and 6.
      for (int i = 0; i < PER_PRODUCER; ++i) produce(queue, new RecordingOp(p * PER_PRODUCER + i, &record));
    });
  // Loops on deaths, not on executions, so it ends only when all 20000 operations are executed and
  // deleted. A drain that finds nothing simply returns and the loop tries again.
  std::thread consumer([&] {
    while (record.deaths < PRODUCERS * PER_PRODUCER) drain(queue);
  });
  for (auto& producer : producers) producer.join();
  consumer.join();

  // Both joins have finished, so the record can be read without its mutex.
  ASSERT_EQ(record.executed.size(), static_cast<size_t>(PRODUCERS * PER_PRODUCER));
  // The sequence number expected next from each producer. Producers may interleave freely, but a
  // lost, repeated or reordered operation breaks its own producer's count.
  std::vector<int> next(PRODUCERS, 0);
  for (int id : record.executed) {
    int producer = id / PER_PRODUCER;
    ASSERT_EQ(id % PER_PRODUCER, next[producer]) << "producer " << producer << " out of order";
    ++next[producer];
  }
}

TEST(DualQueue, GetFrontOnEmptyReaderIsReported) {
#if defined(ORVANE_CHECKS)
  orvane::testing::LogCapture capture;
  Record record;
  OpQueue queue;
  produce(queue, new RecordingOp(1, &record));  // the writer side is not what getFront reads
  EXPECT_THROW(queue.getFront(), orvane::common::AssertionFailure);
  EXPECT_TRUE(capture.contains("Do not call getFront() on an empty reader Queue"));
#else
  GTEST_SKIP() << "checks are compiled out of this configuration";
#endif
}

TEST(DualQueue, AllocationFailuresAreReported) {
#if defined(ORVANE_CHECKS)
  struct Case {
    int failingAllocation;
    const char* message;
  };
  const Case cases[] = {
      {1, "DualQueue writer queue allocation failed."},
      {2, "DualQueue reader queue allocation failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    orvane::testing::LogCapture capture;
    // The counter is armed right before the construction, so the nothrow allocations it counts
    // start with the writer queue. In case 2 the writer queue already exists when the check
    // throws, and its unique_ptr frees it.
    auto construct = [&] {
      t_failNothrowAllocation = c.failingAllocation;
      OpQueue queue;
    };
    EXPECT_THROW(construct(), orvane::common::AssertionFailure);
    // Disarms the counter even if the construction did not use it up, so that no later allocation
    // on this thread fails.
    t_failNothrowAllocation = 0;
    EXPECT_TRUE(capture.contains(c.message));
  }
#else
  GTEST_SKIP() << "checks are compiled out of this configuration";
#endif
}
