// LockOrder - the debug configuration's check that each thread takes ranked locks in rank order; any thread.
#pragma once

namespace orvane {
namespace common {

/// A lock with a rank may be taken only while every ranked lock the thread holds has a rank no
/// higher (equal ranks nest: a parent's lock, then its child's of the same kind). Taking a lock
/// the thread holds already is always allowed (recursive locks). A violation is reported through
/// Error::reportFailure with both locks' names; a true result makes the locking call throw
/// AssertionFailure before it waits. Locks without a rank are not checked. The locks call this
/// class only when ORVANE_CHECKS is set.
class LockOrder {
 public:
  struct Rank {
    unsigned value;
    const char* name;
  };

  /// Before waiting for lock: checks its rank against the ranked locks this thread holds.
  static void checkBeforeLock(const void* lock, const Rank& rank);
  /// After lock was taken (also by a successful try).
  static void noteLocked(const void* lock, const Rank& rank);
  /// Before lock is released.
  static void noteUnlocked(const void* lock);
  /// The ranked locks this thread holds, counting each recursion.
  static unsigned getNumHeldLocks();
};

}  // namespace common
}  // namespace orvane
