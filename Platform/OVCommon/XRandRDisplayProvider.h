// XRandRDisplayProvider - the displays of an X server from its RandR CRTCs; any thread (one connection per call).
#pragma once

#include <string>

#include "OVCommon/DisplayProvider.h"

namespace orvane {
namespace common {

/// One record per active CRTC (a mode set and at least one output), in the server's CRTC order;
/// display numbers count from 1. Name and physical size come from the CRTC's first output.
/// Where the server reports no physical size (Xvfb), the size follows from the X screen's
/// millimetres; where it reports no refresh rate, 60 Hz is assumed. A server without RandR CRTCs
/// gives one record per X screen. When the X display cannot be opened there are no records and
/// a warning is logged.
class XRandRDisplayProvider : public DisplayProvider {
 public:
  /// displayName: the X display to ask ("" for $DISPLAY).
  explicit XRandRDisplayProvider(std::string displayName = std::string());

  // DisplayProvider
  std::vector<DisplayInfo::Display> enumerateDisplays() override;

  static constexpr unsigned DEFAULT_REFRESH_RATE = 60;

 private:
  std::string m_displayName;
};

}  // namespace common
}  // namespace orvane
