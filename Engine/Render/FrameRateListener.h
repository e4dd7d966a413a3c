// FrameRateListener - periodic frame-rate reports; called on the render thread, added from any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Renderer;

/// Told the frame rate every frequency frames. Its countdown and start time are set each time it
/// is added to a renderer; it keeps its frequency when removed and added again.
class FrameRateListener : public common::ReferenceObject {
 public:
  /// Frequency 100.
  FrameRateListener() = default;
  ~FrameRateListener() override;

  /// frequency divided by the seconds since the previous report (or since being added); nothing
  /// in the base.
  virtual void currentFrameRate(float frameRate);

  /// Frames between two reports.
  void setFrequency(unsigned frequency) { m_frequency = frequency; }
  unsigned getFrequency() const { return m_frequency; }

 private:
  friend class Renderer;

  void resetCountdown() { m_countdown = static_cast<int>(m_frequency); }
  void decrementCountdown() { --m_countdown; }
  bool isTriggered() const { return m_countdown == 0; }
  /// Seconds of the renderer's timer.
  void setStartTime(double time) { m_startTime = time; }
  double getStartTime() const { return m_startTime; }

  unsigned m_frequency = 100;
  int m_countdown = 0;
  double m_startTime = 0.0;
};

}  // namespace engine
}  // namespace orvane
