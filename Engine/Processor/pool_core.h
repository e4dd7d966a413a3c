// pool_core - shared state of the fixed-size worker pool; the pool's owner and every worker thread use it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane {
namespace engine {

class worker_thread;

/// Owned jointly by the pool handle and by every worker, so it outlives the handle until the last
/// worker ends. One recursive pool lock guards every member; tasks run outside it. Tasks are taken
/// in the order they were queued.
class pool_core : public std::enable_shared_from_this<pool_core> {
 public:
  using Task = std::function<void()>;

  pool_core() = default;
  pool_core(const pool_core&) = delete;
  pool_core& operator=(const pool_core&) = delete;
  ~pool_core();

  /// Appends task and wakes one idle worker; always true.
  bool schedule(Task task);
  /// Threshold 0: returns once no worker is active and the queue is empty. Otherwise returns once
  /// active workers plus queued tasks are at most threshold. A pool without workers does not wait.
  void wait(size_t threshold) const;
  /// Sets the number of workers: a surplus ends after its current task, missing workers start at
  /// once. False once termination has begun or when a thread cannot be created (the workers
  /// started until then stay).
  bool resize(size_t workerCount);
  /// Ends every worker and joins all threads the pool ever started; queued tasks that no worker
  /// took are dropped, so owners wait first.
  void terminateAllWorkers();

  size_t getSize() const;
  size_t getActiveSize() const;
  size_t getPendingSize() const;

 private:
  friend class worker_thread;
  using Workers = std::vector<std::shared_ptr<worker_thread>>;

  /// One step of a worker's loop: waits for a task and runs it. False when the worker has ended.
  bool executeTask(const std::shared_ptr<worker_thread>& worker);
  /// Waits for a task; false when the worker must end. Expects the pool lock.
  bool takeTask(Task& task);
  /// A worker whose task threw ends; outside termination another one replaces it.
  void workerThrew(const std::shared_ptr<worker_thread>& worker);
  /// Counts worker off and lists it for joining; returns the workers that ended before it, to
  /// be joined after the lock. Expects the pool lock.
  Workers retire(const std::shared_ptr<worker_thread>& worker);
  /// Starts workers until there are as many as the target. Expects the pool lock.
  bool startWorkers();
  /// Takes the ended workers out of the list. Expects the pool lock; join them after releasing it.
  Workers takeEndedWorkers();
  static void join(Workers& workers);

  size_t m_workerCount = 0;
  size_t m_targetWorkerCount = 0;
  size_t m_activeWorkerCount = 0;
  std::deque<Task> m_tasks;
  bool m_terminateAll = false;
  /// Workers whose thread has ended its loop and that nobody has joined yet.
  Workers m_endedWorkers;
  mutable std::recursive_mutex m_lock;
  mutable std::condition_variable_any m_idleCondition;
  mutable std::condition_variable_any m_taskCondition;
};

}  // namespace engine
}  // namespace orvane
