// DisplayInfo - the records of the attached displays at the time of construction; any thread.
#pragma once

#include <string>
#include <vector>

#include "OVCommon/Matrix4.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

/// Enumerates the displays with the current DisplayProvider (XRandR unless a test installed
/// another) and applies the display settings file (DisplayConfig) to them. The records do not
/// change afterwards, so pointers from getDisplay stay valid as long as this object.
class DisplayInfo {
 public:
  struct Display {
    /// Whether the display shows quad-buffered stereo; from the settings file, off by default.
    bool stereoDisplay = false;
    /// 1 for the first display, counting in enumeration order.
    int displayNumber = 0;
    /// The output's name, e.g. "HDMI-1".
    std::string name;
    /// Top-left corner in pixels of the virtual screen.
    int left = 0;
    int top = 0;
    /// Current mode in pixels.
    unsigned width = 0;
    unsigned height = 0;
    /// Physical size of the picture.
    float widthInMetres = 0.0f;
    float heightInMetres = 0.0f;
    /// Of the current mode, Hz.
    unsigned refreshRate = 0;
    /// Where the tracker's origin lies in the display's camera space, metres.
    Vector3 screenOffset;
    /// Degrees the display leans back from upright, about its horizontal axis.
    float tilt = 0.0f;
  };

  /// Uses the settings file DisplayConfig::getDefaultFileName().
  DisplayInfo();
  explicit DisplayInfo(const std::string& configFileName);

  int getNumDisplays() const { return static_cast<int>(m_displays.size()); }
  /// The record at index (0-based), or null when there is none.
  const Display* getDisplay(int index) const;

  /// Maps points of the tracker's space into the camera space of display: first the rotation by
  /// the display's tilt about +X (tracker up (0, 1, 0) goes to (0, cos tilt, sin tilt), i.e. leans
  /// toward the viewer as the screen leans back), then the translation by its screen offset.
  /// Tracker space: metres, +Y up, +Z toward the viewer, origin at the display's centre when the
  /// offset is zero. Camera space: the display's own axes, +X right and +Y up along the screen, +Z
  /// out of it. Null gives the identity.
  static Matrix4 getTrackerToCameraSpaceTransform(const Display* display);

 private:
  std::vector<Display> m_displays;
};

}  // namespace common
}  // namespace orvane
