// List - ordered sequence holding a reference per element, with its own lock; owners lock it across threads.
#pragma once

#include <utility>
#include <vector>

#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace common {

/// Holds one reference on each element it contains; T is a pointer to a ReferenceObject subclass.
/// The operations take no lock: callers lock the list (getLockedPtr) around access that can race.
/// A copy carries its own lock and its own reference on each element, so a list returned by value
/// keeps its elements alive until the caller destroys it.
template <class T>
class List : public Lockable<List<T>>, public Mutex {
 public:
  using ConstIterator = typename std::vector<T>::const_iterator;

  List() = default;
  List(const List& other) : Mutex(), m_elements(other.m_elements) { addReferences(); }
  List& operator=(const List& other) {
    if (this == &other) return *this;
    clear();
    m_elements = other.m_elements;
    addReferences();
    return *this;
  }
  ~List() override { clear(); }

  /// Takes a reference, then appends for index -1 (or the size) or inserts before position index.
  void insert(T element, unsigned index = static_cast<unsigned>(-1)) {
    element->addReference();
    if (index >= m_elements.size())
      m_elements.push_back(element);
    else
      m_elements.insert(m_elements.begin() + index, element);
  }

  /// Drops the first occurrence of element; nothing when it is absent.
  void remove(T element) {
    unsigned index = indexOf(element);
    if (index != static_cast<unsigned>(-1)) removeAt(index);
  }

  /// index must be below the size.
  void removeAt(unsigned index) {
    T element = m_elements[index];
    // Erase before dropping: the element's destructor may look at this list.
    m_elements.erase(m_elements.begin() + index);
    element->removeReference();
  }

  /// Removes the element at index (below the size) and hands its reference to the caller.
  T takeAt(unsigned index) {
    T element = m_elements[index];
    m_elements.erase(m_elements.begin() + index);
    return element;
  }

  void clear() {
    std::vector<T> dropped;
    dropped.swap(m_elements);
    for (T element : dropped) element->removeReference();
  }

  bool contains(T element) const { return indexOf(element) != static_cast<unsigned>(-1); }

  /// The first position of element, or -1 (all bits set) when absent.
  unsigned indexOf(T element) const {
    for (size_t i = 0; i < m_elements.size(); ++i)
      if (m_elements[i] == element) return static_cast<unsigned>(i);
    return static_cast<unsigned>(-1);
  }

  /// index must be below the size.
  T get(unsigned index) const { return m_elements[index]; }
  unsigned getSize() const { return static_cast<unsigned>(m_elements.size()); }

  ConstIterator begin() const { return m_elements.begin(); }
  ConstIterator end() const { return m_elements.end(); }

 private:
  void addReferences() {
    for (T element : m_elements) element->addReference();
  }

  std::vector<T> m_elements;
};

}  // namespace common
}  // namespace orvane
