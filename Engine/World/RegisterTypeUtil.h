// RegisterTypeUtil - hands out run-time type numbers above a class's built-in ones; any thread.
#pragma once

#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

/// T is the enumeration the numbers belong to. The first number handed out is lastBuiltIn + 1.
template <class T>
class RegisterTypeUtil {
 public:
  explicit RegisterTypeUtil(int lastBuiltIn) : m_lastBuiltIn(lastBuiltIn) {}
  RegisterTypeUtil(const RegisterTypeUtil&) = delete;
  RegisterTypeUtil& operator=(const RegisterTypeUtil&) = delete;

  /// A number no earlier call returned.
  T registerType() {
    // Lock: the registrar's mutex.
    m_mutex.lock();
    unsigned count = ++m_count;
    m_mutex.unlock();
    return static_cast<T>(static_cast<int>(count) + m_lastBuiltIn);
  }

 private:
  const int m_lastBuiltIn;
  unsigned m_count = 0;
  common::Mutex m_mutex;
};

}  // namespace engine
}  // namespace orvane
