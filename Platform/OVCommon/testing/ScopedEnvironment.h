// ScopedEnvironment - test fixture: sets or unsets one environment variable and restores it on leaving the scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane {
namespace testing {

class ScopedEnvironment {
 public:
  /// value null unsets the variable.
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    set(value);
  }
  ~ScopedEnvironment() { set(m_old ? m_old->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const char* value) {
    if (value) {
      setenv(m_name.c_str(), value, 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }

  std::string m_name;
  std::optional<std::string> m_old;
};

}  // namespace testing
}  // namespace orvane
