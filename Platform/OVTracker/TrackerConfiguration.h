// TrackerConfiguration - what a simulated tracker has and where its poses come from; any thread.
#pragma once

#include <memory>

#include "OVCommon/Matrix4.h"
#include "OVTracker/TrackerSource.h"

namespace orvane {
namespace tracker {

/// The default is a head, a stylus with three buttons and a mouse simulator, with the source chosen
/// by the environment. Tests leave out parts to stand for missing hardware.
struct TrackerConfiguration {
  /// Null: createSourceFromEnvironment when the tracker is built.
  std::shared_ptr<TrackerSource> source;
  bool hasHead = true;
  bool hasStylus = true;
  /// Negative: the stylus has no buttons capability.
  int numStylusButtons = 3;
  bool hasMouseSimulator = true;
  /// Where the device's own space (the sources' poses) lies in tracker space.
  common::Matrix4 devicePose;

  /// $ORVANE_TRACKER_SCRIPT names a pose script: a ScriptTrackerSource. Otherwise
  /// $ORVANE_TRACKER_SOURCE "mouse" gives a MouseTrackerSource, and unset, empty or "manual" a
  /// ManualTrackerSource (targets held still at the tracker origin); other values are logged as a
  /// warning and give the manual one.
  static std::shared_ptr<TrackerSource> createSourceFromEnvironment();

  /// What TrackerSystem() uses from now on in this process.
  static void setDefault(const TrackerConfiguration& configuration);
  /// Back to a default-constructed configuration.
  static void clearDefault();
  static TrackerConfiguration getDefault();
};

}  // namespace tracker
}  // namespace orvane
