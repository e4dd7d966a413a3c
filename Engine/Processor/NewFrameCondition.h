// NewFrameCondition - fires its processor on every n-th render frame; counted on the render thread, configured on
// any thread.
#pragma once

#include "Engine/Processor/ProcessorArmingCondition.h"

namespace orvane {
namespace engine {

/// The countdown goes on across re-arming; it only advances while the processor is enabled and
/// the condition is armed. Its values are guarded by the condition's own lock.
class NewFrameCondition : public ProcessorArmingCondition {
 public:
  explicit NewFrameCondition(ProcessorComponent* processor);

  // ProcessorArmingCondition
  void arm(ProcessorManager* manager, double time) override;
  void disarm(ProcessorManager* manager) override;
  /// The time since the previous run, or the frame time on the first run.
  double getTimeDebt(double time, double frameTime) override;

  /// Fires on every n-th frame from now; 0 counts through the whole unsigned range.
  void setFrameCount(unsigned n);
  unsigned getFrameCount() const;

 private:
  friend class ProcessorManager;

  /// One armed frame: true when the countdown ran out (and is reloaded).
  bool newFrameTick();

  unsigned m_frameCount = 1;
  unsigned m_framesLeft = 1;
  double m_lastRunTime = 0.0;
};

}  // namespace engine
}  // namespace orvane
