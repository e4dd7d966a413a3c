// TrackerTarget - one tracked object (the head, the stylus) with its pose and capabilities; any thread.
#pragma once

#include <memory>
#include <string>

#include "OVCommon/Matrix4.h"
#include "OVCommon/ReferenceObject.h"
#include "OVTracker/ITrackerCapability.h"
#include "OVTracker/TrackerTargetState.h"

namespace orvane {
namespace tracker {

class TrackerButtonsCapability;
class TrackerDevice;

/// Holds the state of the latest capture. Its device keeps it; a target kept longer than its device
/// reports no device.
class TrackerTarget : public common::ReferenceObject {
 public:
  enum Type { TYPE_NONE = -1, TYPE_HEAD = 0, TYPE_STYLUS = 1, NUM_TYPES };

  /// numButtons < 0: no buttons capability.
  TrackerTarget(const std::string& name, Type type, int numButtons);
  ~TrackerTarget() override;

  const std::string& getName() const { return m_name; }
  Type getType() const { return m_type; }
  /// The device the target belongs to, or null once that is gone.
  TrackerDevice* getTrackerDevice() const;

  /// The pose in tracker space (metres, row-major, translation in the last column) as of the latest
  /// capture, identity before the first; true when the source reported the target in that capture.
  bool getPose(common::Matrix4& pose) const;
  /// The same pose in the device's own space.
  bool getLocalPose(common::Matrix4& pose) const;
  /// The capability of that type, or null when the target has none. Owned by the target.
  ITrackerCapability* getCapability(ITrackerCapability::Type type) const;

  /// Capture: takes one frame's state; devicePose places the device's space in tracker space. An
  /// untracked state keeps the previous poses and buttons.
  void setFrame(const TrackerTargetState& state, const common::Matrix4& devicePose);
  /// Called by the device as it is attached or destroyed.
  void setTrackerDevice(TrackerDevice* device);

 private:
  const std::string m_name;
  const Type m_type;
  std::unique_ptr<TrackerButtonsCapability> m_buttons;
  TrackerDevice* m_device = nullptr;
  common::Matrix4 m_pose;
  common::Matrix4 m_localPose;
  bool m_tracked = false;
};

}  // namespace tracker
}  // namespace orvane
