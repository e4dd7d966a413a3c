// pool_core - queue, worker bookkeeping, waiting and termination of the fixed-size worker pool.
#include "Engine/Processor/pool_core.h"

#include <system_error>
#include <utility>

#include "Engine/Processor/worker_thread.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using Lock = std::unique_lock<std::recursive_mutex>;

pool_core::~pool_core() = default;

bool pool_core::schedule(Task task) {
  // Lock: pool lock.
  Workers ended;
  {
    Lock lock(m_lock);
    m_tasks.push_back(std::move(task));
    m_taskCondition.notify_one();
    ended = takeEndedWorkers();
  }
  join(ended);
  return true;
}

void pool_core::wait(size_t threshold) const {
  // Lock: pool lock.
  Lock lock(m_lock);
  // Without workers (none could be started) nothing queued will ever run: waiting ends there too.
  m_idleCondition.wait(lock, [this, threshold] {
    if (m_workerCount == 0) return m_activeWorkerCount == 0;
    if (threshold == 0) return m_activeWorkerCount == 0 && m_tasks.empty();
    return m_activeWorkerCount + m_tasks.size() <= threshold;
  });
}

bool pool_core::resize(size_t workerCount) {
  // Lock: pool lock.
  Workers ended;
  bool started = false;
  {
    Lock lock(m_lock);
    if (m_terminateAll) return false;
    m_targetWorkerCount = workerCount;
    if (m_workerCount > m_targetWorkerCount) m_taskCondition.notify_all();
    started = startWorkers();
    ended = takeEndedWorkers();
  }
  join(ended);
  return started;
}

void pool_core::terminateAllWorkers() {
  // Lock: pool lock.
  Workers ended;
  {
    Lock lock(m_lock);
    m_terminateAll = true;
    m_targetWorkerCount = 0;
    m_taskCondition.notify_all();
    // Every worker, active or idle, has to end: only then has each one put itself on the list.
    m_idleCondition.wait(lock, [this] { return m_workerCount == 0; });
    ended = takeEndedWorkers();
  }
  join(ended);
}

size_t pool_core::getSize() const {
  // Lock: pool lock.
  Lock lock(m_lock);
  return m_workerCount;
}

size_t pool_core::getActiveSize() const {
  // Lock: pool lock.
  Lock lock(m_lock);
  return m_activeWorkerCount;
}

size_t pool_core::getPendingSize() const {
  // Lock: pool lock.
  Lock lock(m_lock);
  return m_tasks.size();
}

bool pool_core::executeTask(const std::shared_ptr<worker_thread>& worker) {
  // Lock: pool lock, released while the task runs; the earlier ended workers are joined after it.
  Task task;
  Workers ended;
  bool taken = false;
  {
    Lock lock(m_lock);
    taken = takeTask(task);
    if (!taken) ended = retire(worker);
  }
  join(ended);
  if (taken) task();
  return taken;
}

bool pool_core::takeTask(Task& task) {
  if (m_workerCount > m_targetWorkerCount) return false;
  while (m_tasks.empty()) {
    if (m_workerCount > m_targetWorkerCount) return false;
    --m_activeWorkerCount;
    m_idleCondition.notify_all();
    m_taskCondition.wait(m_lock);
    ++m_activeWorkerCount;
  }
  task = std::move(m_tasks.front());
  m_tasks.pop_front();
  // A wait with a threshold counts queued tasks too: one fewer may be what it waits for.
  m_idleCondition.notify_all();
  return true;
}

void pool_core::workerThrew(const std::shared_ptr<worker_thread>& worker) {
  // Lock: pool lock; the earlier ended workers are joined after it.
  Workers ended;
  {
    Lock lock(m_lock);
    ended = retire(worker);
    if (!m_terminateAll) startWorkers();
  }
  join(ended);
}

pool_core::Workers pool_core::retire(const std::shared_ptr<worker_thread>& worker) {
  // Counted off in the same section that decides it, so that two surplus workers never both
  // see the old count, and listed there, so that termination finds it once the count is 0.
  --m_workerCount;
  --m_activeWorkerCount;
  m_idleCondition.notify_all();
  Workers ended = takeEndedWorkers();
  m_endedWorkers.push_back(worker);
  return ended;
}

bool pool_core::startWorkers() {
  while (m_workerCount < m_targetWorkerCount) {
    ++m_workerCount;
    ++m_activeWorkerCount;
    try {
      worker_thread::create(shared_from_this());
    } catch (const std::system_error& error) {
      --m_workerCount;
      --m_activeWorkerCount;
      m_idleCondition.notify_all();
      Log::write(Log::ENTRY_TYPE_ERROR, "Worker pool: cannot start a worker thread: %s\n", error.what());
      return false;
    }
  }
  return true;
}

pool_core::Workers pool_core::takeEndedWorkers() {
  Workers ended;
  ended.swap(m_endedWorkers);
  return ended;
}

void pool_core::join(Workers& workers) {
  for (const std::shared_ptr<worker_thread>& worker : workers) worker->join();
  workers.clear();
}

}  // namespace engine
}  // namespace orvane
