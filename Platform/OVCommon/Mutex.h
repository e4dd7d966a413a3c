// Mutex - recursive lock carried by every reference-counted object; any thread.
#pragma once

#include <mutex>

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
  void lock() const { m_mutex.lock(); }
  /// Takes the lock only when it is free or already held by this thread.
  bool tryLock() const { return m_mutex.try_lock(); }
  /// Releases one level of the lock.
  void unlock() const { m_mutex.unlock(); }

 private:
  mutable std::recursive_mutex m_mutex;
};

}  // namespace common
}  // namespace orvane
