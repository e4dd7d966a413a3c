// ProcessorArmingCondition - the base's inert arming and its time debt.
#include "Engine/Processor/ProcessorArmingCondition.h"

#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

ProcessorArmingCondition::ProcessorArmingCondition(ProcessorComponent* processor) : m_processor(processor) {
  setRank(LockRank::ARMING_CONDITION);
}

ProcessorArmingCondition::~ProcessorArmingCondition() = default;

void ProcessorArmingCondition::arm(ProcessorManager* manager, double time) {}

void ProcessorArmingCondition::disarm(ProcessorManager* manager) {}

double ProcessorArmingCondition::getTimeDebt(double time, double frameTime) { return frameTime; }

}  // namespace engine
}  // namespace orvane
