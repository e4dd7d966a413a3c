// Lockable - scoped locking of an object that carries its own Mutex; any thread.
#pragma once

#include <utility>

namespace orvane {
namespace common {

/// Base of objects that can be held locked through a LockedPtr. T must offer lock() and unlock().
template <class T>
class Lockable {
 public:
  /// Holds an object locked (or nothing) and unlocks it when destroyed. Move-only.
  class LockedPtr {
   public:
    explicit LockedPtr(T* object = nullptr) : m_object(object) {
      if (m_object) m_object->lock();
    }
    LockedPtr(LockedPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    LockedPtr& operator=(LockedPtr&& other) noexcept {
      if (this != &other) {
        release();
        m_object = std::exchange(other.m_object, nullptr);
      }
      return *this;
    }
    LockedPtr(const LockedPtr&) = delete;
    LockedPtr& operator=(const LockedPtr&) = delete;
    ~LockedPtr() { release(); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    /// Unlocks early; the pointer holds nothing afterwards.
    void release() {
      if (m_object) m_object->unlock();
      m_object = nullptr;
    }

   private:
    T* m_object;
  };

  /// Locks the object (waiting without time-out) unless it is null.
  template <class U>
  static LockedPtr getLockedPtr(U* object) {
    return LockedPtr(object);
  }

 protected:
  ~Lockable() = default;
};

}  // namespace common
}  // namespace orvane
