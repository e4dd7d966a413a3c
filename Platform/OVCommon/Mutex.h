// Mutex - recursive lock carried by every reference-counted object; any thread.
#pragma once

#include <mutex>

#include "OVCommon/LockOrder.h"

namespace orvane {
namespace common {

/// A recursive mutex: the thread that holds it may lock it again. Copies get a new, unlocked mutex.
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) {}
  Mutex& operator=(const Mutex&) { return *this; }
  virtual ~Mutex() = default;

  /// Waits without time-out until this thread holds the lock.
  void lock() const {
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    if (m_rank) LockOrder::checkBeforeLock(this, *m_rank);
#endif
    m_mutex.lock();
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    if (m_rank) LockOrder::noteLocked(this, *m_rank);
#endif
  }
  /// Takes the lock only when it is free or already held by this thread.
  bool tryLock() const {
    const bool locked = m_mutex.try_lock();
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    if (locked && m_rank) LockOrder::noteLocked(this, *m_rank);
#endif
    return locked;
  }
  /// Releases one level of the lock.
  void unlock() const {
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    if (m_rank) LockOrder::noteUnlocked(this);
#endif
    m_mutex.unlock();
  }
  /// Places this lock in the lock order (a static rank that outlives the lock); set once, before
  /// the lock is shared. Copies are not ranked.
  void setRank(const LockOrder::Rank& rank) { m_rank = &rank; }
  const LockOrder::Rank* getRank() const { return m_rank; }

 private:
  mutable std::recursive_mutex m_mutex;
  const LockOrder::Rank* m_rank = nullptr;
};

}  // namespace common
}  // namespace orvane
