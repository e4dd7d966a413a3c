// TimerCondition - trigger interval and the wrapping comparison against the processor clock.
#include "Engine/Processor/TimerCondition.h"

#include <mutex>

#include "Engine/Processor/ProcessorManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

TimerCondition::TimerCondition(ProcessorComponent* processor) : ProcessorArmingCondition(processor) {}

void TimerCondition::arm(ProcessorManager* manager, double time) {
  if (manager) manager->armTimerCondition(this, time);
}

void TimerCondition::disarm(ProcessorManager* manager) {
  if (manager) manager->disarmTimerCondition(this);
}

void TimerCondition::setTriggerTime(unsigned long milliseconds) {
  // Lock: own lock.
  if (milliseconds > MAX_TRIGGER_TIME) {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "TimerCondition::setTriggerTime: %lu ms is longer than a timer can measure; using %lu ms\n",
               milliseconds, MAX_TRIGGER_TIME);
    milliseconds = MAX_TRIGGER_TIME;
  }
  std::lock_guard<common::Mutex> own(*this);
  m_triggerTime = milliseconds;
  m_triggerInterval = static_cast<int32_t>(milliseconds * 1000);
}

unsigned long TimerCondition::getTriggerTime() const {
  // Lock: own lock.
  std::lock_guard<const common::Mutex> own(*this);
  return m_triggerTime;
}

int32_t TimerCondition::toClockMicroseconds(double microseconds) {
  // Through unsigned arithmetic: the wrap is defined, no signed overflow.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(microseconds)));
}

void TimerCondition::resetTime(int32_t microseconds) {
  // Lock: own lock (under the armed list's lock).
  std::lock_guard<common::Mutex> own(*this);
  m_referenceTime = microseconds;
}

bool TimerCondition::updateTime(int32_t now) {
  // Lock: own lock (under the armed list's lock).
  std::lock_guard<common::Mutex> own(*this);
  auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(m_referenceTime));
  return m_triggerInterval < elapsed;
}

}  // namespace engine
}  // namespace orvane
