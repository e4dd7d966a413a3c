// TrackerMouseSimulator - recorded mouse-simulation settings under the object's own lock; any thread.
#include "OVTracker/TrackerMouseSimulator.h"

#include <mutex>

namespace orvane {
namespace tracker {

void TrackerMouseSimulator::setEnabled(bool enabled) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  m_enabled = enabled;
}

bool TrackerMouseSimulator::isEnabled() const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_enabled;
}

void TrackerMouseSimulator::setMovementMode(int mode) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  m_movementMode = mode;
}

int TrackerMouseSimulator::getMovementMode() const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_movementMode;
}

void TrackerMouseSimulator::setButtonMapping(int trackerButton, int mouseButton) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  m_buttonMapping[trackerButton] = mouseButton;
}

int TrackerMouseSimulator::getButtonMapping(int trackerButton) const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  const auto found = m_buttonMapping.find(trackerButton);
  return found == m_buttonMapping.end() ? -1 : found->second;
}

void TrackerMouseSimulator::setPoseLagTime(int buttonState, int button, float seconds) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  m_poseLagTimes[{buttonState, button}] = seconds;
}

float TrackerMouseSimulator::getPoseLagTime(int buttonState, int button) const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  for (const int key : {button, -1}) {
    const auto found = m_poseLagTimes.find({buttonState, key});
    if (found != m_poseLagTimes.end()) return found->second;
  }
  return 0.0f;
}

}  // namespace tracker
}  // namespace orvane
