// Map - ordered key-to-element map holding a reference per value, with its own lock; owners lock it across threads.
#pragma once

#include <map>
#include <utility>

#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace common {

/// Holds one reference on each value it stores; V is a pointer to a ReferenceObject subclass.
/// Iterates in key order. The operations take no lock: callers lock the map (getLockedPtr)
/// around access that can race. A copy carries its own lock and its own reference on each value.
template <class K, class V>
class Map : public Lockable<Map<K, V>>, public Mutex {
 public:
  using Iterator = typename std::map<K, V>::iterator;
  using ConstIterator = typename std::map<K, V>::const_iterator;

  Map() = default;
  Map(const Map& other) : Mutex(), m_entries(other.m_entries) { addReferences(); }
  Map& operator=(const Map& other) {
    if (this == &other) return *this;
    clear();
    m_entries = other.m_entries;
    addReferences();
    return *this;
  }
  ~Map() override { clear(); }

  /// The value under key, or null. Takes no reference.
  V get(const K& key) const {
    ConstIterator entry = m_entries.find(key);
    return entry == m_entries.end() ? nullptr : entry->second;
  }

  bool contains(const K& key) const { return m_entries.find(key) != m_entries.end(); }

  /// Stores value under key with a reference; when the key is present nothing changes and no
  /// reference is taken on value.
  void insert(const K& key, V value) {
    if (contains(key)) return;
    value->addReference();
    m_entries.emplace(key, value);
  }

  /// Drops the entry's reference and erases it; entry must be a valid position of this map.
  void remove(Iterator entry) {
    V value = entry->second;
    // Erase before dropping: the value's destructor may look at this map.
    m_entries.erase(entry);
    value->removeReference();
  }

  /// Drops the entry under key; nothing when absent.
  void remove(const K& key) {
    Iterator entry = m_entries.find(key);
    if (entry != m_entries.end()) remove(entry);
  }

  void clear() {
    std::map<K, V> dropped;
    dropped.swap(m_entries);
    for (auto& entry : dropped) entry.second->removeReference();
  }

  unsigned getSize() const { return static_cast<unsigned>(m_entries.size()); }
  bool isEmpty() const { return m_entries.empty(); }

  Iterator find(const K& key) { return m_entries.find(key); }
  Iterator begin() { return m_entries.begin(); }
  Iterator end() { return m_entries.end(); }
  ConstIterator begin() const { return m_entries.begin(); }
  ConstIterator end() const { return m_entries.end(); }

 private:
  void addReferences() {
    for (auto& entry : m_entries) entry.second->addReference();
  }

  std::map<K, V> m_entries;
};

}  // namespace common
}  // namespace orvane
