// ProcessorArmingCondition - base of the conditions that fire a processor; configured on any thread, armed and
// fired under the processor manager's arming lock.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class ProcessorComponent;
class ProcessorManager;

/// Holds its processor without a reference. The base is never armed and passes the frame time on
/// as the time debt.
class ProcessorArmingCondition : public common::ReferenceObject {
 public:
  explicit ProcessorArmingCondition(ProcessorComponent* processor);
  ~ProcessorArmingCondition() override;

  /// Puts the condition into the manager's armed list of its kind; time in microseconds of the
  /// processor clock (0 from other threads).
  virtual void arm(ProcessorManager* manager, double time);
  virtual void disarm(ProcessorManager* manager);
  /// The time debt handed to the processor's run; both times in microseconds.
  virtual double getTimeDebt(double time, double frameTime);

  ProcessorComponent* getProcessorComponent() const { return m_processor; }

 private:
  ProcessorComponent* m_processor;
};

}  // namespace engine
}  // namespace orvane
