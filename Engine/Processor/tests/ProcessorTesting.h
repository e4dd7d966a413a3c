// ProcessorTesting - access to the processor manager's frame calls and recording callbacks for the processor tests;
// callbacks record from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Processor/ProcessorArmingCollection.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorComponentCallbacks.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Render/testing/RenderTesting.h"

namespace orvane {
namespace testing {

/// The calls the world manager and the renderer make.
class ProcessorManagerTestAccess {
 public:
  static void triggerNewFrame(engine::ProcessorManager& manager) { manager.triggerNewFrame(); }
  static void postEvent(engine::ProcessorManager& manager, long event) { manager.postEvent(event); }
  /// Seconds, as the processor thread passes them.
  static void processOneIteration(engine::ProcessorManager& manager, double time, double frameTime) {
    manager.processOneIteration(time, frameTime);
  }
};

/// One execute call.
struct ProcessorRun {
  std::string processor;
  double time;
  double timeDebt;
  unsigned triggers;
  std::thread::id thread;
};

/// Runs of any number of processors in the order they happened.
class RunLog {
 public:
  void add(const ProcessorRun& run) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runs.push_back(run);
    m_changed.notify_all();
  }
  std::vector<ProcessorRun> runs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
  }
  std::vector<std::string> names() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const ProcessorRun& run : m_runs) names.push_back(run.processor);
    return names;
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs.size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runs.clear();
  }
  /// Waits (up to ten seconds) until at least count runs are logged.
  bool waitFor(size_t count) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_runs.size() >= count; });
  }

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<ProcessorRun> m_runs;
};

/// Logs each execute under its processor's name, then runs an optional action.
class RecordingProcessorCallbacks : public engine::ProcessorComponentCallbacks {
 public:
  explicit RecordingProcessorCallbacks(RunLog* log, std::function<void()> action = nullptr)
      : m_log(log), m_action(std::move(action)) {}

  // ProcessorComponentCallbacks
  void initialize() override { ++m_initializations; }
  void execute(engine::ProcessorArmingCollection* triggers, double time, double timeDebt) override {
    m_log->add({getProcessorComponent()->getName(), time, timeDebt, triggers->getNumArmingConditions(),
                std::this_thread::get_id()});
    if (m_action) m_action();
  }

  int getInitializations() const { return m_initializations; }

 private:
  RunLog* m_log;
  std::function<void()> m_action;
  std::atomic<int> m_initializations{0};
};

/// As the world manager registers and unregisters a processor.
inline void enterWorld(engine::ProcessorManager& manager, engine::ProcessorComponent* processor) {
  processor->setLive(true);
  manager.addComponent(processor);
}
inline void leaveWorld(engine::ProcessorManager& manager, engine::ProcessorComponent* processor) {
  processor->setLive(false);
  manager.removeComponent(processor);
}

/// Posts event until log holds count runs (up to ten seconds): a processor that just ran is armed
/// again only once its whole batch is done.
inline bool postUntilRun(engine::ProcessorManager& manager, long event, const RunLog& log, size_t count) {
  for (int i = 0; i < 10000; ++i) {
    if (log.size() >= count) return true;
    ProcessorManagerTestAccess::postEvent(manager, event);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return log.size() >= count;
}

/// A latch that test threads wait on (up to ten seconds) until it is opened.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  bool wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_open; });
  }
  bool isOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
};

}  // namespace testing
}  // namespace orvane
