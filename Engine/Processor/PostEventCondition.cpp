// PostEventCondition - the listed event numbers.
#include "Engine/Processor/PostEventCondition.h"

#include <algorithm>
#include <mutex>

#include "Engine/Processor/ProcessorManager.h"
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

// Keeps a list of event numbers and answers through checkEvent whether a given number is among
// them. Arming and disarming only hand the condition to the manager and leave the list alone, so
// numbers can be added or removed while it is armed, and the next checkEvent sees the change. An
// empty list matches nothing.
PostEventCondition::PostEventCondition(ProcessorComponent* processor) : ProcessorArmingCondition(processor) {
  m_eventLock.setRank(LockRank::ARMING_CONDITION);
}

void PostEventCondition::arm(ProcessorManager* manager, double time) {
  if (manager) manager->armEvents(this);
}

void PostEventCondition::disarm(ProcessorManager* manager) {
  if (manager) manager->disarmEvents(this);
}

void PostEventCondition::addEvent(long event) {
  // Lock: event lock.
  std::lock_guard<common::Mutex> lock(m_eventLock);
  m_events.push_back(event);
}

void PostEventCondition::removeEvent(long event) {
  // Lock: event lock.
  std::lock_guard<common::Mutex> lock(m_eventLock);
  auto found = std::find(m_events.begin(), m_events.end(), event);
  // With 5, 7, 5 listed, removing 5 leaves 7, 5, so checkEvent(5) still returns true.
  if (found != m_events.end()) m_events.erase(found);
}

void PostEventCondition::removeAllEvents() {
  // Lock: event lock.
  std::lock_guard<common::Mutex> lock(m_eventLock);
  m_events.clear();
}

long PostEventCondition::getEvent(unsigned index) const {
  // Lock: event lock.
  std::lock_guard<const common::Mutex> lock(m_eventLock);
  // A 0 may also be a listed event number; compare index with getNumEvents to tell the two apart.
  return index < m_events.size() ? m_events[index] : 0;
}

unsigned PostEventCondition::getNumEvents() const {
  // Lock: event lock.
  std::lock_guard<const common::Mutex> lock(m_eventLock);
  return static_cast<unsigned>(m_events.size());
}

bool PostEventCondition::checkEvent(long event) const {
  // Lock: event lock (under the armed list's lock).
  std::lock_guard<const common::Mutex> lock(m_eventLock);
  return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
}

}  // namespace engine
}  // namespace orvane
