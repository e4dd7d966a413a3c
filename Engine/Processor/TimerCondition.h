// TimerCondition - fires its processor once a time has passed since it was armed; checked on the processor thread,
// configured on any thread.
#pragma once

#include <cstdint>

#include "Engine/Processor/ProcessorArmingCondition.h"

namespace orvane {
namespace engine {

/// Times are signed 32-bit microseconds of the processor clock; differences wrap, so intervals up
/// to 2^31 - 1 microseconds (about 35.8 minutes) are measured correctly. Values are guarded by the
/// condition's own lock.
class TimerCondition : public ProcessorArmingCondition {
 public:
  /// The longest trigger time whose interval fits the 32-bit microseconds.
  static constexpr unsigned long MAX_TRIGGER_TIME = 2147483;

  explicit TimerCondition(ProcessorComponent* processor);

  // ProcessorArmingCondition
  void arm(ProcessorManager* manager, double time) override;
  void disarm(ProcessorManager* manager) override;

  /// Fires when more than milliseconds have passed since arming; longer times are clamped to
  /// MAX_TRIGGER_TIME with a warning.
  void setTriggerTime(unsigned long milliseconds);
  unsigned long getTriggerTime() const;

  /// A microsecond count of the processor clock as the timers keep it: truncated and wrapped
  /// into 32 bits.
  static int32_t toClockMicroseconds(double microseconds);

 private:
  friend class ProcessorManager;

  void resetTime(int32_t microseconds);
  /// True when more than the trigger interval has passed between the reference time and now.
  bool updateTime(int32_t now);

  unsigned long m_triggerTime = 1;
  int32_t m_triggerInterval = 1000;
  int32_t m_referenceTime = 0;
};

}  // namespace engine
}  // namespace orvane
