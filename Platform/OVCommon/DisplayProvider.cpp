// DisplayProvider - the process-wide current provider behind one lock.
#include "OVCommon/DisplayProvider.h"

#include <mutex>

#include "OVCommon/XRandRDisplayProvider.h"

namespace orvane {
namespace common {

namespace {

std::mutex& providerMutex() {
  static std::mutex mutex;
  return mutex;
}

DisplayProvider* g_currentProvider = nullptr;

}  // namespace

std::vector<DisplayInfo::Display> DisplayProvider::enumerateCurrent() {
  // Lock: provider lock.
  std::lock_guard<std::mutex> lock(providerMutex());
  if (g_currentProvider) return g_currentProvider->enumerateDisplays();
  XRandRDisplayProvider defaultProvider;
  return defaultProvider.enumerateDisplays();
}

DisplayProvider* DisplayProvider::setCurrent(DisplayProvider* provider) {
  // Lock: provider lock.
  std::lock_guard<std::mutex> lock(providerMutex());
  DisplayProvider* previous = g_currentProvider;
  g_currentProvider = provider;
  return previous;
}

}  // namespace common
}  // namespace orvane
