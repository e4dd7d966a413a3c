// AtomicBool - a flag read and written from any thread.
#pragma once

#include <atomic>

namespace orvane {
namespace common {

class AtomicBool {
 public:
  explicit AtomicBool(bool value = false) : m_value(value) {}
  AtomicBool(const AtomicBool& other) : m_value(other.get()) {}
  AtomicBool& operator=(bool value) {
    set(value);
    return *this;
  }

  void set(bool value) { m_value.store(value, std::memory_order_seq_cst); }
  bool get() const { return m_value.load(std::memory_order_seq_cst); }
  operator bool() const { return get(); }

 private:
  std::atomic<bool> m_value;
};

}  // namespace common
}  // namespace orvane
