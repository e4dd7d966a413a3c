// ProcessorManager with its processor thread: start and stop, the injected clock and sleep, pausing, the worker pool,
// failures, and firing racing re-arming and removal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Processor/NewFrameCondition.h"
#include "Engine/Processor/PostEventCondition.h"
#include "Engine/Processor/ProcessorArmingCollection.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Processor/TimerCondition.h"
#include "Engine/Processor/tests/ProcessorTesting.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::NewFrameCondition;
using orvane::engine::PostEventCondition;
using orvane::engine::ProcessorArmingCollection;
using orvane::engine::ProcessorComponent;
using orvane::engine::ProcessorManager;
using orvane::engine::TimerCondition;
using orvane::testing::awaitThreadCount;
using orvane::testing::countThreads;
using orvane::testing::enterWorld;
using orvane::testing::Gate;
using orvane::testing::leaveWorld;
using orvane::testing::LogCapture;
using orvane::testing::postUntilRun;
using orvane::testing::ProcessorManagerTestAccess;
using orvane::testing::RecordingProcessorCallbacks;
using orvane::testing::Ref;
using orvane::testing::RunLog;
using orvane::testing::settledThreadCount;
using namespace std::chrono_literals;

namespace {

/// A processor of manager that runs when event is posted; one reference for the caller.
Ref<ProcessorComponent> makeEventProcessor(ProcessorManager& manager, const std::string& name, RunLog* log, long event,
                                           std::function<void()> action = nullptr) {
  // The callbacks and the condition stay alive through the processor once the local Refs end. The
  // log is held by plain pointer, so it must outlive each run.
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(log, std::move(action)));
  Ref<ProcessorComponent> processor(manager.createProcessorComponent(name.c_str(), callbacks.get(), false));
  Ref<PostEventCondition> condition(new PostEventCondition(processor.get()));
  condition->addEvent(event);
  processor->setArmingCondition(condition.get());
  return processor;
}

/// Counts arrivals and lets them all go on once count have arrived.
class Barrier {
 public:
  explicit Barrier(int count) : m_count(count) {}
  // The last arrival wakes the others. If too few arrive within ten seconds the result is false,
  // so a test fails instead of hanging.
  bool arriveAndWait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (++m_arrived >= m_count) m_changed.notify_all();
    return m_changed.wait_for(lock, 10s, [&] { return m_arrived >= m_count; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_count;
  // Never reset, so the barrier holds threads back only once; arrivals after the count is reached
  // pass straight through.
  int m_arrived = 0;
};

}  // namespace

TEST(ProcessorThread, StartsWithAHandshakeAndStopsAndJoinsOnShutdown) {
  // All expected counts are relative to this settled number, because the test process may have
  // other threads of its own.
  const int threadsBefore = settledThreadCount();
  {
    ProcessorManager manager(false);
    manager.initialize(nullptr);
    EXPECT_TRUE(manager.isRunning());
    EXPECT_EQ(awaitThreadCount(threadsBefore + 1), threadsBefore + 1);
    manager.shutdown();
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore);
  }
  {
    ProcessorManager explicitManager(true);
    explicitManager.initialize(nullptr);
    EXPECT_TRUE(explicitManager.isRunning());
    EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore) << "explicit mode starts no thread";
    explicitManager.shutdown();
  }
  {
    // Leaves the scope without shutdown, so the destructor alone has to stop and join the thread.
    ProcessorManager neverShutDown(false);
    neverShutDown.initialize(nullptr);
  }
  EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore) << "destruction stops a thread that shutdown did not";
}

TEST(ProcessorThread, TimesComeFromTheInjectedClockAndAThreeMillisecondIterationSleepsFive) {
  std::atomic<int> ticks{0};
  std::mutex sleepsMutex;
  std::vector<unsigned> sleeps;
  RunLog log;
  // Each reading of this clock moves it on by 3 ms, so an iteration appears to last 3 ms however
  // fast the machine is. Of the default 8.33 ms, 5.33 remain, cut to a sleep of 5.
  ProcessorManager manager(
      false, [&ticks] { return ticks++ * 0.003; },
      [&](unsigned milliseconds) {
        {
          // The sleep function runs on the processor thread while the test thread polls the size,
          // so both take this mutex.
          std::lock_guard<std::mutex> lock(sleepsMutex);
          sleeps.push_back(milliseconds);
        }
        // Really sleeps 1 ms whatever was asked for, which keeps the loop from spinning and the
        // test short.
        std::this_thread::sleep_for(1ms);
      });
  Ref<ProcessorComponent> processor = makeEventProcessor(manager, "Clocked", &log, 1);
  manager.initialize(nullptr);
  enterWorld(manager, processor.get());
  ProcessorManagerTestAccess::postEvent(manager, 1);
  ASSERT_TRUE(log.waitFor(1));
  auto sleepCount = [&] {
    std::lock_guard<std::mutex> lock(sleepsMutex);
    return sleeps.size();
  };
  for (int i = 0; i < 1000 && sleepCount() < 5; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_GE(sleepCount(), 5u);
  leaveWorld(manager, processor.get());
  manager.shutdown();
  // Read without the mutex: shutdown has joined the processor thread, so nobody adds to the list
  // any more.
  for (unsigned milliseconds : sleeps) EXPECT_EQ(milliseconds, 5u);
  auto run = log.runs().at(0);
  // remainder measures the distance to the nearest multiple, so a time rounded slightly below one
  // also gives nearly 0, where fmod would give almost 3000.
  EXPECT_NEAR(std::remainder(run.time, 3000.0), 0.0, 1e-3) << "a multiple of the clock's 3 ms steps, in microseconds";
  EXPECT_NEAR(run.timeDebt, 3000.0, 1e-3);
}

TEST(ProcessorThread, PausingWaitsForTheRunningBatchAndResumingRunsWhatFiredMeanwhile) {
  RunLog log;
  Gate entered;
  Gate release;
  ProcessorManager manager(false);
  // The action reports that the batch is under way and then holds it open until the test releases
  // it, so the pause is certain to meet a running batch.
  Ref<ProcessorComponent> processor = makeEventProcessor(manager, "Long", &log, 1, [&] {
    entered.open();
    release.wait();
  });
  Ref<ProcessorComponent> waiting = makeEventProcessor(manager, "Waiting", &log, 2);
  manager.initialize(nullptr);
  enterWorld(manager, processor.get());
  enterWorld(manager, waiting.get());
  ProcessorManagerTestAccess::postEvent(manager, 1);
  ASSERT_TRUE(entered.wait());
  std::atomic<bool> paused{false};
  // setRunning(false) blocks until the batch is done, so it needs a thread of its own; called from
  // the test thread it would keep release from being opened.
  std::thread pauser([&] {
    manager.setRunning(false);
    paused = true;
  });
  // Gives a pause that does not wait enough time to return and set the flag.
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(paused) << "returned while the batch still ran";
  release.open();
  pauser.join();
  EXPECT_TRUE(paused);

  // The event fires during the pause and is kept: nothing runs for now, but the resume must
  // deliver it without another post.
  ProcessorManagerTestAccess::postEvent(manager, 2);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(log.size(), 1u) << "nothing runs while paused";
  manager.setRunning(true);
  EXPECT_TRUE(log.waitFor(2));
  EXPECT_EQ(log.names().back(), "Waiting");
  leaveWorld(manager, waiting.get());
  leaveWorld(manager, processor.get());
  manager.shutdown();
}

TEST(ProcessorThread, AResumeOrAShutdownRightAfterAPauseIsNeverLost) {
  RunLog log;
  ProcessorManager manager(false);
  Ref<ProcessorComponent> processor = makeEventProcessor(manager, "Resumed", &log, 1);
  manager.initialize(nullptr);
  enterWorld(manager, processor.get());
  // The resume follows so closely that the processor thread may not have noticed the pause yet.
  // Round i asks for at least i runs in total, and posting is repeated because a processor that
  // just ran may not be armed yet.
  for (size_t i = 1; i <= 100; ++i) {
    manager.setRunning(false);
    manager.setRunning(true);
    ASSERT_TRUE(postUntilRun(manager, 1, log, i)) << "resume " << i << " was lost";
  }
  leaveWorld(manager, processor.get());
  manager.shutdown();

  // Shuts down a paused manager. A thread that missed the wake-up would never end, and the join in
  // shutdown would hang.
  for (int i = 0; i < 50; ++i) {
    ProcessorManager paused(false);
    paused.initialize(nullptr);
    paused.setRunning(false);
    if (i % 2) std::this_thread::sleep_for(1ms);  // sometimes the thread is already waiting
    paused.shutdown();
  }
}

TEST(ProcessorThread, AnEveryFrameProcessorRunsAtMostOncePerFrameWithTheTimeSinceItsPreviousRunAsDebt) {
  RunLog log;
  ProcessorManager manager(false);
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> processor(manager.createProcessorComponent("EveryFrame", callbacks.get(), true));
  manager.initialize(nullptr);
  enterWorld(manager, processor.get());
  int frames = 0;
  // Frames come about every 2 ms while an iteration may take about 8 ms, so several frames can
  // fall before one run. The number of runs is therefore only bounded by the number of frames.
  for (; frames < 60; ++frames) {
    ProcessorManagerTestAccess::triggerNewFrame(manager);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(log.waitFor(2));
  leaveWorld(manager, processor.get());
  manager.shutdown();
  auto runs = log.runs();
  EXPECT_LE(runs.size(), static_cast<size_t>(frames));
  // Starts at the second run, since the first has no predecessor and gets the frame time as its
  // debt.
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_NEAR(runs[i].timeDebt, runs[i].time - runs[i - 1].time, 1e-3) << i;
}

TEST(ProcessorThread, FourProcessorThreadsRunABatchTogetherAndTheDispatchWaitsForItsChains) {
  RunLog log;
  // Opens only when four heads are inside execute together. With fewer workers some of them time
  // out, and metTogether stays below 4.
  Barrier together(4);
  std::atomic<int> metTogether{0};
  ProcessorManager manager(false);
  manager.setNumProcessorThreads(4);
  std::vector<Ref<ProcessorComponent>> heads;
  std::vector<Ref<ProcessorComponent>> tails;
  for (int i = 0; i < 4; ++i) {
    heads.push_back(makeEventProcessor(manager, "Head" + std::to_string(i), &log, 1, [&] {
      if (together.arriveAndWait()) ++metTogether;
    }));
    // Event 99 is never posted and the tails never enter the world, so they run only through their
    // heads. Their 20 ms keep the batch busy after all four heads have been logged.
    tails.push_back(
        makeEventProcessor(manager, "Tail" + std::to_string(i), &log, 99, [] { std::this_thread::sleep_for(20ms); }));
    heads.back()->addToChain(tails.back().get());
  }
  const int threadsBefore = settledThreadCount();
  manager.initialize(nullptr);
  for (auto& head : heads) enterWorld(manager, head.get());
  ProcessorManagerTestAccess::postEvent(manager, 1);
  ASSERT_TRUE(log.waitFor(4));
  manager.setRunning(false);  // waits for the dispatch, which waits for the pool
  // Four heads and four tails. A dispatch that did not wait for its chains could let the pause
  // return with fewer runs logged.
  EXPECT_EQ(log.size(), 8u);
  EXPECT_EQ(metTogether, 4) << "four workers ran at the same time";
  std::set<std::thread::id> threads;
  auto runs = log.runs();
  for (const auto& run : runs) threads.insert(run.thread);
  // Eight runs on four threads: a chain stays on the worker that runs its head.
  EXPECT_EQ(threads.size(), 4u);
  for (const auto& tail : runs) {
    if (tail.processor.rfind("Tail", 0) != 0) continue;
    for (const auto& head : runs)
      if (head.processor == "Head" + tail.processor.substr(4)) {
        EXPECT_EQ(head.thread, tail.thread);
      }
  }
  EXPECT_EQ(awaitThreadCount(threadsBefore + 5), threadsBefore + 5) << "the processor thread and its pool";
  manager.setRunning(true);
  for (auto& head : heads) leaveWorld(manager, head.get());
  manager.shutdown();
  // Each head has just one member behind it; unlinking it leaves no chain when the Refs end.
  for (auto& head : heads) head->removeFromChain(head->getNextInChain());
}

TEST(ProcessorThread, AProcessorThatThrowsIsLoggedAndTheThreadGoesOnInBothModes) {
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    LogCapture logCapture;
    RunLog log;
    ProcessorManager manager(false);
    manager.setNumProcessorThreads(threads);
    Ref<ProcessorComponent> failing =
        makeEventProcessor(manager, "Failing", &log, 1, [] { throw std::runtime_error("broken"); });
    manager.initialize(nullptr);
    enterWorld(manager, failing.get());
    // The second and third runs are the real check: they need a thread that survived the exception
    // and a processor that was armed again.
    for (size_t i = 1; i <= 3; ++i) ASSERT_TRUE(postUntilRun(manager, 1, log, i));
    leaveWorld(manager, failing.get());
    manager.shutdown();
    EXPECT_TRUE(logCapture.contains("ProcessorManager: processor \"Failing\" threw: broken\n"));
  }
}

TEST(ProcessorThread, FiringRacingReArmingAndRemovalNeitherDeadlocksNorLosesTheProcessors) {
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    RunLog log;
    ProcessorManager manager(false);
    manager.setNumProcessorThreads(threads);
    std::vector<Ref<ProcessorComponent>> processors;
    for (int i = 0; i < 6; ++i) {
      Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
      Ref<ProcessorComponent> processor(
          manager.createProcessorComponent(("Raced" + std::to_string(i)).c_str(), callbacks.get(), false));
      // Gives orders 0, 1 and 2 twice each, so batches hold both different and equal orders.
      processor->setExecutionOrder(i % 3);
      processors.push_back(std::move(processor));
    }
    // Builds a new collection with new conditions on each call. Used on a registered processor, it
    // replaces conditions that the other threads may be firing at that moment.
    auto giveConditions = [](ProcessorComponent* processor) {
      Ref<ProcessorArmingCollection> any(new ProcessorArmingCollection(processor));
      Ref<NewFrameCondition> frames(new NewFrameCondition(processor));
      Ref<PostEventCondition> event(new PostEventCondition(processor));
      Ref<TimerCondition> timer(new TimerCondition(processor));
      event->addEvent(1);
      any->addArmingCondition(frames.get());
      any->addArmingCondition(event.get());
      any->addArmingCondition(timer.get());
      processor->setArmingCondition(any.get());
    };
    for (auto& processor : processors) giveConditions(processor.get());
    manager.initialize(nullptr);
    for (auto& processor : processors) enterWorld(manager, processor.get());

    std::atomic<bool> done{false};
    std::thread render([&] {
      while (!done) ProcessorManagerTestAccess::triggerNewFrame(manager);
    });
    std::thread poster([&] {
      while (!done) ProcessorManagerTestAccess::postEvent(manager, 1);
    });
    std::thread world([&] {
      // n picks both the processor and the change: n = 8 makes processor 2 leave and re-enter, and
      // n = 9 gives processor 3 new conditions.
      for (unsigned n = 0; !done; ++n) {
        ProcessorComponent* processor = processors[n % processors.size()].get();
        switch (n % 4) {
          case 0:
            // Leaving and entering are done in one step by one thread, so each processor is in the
            // world again when the loop ends.
            leaveWorld(manager, processor);
            enterWorld(manager, processor);
            break;
          case 1:
            giveConditions(processor);
            break;
          case 2:
            processor->setEnabled(!processor->isEnabled());
            break;
          default:
            processor->setExecutionOrder(n % 7);
        }
      }
    });
    // Keeps the race going for 1.5 s with each thread count; a deadlock would show as a join that
    // never returns.
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 1500ms) std::this_thread::sleep_for(10ms);
    done = true;
    render.join();
    poster.join();
    world.join();
    // Taken after the frame, event and change threads have ended, as the baseline for the final
    // check.
    size_t runsWhileRacing = log.size();
    // The toggling may have left some processors disabled, and these would ignore the events
    // posted next.
    for (auto& processor : processors) processor->setEnabled(true);
    EXPECT_TRUE(postUntilRun(manager, 1, log, runsWhileRacing + processors.size())) << "the processors are still armed";
    for (auto& processor : processors) leaveWorld(manager, processor.get());
    manager.shutdown();
    EXPECT_GT(runsWhileRacing, 0u);
  }
}
