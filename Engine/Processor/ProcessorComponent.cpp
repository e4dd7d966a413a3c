// ProcessorComponent - arming condition, callbacks, chain and the manager's trigger bookkeeping.
#include "Engine/Processor/ProcessorComponent.h"

#include <mutex>

#include "Engine/Processor/ProcessorArmingCollection.h"
#include "Engine/Processor/ProcessorComponentCallbacks.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/World/LockRank.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

/// Chains may be linked across processors of any manager: one lock serialises their changes.
/// Running a chain only reads the atomic links.
std::mutex& chainLock() {
  // Created on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::mutex lock;
  return lock;
}

}  // namespace

// The trigger collection receives this while the processor is still being built, which works
// because its constructor only stores the pointer.
ProcessorComponent::ProcessorComponent(const char* name)
    : Component(name ? name : "", TYPE_PROCESSOR),
      m_triggerCollection(new ProcessorArmingCollection(this, LockRank::TRIGGER_COLLECTION)) {
  setRank(LockRank::PROCESSOR);
}

ProcessorComponent::~ProcessorComponent() {
  if (m_callbacks) m_callbacks->removeReference();
  if (m_armingCondition) m_armingCondition->removeReference();
  m_triggerCollection->removeReference();
}

void ProcessorComponent::setArmingCondition(ProcessorArmingCondition* condition) {
  // Lock: arming lock, then own lock while the pointer changes.
  ProcessorManager* manager = getProcessorManager();
  // Held to the end, so the swap, the disarming and the arming are one step for everyone who takes
  // the arming lock.
  auto arming = ProcessorManager::lockArming(manager);
  // Taken before the old reference is dropped, so setting the current condition again cannot
  // destroy it halfway.
  if (condition) condition->addReference();
  ProcessorArmingCondition* old = nullptr;
  {
    std::lock_guard<common::Mutex> own(*this);
    old = m_armingCondition;
    m_armingCondition = condition;
  }
  if (old) {
    // Disarmed first, because the reference dropped next may be the last one.
    if (isLive()) old->disarm(manager);
    old->removeReference();
  }
  if (condition && isLive()) condition->arm(manager, 0.0);
}

void ProcessorComponent::setProcessorComponentCallbacks(ProcessorComponentCallbacks* callbacks) {
  // Lock: own lock.
  if (!callbacks) return;
  callbacks->addReference();
  // Set before the callbacks are published in m_callbacks, so a run that picks them up there
  // already finds its processor.
  callbacks->setProcessorComponent(this);
  ProcessorComponentCallbacks* old = nullptr;
  {
    std::lock_guard<common::Mutex> own(*this);
    old = m_callbacks;
    m_callbacks = callbacks;
  }
  // A run in progress holds its own reference on the old callbacks.
  if (old) old->removeReference();
}

void ProcessorComponent::setEnabled(bool enabled) {
  // An explicit choice outlives the zombie state: after setEnabled(false) on a zombie, leaving
  // that state no longer enables the processor.
  m_disabledByZombie = false;
  m_enabled = enabled;
}

void ProcessorComponent::addToChain(ProcessorComponent* processor) {
  // Lock: chain lock.
  if (!processor) return;
  std::lock_guard<std::mutex> lock(chainLock());
  // Each member of the incoming chain is checked, not just its head. With A->B, adding C->B to A
  // is refused because of B, and adding A to B is refused because the walk from A reaches B, which
  // would close a loop.
  for (const ProcessorComponent* p = processor; p; p = p->m_nextInChain) {
    if (chainContains(p)) {
      Log::write(Log::ENTRY_TYPE_WARNING,
                 "ProcessorComponent::addToChain: \"%s\" is already in the chain of \"%s\"; not added\n",
                 p->getName().c_str(), getName().c_str());
      return;
    }
  }
  ProcessorComponent* last = this;
  while (ProcessorComponent* next = last->m_nextInChain) last = next;
  last->m_nextInChain = processor;
}

void ProcessorComponent::removeFromChain(ProcessorComponent* processor) {
  // Lock: chain lock.
  if (!processor || processor == this) return;
  std::lock_guard<std::mutex> lock(chainLock());
  ProcessorComponent* previous = this;
  while (previous->m_nextInChain && previous->m_nextInChain != processor) previous = previous->m_nextInChain;
  // For a non-member the walk stopped at the last link, whose successor is null.
  if (previous->m_nextInChain != processor) return;
  // The successor is handed to the predecessor before the link is cleared; the other way round,
  // removing B from A->B->C would lose C. The result is A->C with B alone.
  previous->m_nextInChain = processor->m_nextInChain.load();
  processor->m_nextInChain = nullptr;
}

ProcessorManager* ProcessorComponent::getProcessorManager() const {
  return dynamic_cast<ProcessorManager*>(getManager());
}

void ProcessorComponent::addTriggerCondition(ProcessorArmingCondition* condition) {
  m_triggerCollection->appendTrigger(condition);
}

void ProcessorComponent::clearTriggerCollection() { m_triggerCollection->releaseTriggers(); }

// Only a change of state touches the enabled flag, so repeating a call has no effect. An enabled
// processor is switched off and remembered in m_disabledByZombie, then switched on again later;
// one that was already disabled stays so throughout.
void ProcessorComponent::setZombie(bool zombie) {
  if (zombie && !m_zombie && m_enabled) {
    m_enabled = false;
    m_disabledByZombie = true;
  } else if (!zombie && m_zombie && m_disabledByZombie) {
    m_disabledByZombie = false;
    m_enabled = true;
  }
  m_zombie = zombie;
}

ProcessorArmingCondition* ProcessorComponent::acquireArmingCondition() const {
  // Lock: own lock.
  std::lock_guard<const common::Mutex> own(*this);
  // Referenced under the own lock, because setArmingCondition swaps the pointer under it and
  // releases the old condition afterwards; without the lock the object could be gone before the
  // reference is added.
  if (m_armingCondition) m_armingCondition->addReference();
  return m_armingCondition;
}

ProcessorComponentCallbacks* ProcessorComponent::acquireCallbacks() const {
  // Lock: own lock.
  std::lock_guard<const common::Mutex> own(*this);
  // The reference keeps these callbacks alive for the caller even if
  // setProcessorComponentCallbacks replaces them meanwhile.
  if (m_callbacks) m_callbacks->addReference();
  return m_callbacks;
}

bool ProcessorComponent::chainContains(const ProcessorComponent* processor) const {
  // Looks only forward from this processor; members in front of it are not seen.
  for (const ProcessorComponent* p = this; p; p = p->m_nextInChain)
    if (p == processor) return true;
  return false;
}

}  // namespace engine
}  // namespace orvane
