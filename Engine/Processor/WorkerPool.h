// WorkerPool - handle of a fixed-size pool of worker threads running tasks first in, first out; used by its
// owner's thread.
#pragma once

#include <cstddef>
#include <memory>

#include "Engine/Processor/pool_core.h"

namespace orvane {
namespace engine {

/// Destroying the handle finishes every queued task, then ends and joins every worker thread the
/// pool started; no thread outlives it. Never destroy it from one of its own tasks.
class WorkerPool {
 public:
  using Task = pool_core::Task;

  /// Starts workerCount workers; fewer when threads cannot be created (logged).
  explicit WorkerPool(size_t workerCount);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  /// Queues task; a task that throws costs its worker, which the pool replaces.
  bool schedule(Task task) { return m_core->schedule(std::move(task)); }
  /// See pool_core::wait: 0 waits until no worker is active and nothing is queued.
  void wait(size_t threshold = 0) const { m_core->wait(threshold); }
  bool resize(size_t workerCount) { return m_core->resize(workerCount); }

  size_t getSize() const { return m_core->getSize(); }
  size_t getActiveSize() const { return m_core->getActiveSize(); }
  size_t getPendingSize() const { return m_core->getPendingSize(); }

 private:
  std::shared_ptr<pool_core> m_core;
};

}  // namespace engine
}  // namespace orvane
