// MouseTrackerSource - head and stylus for a person at a desk, from the mouse; capturing thread.
#pragma once

#include <memory>
#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVTracker/PointerReader.h"
#include "OVTracker/TrackerSource.h"

namespace orvane {
namespace tracker {

/// The head sits VIEWER_DISTANCE in front of the centre of the display under the pointer, facing it.
/// The stylus lies on the ray from the head through the centre of the pointer's pixel on the screen,
/// STYLUS_DISTANCE before the screen, pointing along the ray (its -Z axis) into the screen; so its
/// display intersection is that point. Mouse buttons are stylus buttons: left 0, right 1,
/// middle 2. Without displays the head is at VIEWER_DISTANCE on the tracker's +Z axis; without a
/// pointer, or with the pointer on no display, the stylus is not tracked. Poses are in tracker space.
class MouseTrackerSource : public TrackerSource {
 public:
  static constexpr float VIEWER_DISTANCE = 0.6f;
  /// Beyond the mouse simulation's thresholds, so a mouse-driven stylus never hands over to it.
  static constexpr float STYLUS_DISTANCE = 0.1f;

  /// An XPointerReader and the displays of DisplayInfo.
  MouseTrackerSource();
  MouseTrackerSource(std::unique_ptr<PointerReader> reader, std::vector<common::DisplayInfo::Display> displays);
  ~MouseTrackerSource() override;

  // TrackerSource
  Frame readFrame() override;

 private:
  const common::DisplayInfo::Display* findDisplay(int x, int y) const;
  static common::Matrix4 toTrackerSpace(const common::DisplayInfo::Display* display, const common::Matrix4& pose);
  static TrackerTargetState stylusState(const common::DisplayInfo::Display& display,
                                        const PointerReader::PointerState& pointer);

  std::unique_ptr<PointerReader> m_reader;
  std::vector<common::DisplayInfo::Display> m_displays;
};

}  // namespace tracker
}  // namespace orvane
