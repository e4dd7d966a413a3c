// XRandRDisplayProvider - reads CRTCs, outputs and modes through libXrandr.
#include "OVCommon/XRandRDisplayProvider.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "OVCommon/Log.h"

// X headers last: they define macros (None, Bool, Status) that must not reach our own headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace orvane {
namespace common {

namespace {

// Lists the displays of an X server with their place, pixel size, refresh rate and physical size.
// enumerateDisplays opens a connection for the length of one call and prefers one record per
// active CRTC; if the extension is too old or yields nothing, it takes one record per X screen.
// The small deleters let unique_ptr release each Xlib object on every return, and the resources go
// before the connection they came from.
struct XDisplayCloser {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};
struct ScreenResourcesFree {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct CrtcInfoFree {
  void operator()(XRRCrtcInfo* info) const { XRRFreeCrtcInfo(info); }
};
struct OutputInfoFree {
  void operator()(XRROutputInfo* info) const { XRRFreeOutputInfo(info); }
};

using XDisplayPtr = std::unique_ptr<::Display, XDisplayCloser>;

unsigned refreshRateOf(const XRRScreenResources& resources, RRMode mode) {
  for (int i = 0; i < resources.nmode; ++i) {
    const XRRModeInfo& info = resources.modes[i];
    if (info.id != mode) continue;
    // These values form the divisor and dividend below; a mode without them gets the default rate,
    // as does an unknown mode.
    if (info.hTotal == 0 || info.vTotal == 0 || info.dotClock == 0) break;
    double lines = info.vTotal;
    // Double scan sends each line twice, and an interlaced field carries half the lines, so the
    // totals are adjusted before dividing.
    if (info.modeFlags & RR_DoubleScan) lines *= 2.0;
    if (info.modeFlags & RR_Interlace) lines *= 0.5;
    // Adding 0.5 rounds to the nearest whole rate: 148500000 / (2200 * 1125) is 60, and 59.94 also
    // becomes 60.
    return static_cast<unsigned>(static_cast<double>(info.dotClock) / (info.hTotal * lines) + 0.5);
  }
  return XRandRDisplayProvider::DEFAULT_REFRESH_RATE;
}

/// Physical size from the X screen's millimetres per pixel, for outputs that report none.
void setSizeFromScreen(::Display* x, int screen, DisplayInfo::Display& record) {
  // The leading float keeps the whole product out of integer division. On a screen 3840 pixels and
  // 1000 mm wide, a display of 1920 pixels comes out at 0.5 m.
  record.widthInMetres = 0.001f * DisplayWidthMM(x, screen) * record.width / DisplayWidth(x, screen);
  record.heightInMetres = 0.001f * DisplayHeightMM(x, screen) * record.height / DisplayHeight(x, screen);
}

void setOutputFacts(::Display* x, XRRScreenResources* resources, const XRRCrtcInfo& crtc,
                    DisplayInfo::Display& record) {
  // Reads the first output only, so the caller must have checked that there is one. Outputs that
  // mirror each other on one CRTC share this record.
  std::unique_ptr<XRROutputInfo, OutputInfoFree> output(XRRGetOutputInfo(x, resources, crtc.outputs[0]));
  if (output) record.name.assign(output->name, output->nameLen);
  if (!output || output->mm_width == 0 || output->mm_height == 0) {
    setSizeFromScreen(x, DefaultScreen(x), record);
    return;
  }
  // The output's millimetres describe the unrotated panel, while the CRTC's pixel size is already
  // rotated. A 600 by 340 mm panel turned by 90 degrees is therefore recorded as 0.34 m wide and
  // 0.6 m high.
  const bool sideways = (crtc.rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
  record.widthInMetres = 0.001f * (sideways ? output->mm_height : output->mm_width);
  record.heightInMetres = 0.001f * (sideways ? output->mm_width : output->mm_height);
}

std::vector<DisplayInfo::Display> enumerateCrtcs(::Display* x) {
  std::vector<DisplayInfo::Display> records;
  // The Current variant returns the configuration the server already knows and does not probe the
  // hardware again, which can be slow.
  std::unique_ptr<XRRScreenResources, ScreenResourcesFree> resources(
      XRRGetScreenResourcesCurrent(x, DefaultRootWindow(x)));
  if (!resources) return records;
  for (int i = 0; i < resources->ncrtc; ++i) {
    std::unique_ptr<XRRCrtcInfo, CrtcInfoFree> crtc(XRRGetCrtcInfo(x, resources.get(), resources->crtcs[i]));
    // A CRTC without a mode is switched off; the output count protects the access to outputs[0] in
    // setOutputFacts.
    if (!crtc || crtc->mode == None || crtc->noutput == 0) continue;
    DisplayInfo::Display record;
    // Counts accepted records, so numbers run from 1 without gaps: if the second of three CRTCs is
    // off, the third becomes display 2.
    record.displayNumber = static_cast<int>(records.size()) + 1;
    record.left = crtc->x;
    record.top = crtc->y;
    record.width = crtc->width;
    record.height = crtc->height;
    record.refreshRate = refreshRateOf(*resources, crtc->mode);
    setOutputFacts(x, resources.get(), *crtc, record);
    records.push_back(std::move(record));
  }
  return records;
}

// Uses core Xlib calls alone, so it works without the extension. Position is not set, so left and
// top keep the record's defaults.
std::vector<DisplayInfo::Display> enumerateScreens(::Display* x) {
  std::vector<DisplayInfo::Display> records;
  for (int screen = 0; screen < ScreenCount(x); ++screen) {
    DisplayInfo::Display record;
    record.displayNumber = screen + 1;
    record.name = "screen " + std::to_string(screen);
    record.width = static_cast<unsigned>(DisplayWidth(x, screen));
    record.height = static_cast<unsigned>(DisplayHeight(x, screen));
    record.refreshRate = XRandRDisplayProvider::DEFAULT_REFRESH_RATE;
    setSizeFromScreen(x, screen, record);
    records.push_back(std::move(record));
  }
  return records;
}

bool hasCrtcs(::Display* x) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // The extension must be present before its version can be asked for.
  if (!XRRQueryExtension(x, &eventBase, &errorBase)) return false;
  if (!XRRQueryVersion(x, &major, &minor)) return false;
  return major > 1 || (major == 1 && minor >= 3);  // XRRGetScreenResourcesCurrent needs 1.3
}

}  // namespace

XRandRDisplayProvider::XRandRDisplayProvider(std::string displayName) : m_displayName(std::move(displayName)) {}

std::vector<DisplayInfo::Display> XRandRDisplayProvider::enumerateDisplays() {
  // A null name makes Xlib use the DISPLAY variable.
  XDisplayPtr x(XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str()));
  if (!x) {
    // Names the display that was really tried; getenv gives null when the variable is unset, hence
    // the check in the log call.
    const char* name = m_displayName.empty() ? std::getenv("DISPLAY") : m_displayName.c_str();
    Log::write(Log::ENTRY_TYPE_WARNING, "DisplayInfo: cannot open X display \"%s\"; no displays.\n", name ? name : "");
    return {};
  }
  std::vector<DisplayInfo::Display> records;
  if (hasCrtcs(x.get())) records = enumerateCrtcs(x.get());
  // Also reached when the extension works but no CRTC is active.
  if (records.empty()) records = enumerateScreens(x.get());
  return records;
}

}  // namespace common
}  // namespace orvane
