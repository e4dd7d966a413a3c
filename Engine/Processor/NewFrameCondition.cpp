// NewFrameCondition - frame countdown and the time since the previous run.
#include "Engine/Processor/NewFrameCondition.h"

#include <mutex>

#include "Engine/Processor/ProcessorManager.h"

namespace orvane {
namespace engine {

NewFrameCondition::NewFrameCondition(ProcessorComponent* processor) : ProcessorArmingCondition(processor) {}

void NewFrameCondition::arm(ProcessorManager* manager, double time) {
  if (manager) manager->armNewFrameCondition(this);
}

void NewFrameCondition::disarm(ProcessorManager* manager) {
  if (manager) manager->disarmNewFrameCondition(this);
}

double NewFrameCondition::getTimeDebt(double time, double frameTime) {
  // Lock: own lock.
  std::lock_guard<common::Mutex> own(*this);
  double debt = m_lastRunTime != 0.0 ? time - m_lastRunTime : frameTime;
  m_lastRunTime = time;
  return debt;
}

void NewFrameCondition::setFrameCount(unsigned n) {
  // Lock: own lock.
  std::lock_guard<common::Mutex> own(*this);
  m_frameCount = n;
  m_framesLeft = n;
}

unsigned NewFrameCondition::getFrameCount() const {
  // Lock: own lock.
  std::lock_guard<const common::Mutex> own(*this);
  return m_frameCount;
}

bool NewFrameCondition::newFrameTick() {
  // Lock: own lock (under the armed list's lock).
  std::lock_guard<common::Mutex> own(*this);
  if (--m_framesLeft != 0) return false;
  m_framesLeft = m_frameCount;
  return true;
}

}  // namespace engine
}  // namespace orvane
