// ManagerTrace - the installed recorder behind one lock.
#include "Engine/World/ManagerTrace.h"

#include <mutex>

namespace orvane {
namespace engine {

namespace {

std::recursive_mutex& recorderLock() {
  static std::recursive_mutex lock;
  return lock;
}

ManagerTrace::Recorder& installedRecorder() {
  static ManagerTrace::Recorder recorder;
  return recorder;
}

}  // namespace

void ManagerTrace::setRecorder(Recorder recorder) {
  // Lock: recorder lock.
  std::lock_guard<std::recursive_mutex> lock(recorderLock());
  installedRecorder() = std::move(recorder);
}

void ManagerTrace::record(const char* call) {
  // Lock: recorder lock (recursive: a recorder may look at the world, which may record again).
  std::lock_guard<std::recursive_mutex> lock(recorderLock());
  if (installedRecorder()) installedRecorder()(call);
}

}  // namespace engine
}  // namespace orvane
