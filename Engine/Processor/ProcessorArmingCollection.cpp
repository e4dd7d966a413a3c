// ProcessorArmingCollection - members armed and disarmed with the collection.
#include "Engine/Processor/ProcessorArmingCollection.h"

#include <mutex>

#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

using Conditions = common::List<ProcessorArmingCondition*>;

ProcessorArmingCollection::ProcessorArmingCollection(ProcessorComponent* processor)
    : ProcessorArmingCollection(processor, LockRank::ARMING_COLLECTION) {}

ProcessorArmingCollection::ProcessorArmingCollection(ProcessorComponent* processor,
                                                     const common::LockOrder::Rank& listRank)
    : ProcessorArmingCondition(processor) {
  m_conditions.setRank(listRank);
}

ProcessorArmingCollection::~ProcessorArmingCollection() { m_conditions.clear(); }

void ProcessorArmingCollection::arm(ProcessorManager* manager, double time) {
  // Lock: arming lock, then the list's lock.
  auto arming = ProcessorManager::lockArming(manager);
  auto list = Conditions::getLockedPtr(&m_conditions);
  for (ProcessorArmingCondition* condition : m_conditions) condition->arm(manager, time);
}

void ProcessorArmingCollection::disarm(ProcessorManager* manager) {
  // Lock: arming lock, then the list's lock.
  auto arming = ProcessorManager::lockArming(manager);
  auto list = Conditions::getLockedPtr(&m_conditions);
  for (ProcessorArmingCondition* condition : m_conditions) condition->disarm(manager);
}

void ProcessorArmingCollection::addArmingCondition(ProcessorArmingCondition* condition) {
  // Lock: arming lock, then the list's lock (released before arming the new member).
  if (!condition || condition == this) return;
  ProcessorManager* manager = getManager();
  auto arming = ProcessorManager::lockArming(manager);
  {
    auto list = Conditions::getLockedPtr(&m_conditions);
    m_conditions.insert(condition);
  }
  if (isLive()) condition->arm(manager, 0.0);
}

void ProcessorArmingCollection::removeArmingCondition(ProcessorArmingCondition* condition) {
  // Lock: arming lock, then the list's lock.
  ProcessorManager* manager = getManager();
  auto arming = ProcessorManager::lockArming(manager);
  auto list = Conditions::getLockedPtr(&m_conditions);
  if (!m_conditions.contains(condition)) return;
  if (isLive()) condition->disarm(manager);
  m_conditions.remove(condition);
}

void ProcessorArmingCollection::removeAllArmingConditions() {
  // Lock: arming lock, then the list's lock.
  ProcessorManager* manager = getManager();
  auto arming = ProcessorManager::lockArming(manager);
  auto list = Conditions::getLockedPtr(&m_conditions);
  if (isLive())
    for (ProcessorArmingCondition* condition : m_conditions) condition->disarm(manager);
  m_conditions.clear();
}

ProcessorArmingCondition* ProcessorArmingCollection::getArmingCondition(unsigned index) const {
  // Lock: the list's lock.
  auto list = Conditions::getLockedPtr(&m_conditions);
  return index < m_conditions.getSize() ? m_conditions.get(index) : nullptr;
}

unsigned ProcessorArmingCollection::getNumArmingConditions() const {
  // Lock: the list's lock.
  auto list = Conditions::getLockedPtr(&m_conditions);
  return m_conditions.getSize();
}

void ProcessorArmingCollection::appendTrigger(ProcessorArmingCondition* condition) {
  // Lock: the list's lock.
  auto list = Conditions::getLockedPtr(&m_conditions);
  m_conditions.insert(condition);
}

void ProcessorArmingCollection::releaseTriggers() {
  // Lock: the list's lock; the members are released after it.
  Conditions released;
  {
    auto list = Conditions::getLockedPtr(&m_conditions);
    released = m_conditions;
    m_conditions.clear();
  }
}

ProcessorManager* ProcessorArmingCollection::getManager() const {
  ProcessorComponent* processor = getProcessorComponent();
  return processor ? processor->getProcessorManager() : nullptr;
}

bool ProcessorArmingCollection::isLive() const {
  ProcessorComponent* processor = getProcessorComponent();
  return processor && processor->isLive();
}

}  // namespace engine
}  // namespace orvane
