// WorkerPool: first-in first-out order, the worker limit, waiting, replacement of a worker whose task threw, resizing
// and a shutdown that finishes the queue and joins every thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Engine/Processor/WorkerPool.h"
#include "Engine/Processor/tests/ProcessorTesting.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::WorkerPool;
using orvane::testing::awaitThreadCount;
using orvane::testing::countThreads;
using orvane::testing::Gate;
using orvane::testing::LogCapture;
using orvane::testing::settledThreadCount;

namespace {

/// Tasks that record when they start and wait until the test releases each one.
class HeldTasks {
 public:
  // Sizes the vector once, so the gates are built in place and never move while tasks wait on
  // them.
  explicit HeldTasks(size_t count) : m_gates(count) {}

  // The returned task captures this, so a HeldTasks must outlive the pool that runs its tasks. The
  // tests declare it before the pool, which is therefore destroyed first.
  WorkerPool::Task task(size_t index) {
    return [this, index] {
      {
        // The lock covers only the bookkeeping and is gone before the gate is waited on. Held
        // across that wait, it would keep a second task from recording its start, and the peak
        // could never pass 1.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started.push_back(index);
        m_running++;
        m_mostRunning = std::max(m_mostRunning, m_running);
        m_changed.notify_all();
      }
      m_gates[index].wait();
      std::lock_guard<std::mutex> lock(m_mutex);
      m_running--;
      // Counted inside the task, before the pool can see it return, so a finished pool.wait(0)
      // implies the full count.
      m_finished++;
    };
  }
  void release(size_t index) { m_gates[index].open(); }
  /// Waits until count tasks have started; then returns them in their starting order.
  std::vector<size_t> waitForStarts(size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also covers tasks that started before this call. After ten seconds the list is
    // returned as it stands, so a stuck pool fails an expectation instead of hanging here.
    m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_started.size() >= count; });
    return m_started;
  }
  size_t mostRunning() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mostRunning;
  }
  size_t finished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
  }

 private:
  std::vector<Gate> m_gates;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<size_t> m_started;
  size_t m_running = 0;
  size_t m_mostRunning = 0;
  size_t m_finished = 0;
};

}  // namespace

TEST(WorkerPool, RunsAtMostItsWorkersAtOnceInTheOrderQueuedAndWaitReturnsAfterTheLast) {
  HeldTasks tasks(10);
  WorkerPool pool(4);
  for (size_t i = 0; i < 10; ++i) pool.schedule(tasks.task(i));

  std::vector<size_t> started = tasks.waitForStarts(4);
  // The first four tasks start on different threads and may record themselves in any order, so
  // only the set is checked.
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<size_t>{0, 1, 2, 3}));
  // Releasing one task at a time frees one worker, which takes the oldest queued task.
  for (size_t next = 4; next < 10; ++next) {
    // With next at 4, task 0 is released, a fifth start is awaited, and entry 4 of the starting
    // order must be task 4. The other three workers stay blocked, so no other task can slip in.
    tasks.release(next - 4);
    EXPECT_EQ(tasks.waitForStarts(next + 1).at(next), next);
  }
  // Tasks 6 to 9 are running by now. Three end here and 9 is held back for about 20 ms on another
  // thread, so that the wait below normally has something to wait for.
  for (size_t i = 6; i < 9; ++i) tasks.release(i);
  std::thread last([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tasks.release(9);
  });
  pool.wait(0);
  EXPECT_EQ(tasks.finished(), 10u);
  EXPECT_LE(tasks.mostRunning(), 4u);
  EXPECT_EQ(tasks.mostRunning(), 4u);
  last.join();
}

TEST(WorkerPool, WaitOnAPoolWhoseWorkersAreIdleReturnsAtOnce) {
  WorkerPool pool(4);
  pool.wait(0);  // the new workers count as active until they find the queue empty
  // Starts with the workers already idle, so it must return without a finishing task to wake it.
  pool.wait(0);
  EXPECT_EQ(pool.getSize(), 4u);
  EXPECT_EQ(pool.getActiveSize(), 0u);
  EXPECT_EQ(pool.getPendingSize(), 0u);
}

TEST(WorkerPool, AWaitWithAThresholdReturnsOnceNoMoreThanThatManyTasksAreLeft) {
  HeldTasks tasks(3);
  WorkerPool pool(1);
  // With a single worker the tasks left fall one by one, from 3 to 2 to 1, and the threshold is
  // crossed at a known release.
  for (size_t i = 0; i < 3; ++i) pool.schedule(tasks.task(i));
  tasks.waitForStarts(1);
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    pool.wait(1);
    returned = true;
  });
  tasks.release(0);
  // The second start proves that task 0 is over: task 1 runs and task 2 is queued, which leaves 2.
  // The sleep gives a premature return time to show.
  tasks.waitForStarts(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(returned) << "one task running and one queued are more than 1";
  tasks.release(1);
  waiter.join();
  EXPECT_TRUE(returned);
  // The pool's destructor finishes the queue, so task 2 must be let go before the scope ends or
  // the destructor would block on its gate.
  tasks.release(2);
}

TEST(WorkerPool, DestructionRunsEveryQueuedTaskAndLeavesNoThreadBehind) {
  // A settled baseline keeps threads still ending from an earlier test out of the comparison. From
  // a baseline of 3, the pool must bring the count to 7 and its destruction back to 3.
  const int threadsBefore = settledThreadCount();
  std::atomic<int> ran{0};
  {
    WorkerPool pool(4);
    EXPECT_EQ(awaitThreadCount(threadsBefore + 4), threadsBefore + 4);
    // Forty tasks of at least 1 ms on four workers take 10 ms or more, so the destructor normally
    // starts with work still queued.
    for (int i = 0; i < 40; ++i)
      pool.schedule([&ran] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
      });
  }
  EXPECT_EQ(ran, 40);
  EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore);
}

TEST(WorkerPool, AThrowingTaskCostsItsWorkerWhichIsReplacedAndJoined) {
  LogCapture log;
  const int threadsBefore = settledThreadCount();
  std::atomic<int> ran{0};
  {
    WorkerPool pool(4);
    // Three throws can cost three of the four workers. The wait returns only if a task that threw
    // counts as done, and the size check then expects the replacements to be in place.
    for (int i = 0; i < 3; ++i) pool.schedule([] { throw std::runtime_error("task failure"); });
    pool.wait(0);
    EXPECT_EQ(pool.getSize(), 4u);
    for (int i = 0; i < 8; ++i) pool.schedule([&ran] { ++ran; });
    pool.wait(0);
    EXPECT_EQ(pool.getSize(), 4u);
  }
  EXPECT_EQ(ran, 8);
  EXPECT_TRUE(log.contains("Worker pool: a task threw: task failure\n"));
  EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore) << "the workers that ended by an exception were joined too";
}

TEST(WorkerPool, ResizingEndsTheSurplusAndStartsWhatIsMissingAndEveryThreadIsJoined) {
  const int threadsBefore = settledThreadCount();
  {
    WorkerPool pool(4);
    EXPECT_TRUE(pool.resize(2));
    // Shrinking is polled for up to about 500 ms, because a surplus worker may need time to leave.
    // Growing to 6 is checked straight after resize returns.
    for (int i = 0; i < 100 && pool.getSize() != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(pool.getSize(), 2u);
    EXPECT_TRUE(pool.resize(6));
    EXPECT_EQ(pool.getSize(), 6u);
    std::atomic<int> ran{0};
    for (int i = 0; i < 12; ++i) pool.schedule([&ran] { ++ran; });
    pool.wait(0);
    EXPECT_EQ(ran, 12);
  }
  EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore);
}
