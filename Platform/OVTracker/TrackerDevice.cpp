// TrackerDevice - a device's targets, each given its frame at capture; any thread.
#include "OVTracker/TrackerDevice.h"

namespace orvane {
namespace tracker {

TrackerDevice::TrackerDevice(const std::string& name, const common::Matrix4& devicePose)
    : m_name(name), m_devicePose(devicePose) {}

TrackerDevice::~TrackerDevice() {
  // Targets kept by others outlive the device and must not point at it.
  for (TrackerTarget* target : m_targets) {
    target->setTrackerDevice(nullptr);
    target->removeReference();
  }
}

TrackerTarget* TrackerDevice::getTarget(const char* name) const {
  if (!name) return nullptr;
  for (TrackerTarget* target : m_targets) {
    if (target->getName() == name) return target;
  }
  return nullptr;
}

TrackerTarget* TrackerDevice::getTarget(TrackerTarget::Type type) const {
  for (TrackerTarget* target : m_targets) {
    if (target->getType() == type) return target;
  }
  return nullptr;
}

void TrackerDevice::addTarget(TrackerTarget* target) {
  target->addReference();
  target->setTrackerDevice(this);
  m_targets.push_back(target);
}

void TrackerDevice::capture(const TrackerSource::Frame& frame) {
  for (TrackerTarget* target : m_targets) target->setFrame(frame.targets[target->getType()], m_devicePose);
}

}  // namespace tracker
}  // namespace orvane
