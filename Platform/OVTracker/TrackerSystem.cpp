// TrackerSystem - builds the device from its configuration and captures it under the system's lock; any thread.
#include "OVTracker/TrackerSystem.h"

#include <mutex>
#include <string>

namespace orvane {
namespace tracker {

// Builds one device with the configured targets and feeds it frames. Each capture reads the source
// and hands the frame to the device under this system's lock. Lookups take no system lock, since
// device and targets stay fixed after construction.
TrackerSystem::TrackerSystem() : TrackerSystem(TrackerConfiguration::getDefault()) {}

TrackerSystem::TrackerSystem(const TrackerConfiguration& configuration)
    : m_source(configuration.source ? configuration.source : TrackerConfiguration::createSourceFromEnvironment()),
      m_device(new TrackerDevice(DEVICE_NAME, configuration.devicePose)),
      m_mouseSimulator(configuration.hasMouseSimulator ? new TrackerMouseSimulator() : nullptr) {
  // The -1 leaves the head without a buttons capability, so setFrame ignores its button mask.
  if (configuration.hasHead) addTarget(HEAD_TARGET_NAME, TrackerTarget::TYPE_HEAD, -1);
  if (configuration.hasStylus)
    addTarget(STYLUS_TARGET_NAME, TrackerTarget::TYPE_STYLUS, configuration.numStylusButtons);
}

TrackerSystem::~TrackerSystem() {
  if (m_mouseSimulator) m_mouseSimulator->removeReference();
  m_device->removeReference();
}

void TrackerSystem::addTarget(const char* name, TrackerTarget::Type type, int numButtons) {
  auto* target = new TrackerTarget(name, type, numButtons);
  m_device->addTarget(target);
  // Drops the creating reference; the device keeps the target from here on.
  target->removeReference();
}

void TrackerSystem::captureTargets() {
  // Lock: this system, then each target's.
  std::lock_guard<const common::Mutex> lock(*this);
  // Reading inside the lock makes concurrent callers take turns, which keeps readFrame's promise
  // of never running concurrently.
  m_device->capture(m_source->readFrame());
}

TrackerTarget* TrackerSystem::getDefaultTrackerTarget(TrackerTarget::Type type) const {
  if (type != TrackerTarget::TYPE_HEAD && type != TrackerTarget::TYPE_STYLUS) return nullptr;
  return m_device->getTarget(type);
}

TrackerDevice* TrackerSystem::getTrackerDevice(const char* name) const {
  // A null name must be ruled out first, as comparing a std::string with null is undefined.
  return name && m_device->getName() == name ? m_device : nullptr;
}

}  // namespace tracker
}  // namespace orvane
