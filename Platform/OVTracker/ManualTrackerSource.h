// ManualTrackerSource - poses and buttons that a program (a test) sets frame by frame; any thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "OVTracker/TrackerSource.h"

namespace orvane {
namespace tracker {

/// Every capture takes the values set last. Each target starts tracked, at the identity, with no
/// button held. Out-of-range target types are ignored.
class ManualTrackerSource : public TrackerSource {
 public:
  ManualTrackerSource();

  void setPose(TrackerTarget::Type type, const common::Matrix4& localPose);
  /// Bit i: button i held.
  void setButtons(TrackerTarget::Type type, std::uint32_t buttons);
  void setButton(TrackerTarget::Type type, int index, bool pressed);
  /// An untracked target keeps its last captured state.
  void setTracked(TrackerTarget::Type type, bool tracked);
  /// How many frames captures have read.
  int getNumFramesRead() const;

  // TrackerSource
  Frame readFrame() override;

 private:
  TrackerTargetState* findState(TrackerTarget::Type type);

  mutable std::mutex m_mutex;
  Frame m_frame;
  int m_numFramesRead = 0;
};

}  // namespace tracker
}  // namespace orvane
