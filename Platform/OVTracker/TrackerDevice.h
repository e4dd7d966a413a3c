// TrackerDevice - one tracking device and the targets it tracks; lookups from any thread, capture on one.
#pragma once

#include <string>
#include <vector>

#include "OVCommon/Matrix4.h"
#include "OVCommon/ReferenceObject.h"
#include "OVTracker/TrackerSource.h"
#include "OVTracker/TrackerTarget.h"

namespace orvane {
namespace tracker {

/// Holds one reference on each of its targets; its target list is fixed once built.
class TrackerDevice : public common::ReferenceObject {
 public:
  /// devicePose places the device's own space in tracker space.
  TrackerDevice(const std::string& name, const common::Matrix4& devicePose);
  ~TrackerDevice() override;

  const std::string& getName() const { return m_name; }
  /// The target of that name, or null.
  TrackerTarget* getTarget(const char* name) const;
  /// The first target of that type, or null.
  TrackerTarget* getTarget(TrackerTarget::Type type) const;
  int getNumTargets() const { return static_cast<int>(m_targets.size()); }

  /// Building: appends target with one reference of the device's own.
  void addTarget(TrackerTarget* target);
  /// Capture: hands each target its state of the frame.
  void capture(const TrackerSource::Frame& frame);

 private:
  const std::string m_name;
  const common::Matrix4 m_devicePose;
  std::vector<TrackerTarget*> m_targets;
};

}  // namespace tracker
}  // namespace orvane
