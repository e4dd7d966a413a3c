// ProcessorArmingCollection - several conditions, any of which fires the processor; changed on any thread under the
// processor manager's arming lock, then the list's own lock.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Processor/ProcessorArmingCondition.h"
#include "OVCommon/LockOrder.h"

namespace orvane {
namespace engine {

/// Holds one reference on each member. While its processor is live, members join and leave the
/// manager's armed lists with the collection. Also the trigger collection of a processor: the
/// conditions that fired for its current run.
class ProcessorArmingCollection : public ProcessorArmingCondition {
 public:
  explicit ProcessorArmingCollection(ProcessorComponent* processor);
  /// listRank places the list's lock in the lock order: a processor's trigger collection is
  /// filled under an armed list's lock, which comes after a condition collection's.
  ProcessorArmingCollection(ProcessorComponent* processor, const common::LockOrder::Rank& listRank);
  /// Releases the members without disarming them: a collection that is still armed is held by
  /// its processor and so never destroyed.
  ~ProcessorArmingCollection() override;

  // ProcessorArmingCondition
  void arm(ProcessorManager* manager, double time) override;
  void disarm(ProcessorManager* manager) override;

  /// Appends condition and arms it when the processor is live; null and the collection itself
  /// are refused.
  void addArmingCondition(ProcessorArmingCondition* condition);
  /// Disarms (when live) and drops condition; nothing when it is not a member.
  void removeArmingCondition(ProcessorArmingCondition* condition);
  void removeAllArmingConditions();
  /// The member at index, or null past the end.
  ProcessorArmingCondition* getArmingCondition(unsigned index) const;
  unsigned getNumArmingConditions() const;

 private:
  friend class ProcessorComponent;

  /// As the trigger collection: records a condition that fired, which its firing has taken out
  /// of the armed lists, so there is nothing to arm or disarm. The list's lock is the last taken.
  void appendTrigger(ProcessorArmingCondition* condition);
  void releaseTriggers();
  /// The processor's manager, when it is a processor manager.
  ProcessorManager* getManager() const;
  bool isLive() const;

  mutable common::List<ProcessorArmingCondition*> m_conditions;
};

}  // namespace engine
}  // namespace orvane
