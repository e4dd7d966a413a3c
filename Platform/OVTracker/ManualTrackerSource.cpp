// ManualTrackerSource - the values set last, under the source's own lock; any thread.
#include "OVTracker/ManualTrackerSource.h"

namespace orvane {
namespace tracker {

ManualTrackerSource::ManualTrackerSource() {
  for (TrackerTargetState& state : m_frame.targets) state.tracked = true;
}

TrackerTargetState* ManualTrackerSource::findState(TrackerTarget::Type type) {
  if (type < 0 || type >= TrackerTarget::NUM_TYPES) return nullptr;
  return &m_frame.targets[type];
}

void ManualTrackerSource::setPose(TrackerTarget::Type type, const common::Matrix4& localPose) {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (TrackerTargetState* state = findState(type)) state->localPose = localPose;
}

void ManualTrackerSource::setButtons(TrackerTarget::Type type, std::uint32_t buttons) {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (TrackerTargetState* state = findState(type)) state->buttons = buttons;
}

void ManualTrackerSource::setButton(TrackerTarget::Type type, int index, bool pressed) {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  TrackerTargetState* state = findState(type);
  if (!state || index < 0 || index >= 32) return;
  const std::uint32_t bit = 1u << index;
  state->buttons = pressed ? (state->buttons | bit) : (state->buttons & ~bit);
}

void ManualTrackerSource::setTracked(TrackerTarget::Type type, bool tracked) {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (TrackerTargetState* state = findState(type)) state->tracked = tracked;
}

int ManualTrackerSource::getNumFramesRead() const {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_numFramesRead;
}

TrackerSource::Frame ManualTrackerSource::readFrame() {
  // Lock: this source.
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_numFramesRead;
  return m_frame;
}

}  // namespace tracker
}  // namespace orvane
