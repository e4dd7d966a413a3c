// TrackerDisplayIntersection - where a tracked target points on the displays it may point at; any thread.
#pragma once

#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace tracker {

class TrackerTarget;

/// A target points along its own -Z axis. Each display is the rectangle of its physical size centred
/// on the origin of its camera space (DisplayInfo::getTrackerToCameraSpaceTransform), in its z = 0
/// plane; only displays made intersectable are tested. The displays are read (DisplayInfo) when an
/// intersection is first computed.
class TrackerDisplayIntersection : public common::ReferenceObject {
 public:
  /// Six 4-byte fields: the display hit first, the distance last.
  struct IntersectionInfo {
    /// The display number (DisplayInfo::Display::displayNumber) of the hit, negative for none.
    int display = -1;
    /// The hit in the display's pixels from its top-left corner.
    float pixelX = 0.0f;
    float pixelY = 0.0f;
    /// The hit in metres from the display's centre, +x right, +y up.
    float x = 0.0f;
    float y = 0.0f;
    /// Metres from the target to the hit along its pointing direction; the largest float for none.
    float distance = std::numeric_limits<float>::max();
  };

  TrackerDisplayIntersection() = default;
  ~TrackerDisplayIntersection() override;

  /// Follows target (null for none), holding a reference on it.
  void setTrackerTarget(TrackerTarget* target);
  TrackerTarget* getTrackerTarget() const;

  void setDisplayIntersectable(int displayNumber, bool intersectable);
  bool isDisplayIntersectable(int displayNumber) const;

  /// The nearest hit of the target's latest captured pose on an intersectable display.
  IntersectionInfo getCurrentIntersectionInfo() const;

  /// Where a target at pose (tracker space) points on display; display -1 when it misses it.
  static IntersectionInfo intersect(const common::Matrix4& pose, const common::DisplayInfo::Display& display);
  /// The display's physical size; at 96 dots per inch from its pixels when the display does not tell.
  static void getSizeInMetres(const common::DisplayInfo::Display& display, float& width, float& height);

 private:
  TrackerTarget* m_target = nullptr;
  std::set<int> m_intersectable;
  mutable std::optional<std::vector<common::DisplayInfo::Display>> m_displays;
};

}  // namespace tracker
}  // namespace orvane
