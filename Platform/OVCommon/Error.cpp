// Error - failure reports of precondition checks.
#include "OVCommon/Error.h"

#include <mutex>

#include "OVCommon/Log.h"

namespace orvane {
namespace common {

namespace {
// Logs failed checks and lets a replaceable handler decide whether the caller throws. The handler
// sits behind a mutex, while the check counter is atomic and needs no lock.
std::mutex& handlerMutex() {
  static std::mutex mutex;
  return mutex;
}
Error::Handler& handler() {
  static Error::Handler instance;
  return instance;
}
std::atomic<unsigned> g_checkNumber{0};
}  // namespace

bool Error::reportFailure(CheckType type, unsigned checkNumber, const char* file, int line, const char* message) {
  Log::write(Log::ENTRY_TYPE_ERROR, "Check %u failed (type %d) at %s:%d: %s\n", checkNumber, static_cast<int>(type),
             file, line, message);
  // The handler is copied under the lock and called after it, so it may itself call setHandler
  // without deadlock.
  Handler current;
  {
    std::lock_guard<std::mutex> lock(handlerMutex());
    current = handler();
  }
  return current ? current(type, checkNumber, file, line, message) : true;
}

Error::Handler Error::setHandler(Handler newHandler) {
  std::lock_guard<std::mutex> lock(handlerMutex());
  Handler previous = std::move(handler());
  handler() = std::move(newHandler);
  return previous;
}

// Pre-increment makes the first number 1.
unsigned Error::nextCheckNumber() { return ++g_checkNumber; }

}  // namespace common
}  // namespace orvane
