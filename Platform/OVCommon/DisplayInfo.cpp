// DisplayInfo - the provider's records with the settings file applied.
#include "OVCommon/DisplayInfo.h"

#include <cmath>

#include "OVCommon/Degree.h"
#include "OVCommon/DisplayConfig.h"
#include "OVCommon/DisplayProvider.h"

namespace orvane {
namespace common {

// Builds the display list once: the constructor takes the provider's records, then overlays the
// settings by list position. getDisplay's null for a bad index can go straight into
// getTrackerToCameraSpaceTransform, which answers with the identity.
DisplayInfo::DisplayInfo() : DisplayInfo(DisplayConfig::getDefaultFileName()) {}

DisplayInfo::DisplayInfo(const std::string& configFileName) : m_displays(DisplayProvider::enumerateCurrent()) {
  DisplayConfig config;
  config.load(configFileName);
  // Walks the displays, not the settings, so settings for an index past the last display have no
  // effect.
  for (int index = 0; index < getNumDisplays(); ++index) config.apply(index, m_displays[index]);
}

const DisplayInfo::Display* DisplayInfo::getDisplay(int index) const {
  if (index < 0 || index >= getNumDisplays()) return nullptr;
  return &m_displays[index];
}

Matrix4 DisplayInfo::getTrackerToCameraSpaceTransform(const Display* display) {
  if (!display) return Matrix4::IDENTITY;
  const float radians = Degree(display->tilt).valueRadians();
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const Vector3& t = display->screenOffset;
  // With tilt 90 and offset (0, 0, 0.5), the point (0, 1, 0) goes to about (0, 0, 1.5).
  return Matrix4(1.0f, 0.0f, 0.0f, t.x,  //
                 0.0f, c, -s, t.y,       //
                 0.0f, s, c, t.z,        //
                 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace common
}  // namespace orvane
