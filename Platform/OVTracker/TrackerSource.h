// TrackerSource - where a simulated tracker's poses and buttons come from; called by the capturing thread.
#pragma once

#include "OVTracker/TrackerTarget.h"
#include "OVTracker/TrackerTargetState.h"

namespace orvane {
namespace tracker {

/// The raw adapter below the tracker: the tracker asks it once per capture for the state of each
/// target type, and knows nothing of how the source gets it (a test, a script, the mouse).
class TrackerSource {
 public:
  struct Frame {
    /// Indexed by TrackerTarget::Type.
    TrackerTargetState targets[TrackerTarget::NUM_TYPES];
  };

  virtual ~TrackerSource() = default;

  /// The next frame's states; called once per TrackerSystem::captureTargets, never concurrently.
  virtual Frame readFrame() = 0;
};

}  // namespace tracker
}  // namespace orvane
