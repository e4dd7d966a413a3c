// HeldReference - pointers that hold one reference on what they point at; any thread (replaceHeld: the caller
// locks; SharedReference: its own innermost lock).
#pragma once

#include <mutex>

namespace orvane {
namespace common {

/// Points held at value with one reference on it and gives up the former value's; the new reference is taken
/// first, so an object replaced by itself survives.
template <class T>
void replaceHeld(T*& held, T* value) {
  if (value == held) return;
  if (value) value->addReference();
  T* previous = held;
  held = value;
  if (previous) previous->removeReference();
}

/// Gives up one reference (taken by whoever handed the object over) when the scope ends; null holds nothing.
template <class T>
struct Held {
  explicit Held(T* object) : object(object) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (object) object->removeReference();
  }
  T* object;
};

/// A pointer shared across threads that holds one reference on its object. Readers take a reference of their
/// own and use the object after the lock is released, so the object may call back into its holder.
template <class T>
class SharedReference {
 public:
  SharedReference() = default;
  SharedReference(const SharedReference&) = delete;
  SharedReference& operator=(const SharedReference&) = delete;
  ~SharedReference() { set(nullptr); }

  /// The former object is released after the lock: its destructor may call back into the holder.
  void set(T* value) {
    // Lock: this pointer's lock.
    T* previous = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (value == m_object) return;
      if (value) value->addReference();
      previous = m_object;
      m_object = value;
    }
    if (previous) previous->removeReference();
  }

  /// One reference for the caller, or null.
  T* acquire() const {
    // Lock: this pointer's lock.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_object) m_object->addReference();
    return m_object;
  }

 private:
  mutable std::mutex m_lock;
  T* m_object = nullptr;
};

}  // namespace common
}  // namespace orvane
