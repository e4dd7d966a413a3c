// TrackerConfiguration - the process's default configuration and the source chosen by the environment; any thread.
#include "OVTracker/TrackerConfiguration.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "OVCommon/Log.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/MouseTrackerSource.h"
#include "OVTracker/ScriptTrackerSource.h"

namespace orvane {
namespace tracker {

namespace {

// One default configuration serves the whole process: setDefault and getDefault copy it in and out
// under this mutex, so no caller sees it half assigned. The copies share one source object through
// its shared_ptr. createSourceFromEnvironment stands apart from that state and makes a new source
// on each call.
std::mutex g_defaultMutex;

TrackerConfiguration& defaultConfiguration() {
  // Built on first use, so it is ready even if another file's static initialiser asks for it.
  static TrackerConfiguration configuration;
  return configuration;
}

std::string getVariable(const char* name) {
  const char* value = std::getenv(name);
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  // Unset and empty thus look the same to callers.
  return value ? value : "";
}

}  // namespace

std::shared_ptr<TrackerSource> TrackerConfiguration::createSourceFromEnvironment() {
  const std::string script = getVariable("ORVANE_TRACKER_SCRIPT");
  // The script takes precedence: when it is set, the source variable is not even read.
  if (!script.empty()) return std::make_shared<ScriptTrackerSource>(script);
  const std::string source = getVariable("ORVANE_TRACKER_SOURCE");
  if (source == "mouse") return std::make_shared<MouseTrackerSource>();
  if (!source.empty() && source != "manual") {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Unknown tracker source %s; using manual.\n", source.c_str());
  }
  return std::make_shared<ManualTrackerSource>();
}

void TrackerConfiguration::setDefault(const TrackerConfiguration& configuration) {
  // Lock: the default configuration's lock.
  std::lock_guard<std::mutex> lock(g_defaultMutex);
  defaultConfiguration() = configuration;
}

void TrackerConfiguration::clearDefault() { setDefault(TrackerConfiguration()); }

TrackerConfiguration TrackerConfiguration::getDefault() {
  // Lock: the default configuration's lock.
  std::lock_guard<std::mutex> lock(g_defaultMutex);
  // The returned copy is made before the lock is released.
  return defaultConfiguration();
}

}  // namespace tracker
}  // namespace orvane
