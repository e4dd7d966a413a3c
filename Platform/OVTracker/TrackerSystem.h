// TrackerSystem - the simulated tracker, its device, targets and mouse simulator; capture on one thread, reads on any.
#pragma once

#include <memory>

#include "OVCommon/ReferenceObject.h"
#include "OVTracker/TrackerConfiguration.h"
#include "OVTracker/TrackerDevice.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerSource.h"
#include "OVTracker/TrackerTarget.h"

namespace orvane {
namespace tracker {

/// One device, DEVICE_NAME, with the target HEAD_TARGET_NAME (type 0) and STYLUS_TARGET_NAME (type 1,
/// with a buttons capability) as the configuration has them. Devices, targets and the simulator are
/// fixed once built; captureTargets refreshes the targets from the source. Lookups return pointers
/// without a reference: callers that keep one take their own.
class TrackerSystem : public common::ReferenceObject {
 public:
  static constexpr const char* DEVICE_NAME = "SimulatedTracker";
  static constexpr const char* HEAD_TARGET_NAME = "Head";
  static constexpr const char* STYLUS_TARGET_NAME = "Stylus";

  /// With TrackerConfiguration::getDefault().
  TrackerSystem();
  explicit TrackerSystem(const TrackerConfiguration& configuration);
  ~TrackerSystem() override;

  /// Reads one frame from the source; afterwards every target reports this frame's poses and buttons.
  void captureTargets();

  /// The target of type 0 (head) or 1 (stylus), or null when there is none.
  TrackerTarget* getDefaultTrackerTarget(TrackerTarget::Type type) const;
  /// The device of that name, or null.
  TrackerDevice* getTrackerDevice(const char* name) const;
  /// The mouse simulator, or null when the configuration leaves it out.
  TrackerMouseSimulator* getTrackerMouseSimulator() const { return m_mouseSimulator; }

 private:
  void addTarget(const char* name, TrackerTarget::Type type, int numButtons);

  std::shared_ptr<TrackerSource> m_source;
  TrackerDevice* m_device = nullptr;
  TrackerMouseSimulator* m_mouseSimulator = nullptr;
};

}  // namespace tracker
}  // namespace orvane
