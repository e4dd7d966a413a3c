// TrackerMouseSimulator - the settings by which a tracked target would drive the system mouse; any thread.
#pragma once

#include <map>
#include <utility>

#include "OVTracker/TrackerDisplayIntersection.h"

namespace orvane {
namespace tracker {

/// Records what its callers set: whether simulation is on, the movement mode, which target button
/// stands for which mouse button and the pose lag times; the target it follows and the displays it may
/// point at come from TrackerDisplayIntersection. It does not move the system's pointer.
class TrackerMouseSimulator : public TrackerDisplayIntersection {
 public:
  TrackerMouseSimulator() = default;

  void setEnabled(bool enabled);
  bool isEnabled() const;

  void setMovementMode(int mode);
  /// 0 until set.
  int getMovementMode() const;

  /// Target button trackerButton acts as mouse button mouseButton.
  void setButtonMapping(int trackerButton, int mouseButton);
  /// The mouse button of trackerButton, or -1 when it has none.
  int getButtonMapping(int trackerButton) const;

  /// How long the pose lags behind while button (-1: any button) is in buttonState (0 released, 1
  /// pressed), in seconds.
  void setPoseLagTime(int buttonState, int button, float seconds);
  /// The time set for (buttonState, button), else the one for (buttonState, -1), else 0.
  float getPoseLagTime(int buttonState, int button) const;

 private:
  bool m_enabled = false;
  int m_movementMode = 0;
  std::map<int, int> m_buttonMapping;
  std::map<std::pair<int, int>, float> m_poseLagTimes;
};

}  // namespace tracker
}  // namespace orvane
