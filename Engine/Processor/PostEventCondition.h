// PostEventCondition - fires its processor when one of its event numbers is posted; checked on the posting thread,
// configured on any thread.
#pragma once

#include <vector>

#include "Engine/Processor/ProcessorArmingCondition.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

/// The event list is guarded by the event lock; a number may be listed more than once.
class PostEventCondition : public ProcessorArmingCondition {
 public:
  explicit PostEventCondition(ProcessorComponent* processor);

  // ProcessorArmingCondition
  void arm(ProcessorManager* manager, double time) override;
  void disarm(ProcessorManager* manager) override;

  void addEvent(long event);
  /// Removes the first listed entry equal to event; nothing when absent.
  void removeEvent(long event);
  void removeAllEvents();
  /// The listed number at index, or 0 past the end.
  long getEvent(unsigned index) const;
  unsigned getNumEvents() const;

 private:
  friend class ProcessorManager;

  bool checkEvent(long event) const;

  common::Mutex m_eventLock;
  std::vector<long> m_events;
};

}  // namespace engine
}  // namespace orvane
