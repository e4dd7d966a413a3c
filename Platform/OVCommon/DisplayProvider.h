// DisplayProvider - source of the attached displays' records, and the process-wide current source; any thread.
#pragma once

#include <vector>

#include "OVCommon/DisplayInfo.h"

namespace orvane {
namespace common {

/// Enumerates the displays attached to the desktop. A provider fills the hardware facts of each
/// record (number, name, position, size, physical size, refresh rate) and leaves screen offset,
/// tilt and stereo flag at their defaults; DisplayInfo applies the display settings file on top.
class DisplayProvider {
 public:
  virtual ~DisplayProvider() = default;

  /// The records of the displays now attached, in enumeration order; empty when there are none.
  virtual std::vector<DisplayInfo::Display> enumerateDisplays() = 0;

  /// Enumerates with the current provider, holding the provider lock so that setCurrent waits.
  static std::vector<DisplayInfo::Display> enumerateCurrent();
  /// Makes provider (owned by the caller, null for the default XRandR provider) current;
  /// returns the previous one (null when that was the default).
  static DisplayProvider* setCurrent(DisplayProvider* provider);
};

}  // namespace common
}  // namespace orvane
