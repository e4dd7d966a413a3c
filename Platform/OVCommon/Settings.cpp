// Settings - per-user folders from the XDG environment.
#include "OVCommon/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvane {
namespace common {

// Takes the base folder from the first environment variable that is set and not empty, then
// appends the fixed subfolder.
Settings::Settings(bool createDirectories) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/state";
  } else {
    base = ".";
  }
  if (base.back() != '/') base += '/';
  m_logFileDirectory = base + "orvane/";
  if (createDirectories) {
    // With an error_code a failed creation throws no filesystem_error, so the path stays readable.
    std::error_code error;
    std::filesystem::create_directories(m_logFileDirectory, error);
  }
}

}  // namespace common
}  // namespace orvane
