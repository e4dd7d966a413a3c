// LockOrder - per-thread record of the ranked locks held and the rank-order check.
#include "OVCommon/LockOrder.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "OVCommon/Error.h"

namespace orvane {
namespace common {

namespace {

struct HeldLock {
  const void* lock;
  const LockOrder::Rank* rank;
};

/// The ranked locks of this thread in the order taken; a recursive lock appears once per level.
std::vector<HeldLock>& heldLocks() {
  thread_local std::vector<HeldLock> held;
  return held;
}

}  // namespace

void LockOrder::checkBeforeLock(const void* lock, const Rank& rank) {
  const HeldLock* highest = nullptr;
  for (const HeldLock& held : heldLocks()) {
    if (held.lock == lock) return;
    if (!highest || held.rank->value > highest->rank->value) highest = &held;
  }
  if (!highest || highest->rank->value <= rank.value) return;
  char message[256];
  std::snprintf(message, sizeof(message), "Lock order: \"%s\" (rank %u) taken while \"%s\" (rank %u) is held.",
                rank.name, rank.value, highest->rank->name, highest->rank->value);
  if (Error::reportFailure(Error::CHECK_TYPE_PRECONDITION, Error::nextCheckNumber(), __FILE__, __LINE__, message))
    throw AssertionFailure();
}

void LockOrder::noteLocked(const void* lock, const Rank& rank) { heldLocks().push_back({lock, &rank}); }

void LockOrder::noteUnlocked(const void* lock) {
  std::vector<HeldLock>& held = heldLocks();
  // Usually the last one taken; locks released out of order are found further back.
  for (auto entry = held.rbegin(); entry != held.rend(); ++entry) {
    if (entry->lock != lock) continue;
    held.erase(std::next(entry).base());
    return;
  }
}

unsigned LockOrder::getNumHeldLocks() { return static_cast<unsigned>(heldLocks().size()); }

}  // namespace common
}  // namespace orvane
