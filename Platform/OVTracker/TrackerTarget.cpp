// TrackerTarget - the latest captured pose of one tracked object, under the target's own lock; any thread.
#include "OVTracker/TrackerTarget.h"

#include <mutex>

#include "OVTracker/TrackerButtonsCapability.h"

namespace orvane {
namespace tracker {

TrackerTarget::TrackerTarget(const std::string& name, Type type, int numButtons) : m_name(name), m_type(type) {
  if (numButtons >= 0) m_buttons = std::make_unique<TrackerButtonsCapability>(numButtons);
}

TrackerTarget::~TrackerTarget() = default;

TrackerDevice* TrackerTarget::getTrackerDevice() const {
  // Lock: this target.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_device;
}

void TrackerTarget::setTrackerDevice(TrackerDevice* device) {
  // Lock: this target.
  std::lock_guard<const common::Mutex> lock(*this);
  m_device = device;
}

bool TrackerTarget::getPose(common::Matrix4& pose) const {
  // Lock: this target.
  std::lock_guard<const common::Mutex> lock(*this);
  pose = m_pose;
  return m_tracked;
}

bool TrackerTarget::getLocalPose(common::Matrix4& pose) const {
  // Lock: this target.
  std::lock_guard<const common::Mutex> lock(*this);
  pose = m_localPose;
  return m_tracked;
}

ITrackerCapability* TrackerTarget::getCapability(ITrackerCapability::Type type) const {
  return type == ITrackerCapability::TYPE_BUTTONS ? m_buttons.get() : nullptr;
}

void TrackerTarget::setFrame(const TrackerTargetState& state, const common::Matrix4& devicePose) {
  // Lock: this target.
  std::lock_guard<const common::Mutex> lock(*this);
  m_tracked = state.tracked;
  if (!state.tracked) return;
  m_localPose = state.localPose;
  m_pose = devicePose * state.localPose;
  if (m_buttons) m_buttons->setButtonStates(state.buttons);
}

}  // namespace tracker
}  // namespace orvane
