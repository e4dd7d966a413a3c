// DualQueue - producers on any thread push into the writer queue; the one consumer thread drains the reader queue.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "Common/Memory/Queue.h"
#include "OVCommon/Error.h"
#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace common {

/// Callers hold this queue's own lock around push and swap only; the consumer drains the reader
/// queue without it, so producers are never blocked for the length of an execution. The inner
/// queues' locks are not used.
template <class T>
class DualQueue : public Lockable<DualQueue<T>>, public Mutex {
 public:
  DualQueue() : m_writer(new (std::nothrow) Queue<T>), m_reader(new (std::nothrow) Queue<T>) {
    OV_CHECK(m_writer != nullptr, Error::CHECK_TYPE_ALLOCATION, "DualQueue writer queue allocation failed.");
    OV_CHECK(m_reader != nullptr, Error::CHECK_TYPE_ALLOCATION, "DualQueue reader queue allocation failed.");
  }
  DualQueue(const DualQueue&) = delete;
  DualQueue& operator=(const DualQueue&) = delete;
  ~DualQueue() override { clear(); }

  /// Appends to the writer queue (taking a reference). Caller holds this queue's lock.
  void push(T element) { m_writer->push(element); }

  /// Hands the written elements to the reader side, but only once the reader queue is drained:
  /// leftovers of an interrupted drain run before anything newer. Caller holds this queue's lock.
  void swap() {
    if (!m_writer->isEmpty() && m_reader->isEmpty()) std::swap(m_writer, m_reader);
  }

  T getFront() const {
    OV_CHECK(!m_reader->isEmpty(), Error::CHECK_TYPE_PRECONDITION, "Do not call getFront() on an empty reader Queue");
    return m_reader->getFront();
  }
  void pop() { m_reader->pop(); }
  /// Removes the reader queue's first element, handing its reference to the caller.
  T take() { return m_reader->take(); }
  bool isEmpty() const { return m_reader->isEmpty(); }

  /// Drops every pending element, writer side first, executing nothing.
  void clear() {
    m_writer->clear();
    m_reader->clear();
  }

 private:
  // Owned, so that a failed check in the constructor frees the queue that was allocated.
  std::unique_ptr<Queue<T>> m_writer;
  std::unique_ptr<Queue<T>> m_reader;
};

}  // namespace common
}  // namespace orvane
