// SingleInstanceMutex - a system-wide named mutex that tells a second instance to stop; one thread per object.
#pragma once

#include <string>

namespace orvane {
namespace win32 {

/// Stands in for CreateMutex with a name: the first holder of a name keeps an exclusive flock on
/// the lock file named after it; while it does, every other holder (in any process) finds that the
/// mutex already exists. Closing, or the holder's end, frees the name.
class SingleInstanceMutex {
 public:
  /// Tries to take the name at once; never waits.
  explicit SingleInstanceMutex(const std::string& name);
  ~SingleInstanceMutex();
  SingleInstanceMutex(const SingleInstanceMutex&) = delete;
  SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;

  /// True when another holder had the name (Windows' ERROR_ALREADY_EXISTS).
  bool alreadyExists() const { return m_alreadyExists; }
  /// True while this object holds the name.
  bool isOwner() const { return m_fd >= 0; }
  /// True when the name could be neither taken nor found taken (the lock file could not be made
  /// or locked): the caller cannot tell whether another instance runs.
  bool hasFailed() const { return !m_failure.empty(); }
  /// The lock file and the system's reason, when it failed; "" otherwise.
  const std::string& getFailure() const { return m_failure; }
  /// Frees the name (when held); further calls do nothing.
  void close();

  /// The lock file of a name: in $XDG_RUNTIME_DIR (or /tmp when that is unset, empty or not a
  /// folder), every character other than letters,
  /// digits, '-', '_' and '.' replaced by '_', ending in ".lock".
  static std::string getLockFilePath(const std::string& name);

 private:
  int m_fd = -1;
  bool m_alreadyExists = false;
  std::string m_failure;
};

}  // namespace win32
}  // namespace orvane
