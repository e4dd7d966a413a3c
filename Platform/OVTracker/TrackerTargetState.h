// TrackerTargetState - one target's state in one frame, as a source reports it; plain value.
#pragma once

#include <cstdint>

#include "OVCommon/Matrix4.h"

namespace orvane {
namespace tracker {

struct TrackerTargetState {
  /// Whether the source reported the target in this frame; otherwise the rest is not used.
  bool tracked = false;
  /// The target's pose in its device's own space (metres, row-major, translation in the last column).
  common::Matrix4 localPose;
  /// Bit i: button i held.
  std::uint32_t buttons = 0;
};

}  // namespace tracker
}  // namespace orvane
