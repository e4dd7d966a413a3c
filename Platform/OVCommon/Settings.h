// Settings - where the system keeps its per-user files; any thread.
#pragma once

#include <string>

namespace orvane {
namespace common {

/// The log directory is $XDG_STATE_HOME/orvane/ or, without that variable, ~/.local/state/orvane/
/// (the current folder when neither HOME nor XDG_STATE_HOME is set). Paths end in "/".
class Settings {
 public:
  /// createDirectories: make the log directory when it does not exist yet.
  explicit Settings(bool createDirectories = false);

  const std::string& getLogFileDirectory() const { return m_logFileDirectory; }

 private:
  std::string m_logFileDirectory;
};

}  // namespace common
}  // namespace orvane
