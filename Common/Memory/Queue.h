// Queue - first-in-first-out queue holding a reference per element, with its own lock; owners lock it across threads.
#pragma once

#include <deque>

#include "OVCommon/Error.h"
#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace common {

/// Holds one reference on each element; T is a pointer to a ReferenceObject subclass.
/// The operations take no lock: callers lock the queue (getLockedPtr) around access that can race.
template <class T>
class Queue : public Lockable<Queue<T>>, public Mutex {
 public:
  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue() override { clear(); }

  /// Takes a reference and appends.
  void push(T element) {
    element->addReference();
    m_elements.push_back(element);
  }

  /// The first element, still queued; the queue must not be empty.
  T getFront() const {
    OV_CHECK(!m_elements.empty(), Error::CHECK_TYPE_PRECONDITION, "Do not call getFront() on an empty Queue");
    return m_elements.front();
  }

  /// Drops the first element's reference and removes it; nothing when empty.
  void pop() {
    if (m_elements.empty()) return;
    T element = m_elements.front();
    // Remove before dropping: the element's destructor may look at this queue.
    m_elements.pop_front();
    element->removeReference();
  }

  /// Removes the first element and hands its reference to the caller; the queue must not be empty.
  T take() {
    T element = getFront();
    m_elements.pop_front();
    return element;
  }

  bool isEmpty() const { return m_elements.empty(); }

  void clear() {
    while (!isEmpty()) pop();
  }

 private:
  std::deque<T> m_elements;
};

}  // namespace common
}  // namespace orvane
