// ProcessorComponent - the component that runs application work when its arming condition fires; configured on any
// thread, fired, run and re-armed by the processor manager's threads.
#pragma once

#include <atomic>

#include "Engine/World/Component.h"
#include "OVCommon/AtomicBool.h"

namespace orvane {
namespace engine {

class ProcessorArmingCollection;
class ProcessorArmingCondition;
class ProcessorComponentCallbacks;
class ProcessorManager;

/// The arming condition is changed under the manager's arming lock, then the processor's own
/// lock; the callbacks under the own lock. The triggered and zombie states belong to the manager
/// and are guarded by its arming lock. Running a processor also runs every processor chained
/// behind it, in chain order.
class ProcessorComponent : public Component {
 public:
  explicit ProcessorComponent(const char* name);
  ~ProcessorComponent() override;

  /// Replaces the arming condition (disarming the old and arming the new one while live); null
  /// clears it. A processor without one is never triggered.
  void setArmingCondition(ProcessorArmingCondition* condition);
  ProcessorArmingCondition* getArmingCondition() const { return m_armingCondition; }
  /// The conditions that fired for the current run.
  ProcessorArmingCollection* getTriggerCollection() const { return m_triggerCollection; }

  /// Null keeps the current callbacks.
  void setProcessorComponentCallbacks(ProcessorComponentCallbacks* callbacks);
  ProcessorComponentCallbacks* getProcessorComponentCallbacks() const { return m_callbacks; }

  /// A disabled processor's conditions stay armed but do not fire.
  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }

  /// A larger order runs earlier.
  void setExecutionOrder(unsigned order) { m_executionOrder = order; }
  unsigned getExecutionOrder() const { return m_executionOrder; }

  /// Appends processor, with the processors chained behind it, at the end of this chain. Refused
  /// (with a warning) when that would make the chain run a processor twice or loop.
  void addToChain(ProcessorComponent* processor);
  /// Unlinks a later member of this chain; nothing for this processor itself or a non-member.
  void removeFromChain(ProcessorComponent* processor);
  ProcessorComponent* getNextInChain() const { return m_nextInChain; }

  /// The manager, when it is a processor manager; null otherwise.
  ProcessorManager* getProcessorManager() const;

 private:
  friend class ProcessorManager;

  void addTriggerCondition(ProcessorArmingCondition* condition);
  void clearTriggerCollection();
  void setTriggered(bool triggered) { m_triggered = triggered; }
  bool isTriggered() const { return m_triggered; }
  /// Becoming a zombie disables the processor; leaving that state enables it again when it was
  /// the zombie state that disabled it.
  void setZombie(bool zombie);
  bool isZombie() const { return m_zombie; }
  /// The arming condition and the callbacks with a reference for the caller, or null.
  ProcessorArmingCondition* acquireArmingCondition() const;
  ProcessorComponentCallbacks* acquireCallbacks() const;
  /// Whether processor is this processor or chained behind it. Expects the chain lock.
  bool chainContains(const ProcessorComponent* processor) const;

  ProcessorArmingCondition* m_armingCondition = nullptr;
  ProcessorArmingCollection* m_triggerCollection;
  std::atomic<ProcessorComponent*> m_nextInChain{nullptr};
  std::atomic<unsigned> m_executionOrder{0};
  common::AtomicBool m_enabled{true};
  bool m_triggered = false;
  bool m_zombie = false;
  ProcessorComponentCallbacks* m_callbacks = nullptr;
  /// Set when the zombie state cleared enabled; any setEnabled call forgets it.
  common::AtomicBool m_disabledByZombie;
};

}  // namespace engine
}  // namespace orvane
