// StereoGLSupport - the desktop's displays as records and the render system's options bound to them; render thread.
#include "RenderSystemGL/StereoGLSupport.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "OVCommon/DisplayProvider.h"

// X11 last: its macros (None, Bool, Status) clash with OGRE's names.
#include <X11/Xlib.h>

namespace Ogre {

namespace {

/// Bits per pixel of the default screen's depth, and the X display's name; 32 and the name from the
/// environment when the server cannot be reached.
void queryDesktop(unsigned& colourDepth, std::string& adapterName) {
  // Set before the connection attempt, so both the early return and a depth missing from the
  // server's format list leave a usable value.
  colourDepth = 32;
  const char* name = XDisplayName(nullptr);
  adapterName = name ? name : "";
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // Depth counts the significant bits of a pixel, not its storage. A depth of 24 is commonly
  // stored in 32 bits, so the server's format list is searched for the matching entry and its
  // bits_per_pixel is reported.
  int depth = DefaultDepth(display, DefaultScreen(display));
  int numFormats = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &numFormats);
  for (int index = 0; formats && index < numFormats; ++index)
    if (formats[index].depth == depth) colourDepth = static_cast<unsigned>(formats[index].bits_per_pixel);
  // Xlib allocates the list, and it may be null, so it is freed here with XFree before the
  // connection closes.
  if (formats) XFree(formats);
  XCloseDisplay(display);
}

/// Copies text into a field of size bytes, truncating, always terminated.
template <size_t size>
void copyText(char (&field)[size], const std::string& text) {
  // One byte is held back for the terminator: a 40-character name in a 32-byte field keeps its
  // first 31 characters. memcpy adds no terminator, hence the explicit one below.
  size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// Keeps the first occurrence of each value and the original order, so front() is the same before
// and after. A, B, A becomes A, B.
void removeDuplicates(StringVector& values) {
  StringVector unique;
  for (const String& value : values)
    if (std::find(unique.begin(), unique.end(), value) == unique.end()) unique.push_back(value);
  values.swap(unique);
}

// The "x" between the numbers is what refreshConfig looks for when it checks a video mode.
String makeVideoMode(unsigned width, unsigned height) {
  return StringConverter::toString(width) + " x " + StringConverter::toString(height);
}

ConfigOption makeOption(const String& name, const StringVector& values, const String& current) {
  ConfigOption option;
  option.name = name;
  option.possibleValues = values;
  option.currentValue = current;
  option.immutable = false;
  return option;
}

/// The leading decimal digits of text as a number; 0 without any.
unsigned long parseLeadingNumber(const String& text) {
  unsigned long number = 0;
  for (char character : text) {
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII text,
    // hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(character))) break;
    number = number * 10 + static_cast<unsigned long>(character - '0');
    // Stops once the value exceeds 32 bits, so a long run of digits cannot wrap a 64-bit unsigned
    // long round to a small, valid-looking position.
    if (number > 0xFFFFFFFFul) break;
  }
  return number;
}

}  // namespace

StereoGLSupport::StereoGLSupport(unsigned int pixelFormatFlags) : mPixelFormatFlags(pixelFormatFlags) {
  unsigned colourDepth = 0;
  std::string adapterName;
  queryDesktop(colourDepth, adapterName);
  orvane::common::DisplayInfo displays;
  std::vector<orvane::common::DisplayInfo::Display> records;
  // Each display is copied, because the DisplayInfo is local and ends with the constructor. The
  // list is not refreshed later, so displays attached afterwards do not appear.
  for (int index = 0; index < displays.getNumDisplays(); ++index) records.push_back(*displays.getDisplay(index));
  mDisplayDevices = makeDisplayDevices(records, colourDepth, adapterName);
}

std::vector<StereoGLSupport::DisplayDeviceInfo> StereoGLSupport::makeDisplayDevices(
    const std::vector<orvane::common::DisplayInfo::Display>& displays, unsigned colourDepth,
    const std::string& adapterName) {
  std::vector<DisplayDeviceInfo> devices;
  for (size_t index = 0; index < displays.size(); ++index) {
    const orvane::common::DisplayInfo::Display& display = displays[index];
    DisplayDeviceInfo device;
    device.displayNumber = display.displayNumber;
    device.left = display.left;
    device.top = display.top;
    device.width = display.width;
    device.height = display.height;
    device.widthInMetres = display.widthInMetres;
    device.heightInMetres = display.heightInMetres;
    device.colourDepth = colourDepth;
    device.displayFrequency = display.refreshRate;
    // Zero-based, whereas the number that opens the description is one higher.
    device.adapterIndex = static_cast<int>(index);
    copyText(device.adapterDeviceName, adapterName);
    copyText(device.adapterDeviceString, "X display " + adapterName);
    device.monitorDeviceIndex = 0;
    copyText(device.monitorDeviceName, display.name);
    copyText(device.monitorDeviceString, display.name);
    copyText(device.displayDeviceName, display.name);
    // The leading number is what findRenderingDevice reads back, so it must stay first and equal
    // the list position plus one. The second display, HDMI-1 on :0, becomes "2 - HDMI-1 on X
    // display :0".
    device.description =
        StringConverter::toString(index + 1) + " - " + device.monitorDeviceString + " on " + device.adapterDeviceString;
    devices.push_back(device);
  }
  return devices;
}

void StereoGLSupport::addConfig(ConfigOptionMap& options) const {
  // What OGRE found out about the GL implementation stays.
  ConfigOptionMap kept;
  // Copied out before the clear below, which would otherwise lose them.
  for (const char* name : {"FSAA", "RTT Preferred Mode", "sRGB Gamma Conversion"}) {
    auto found = options.find(name);
    if (found != options.end()) kept[name] = found->second;
  }
  options.clear();

  StringVector videoModes, devices;
  for (const DisplayDeviceInfo& device : mDisplayDevices) {
    videoModes.push_back(makeVideoMode(device.width, device.height));
    devices.push_back(device.description);
  }
  removeDuplicates(videoModes);
  // Without displays bindDisplay changes nothing, so this fallback is what remains, and it still
  // passes the check in refreshConfig.
  const String firstMode = videoModes.empty() ? String("800 x 600") : videoModes.front();
  if (videoModes.empty()) videoModes.push_back(firstMode);

  options["Full Screen"] = makeOption("Full Screen", {"Yes", "No", "Fake"}, "Yes");
  options["Video Mode"] = makeOption("Video Mode", videoModes, firstMode);
  // Created empty because refreshConfig requires the entry to exist; bindDisplay then fills it
  // from the chosen display.
  options["Colour Depth"] = makeOption("Colour Depth", {}, "");
  options["Display Frequency"] = makeOption("Display Frequency", {}, "");
  options["VSync"] = makeOption("VSync", {"No", "Yes"}, "No");
  options["VSync Interval"] = makeOption("VSync Interval", {"1", "2", "3", "4"}, "1");
  // "0" goes first so that it can always be chosen, and a second "0" from the kept list is
  // dropped: 0 + {0, 2, 4} gives 0, 2, 4. Unlike the two kept options below, the current value is
  // reset.
  StringVector fsaaLevels{"0"};
  if (kept.count("FSAA"))
    fsaaLevels.insert(fsaaLevels.end(), kept["FSAA"].possibleValues.begin(), kept["FSAA"].possibleValues.end());
  removeDuplicates(fsaaLevels);
  options["FSAA"] = makeOption("FSAA", fsaaLevels, "0");
  options["RTT Preferred Mode"] =
      kept.count("RTT Preferred Mode") ? kept["RTT Preferred Mode"] : makeOption("RTT Preferred Mode", {"FBO"}, "FBO");
  options["sRGB Gamma Conversion"] = kept.count("sRGB Gamma Conversion")
                                         ? kept["sRGB Gamma Conversion"]
                                         : makeOption("sRGB Gamma Conversion", {"No"}, "No");
  options["Rendering Device"] = makeOption("Rendering Device", devices, devices.empty() ? String() : devices.front());
  // Comes last because it needs the options above. With a display present, it narrows the
  // collected video modes to the first device's own.
  refreshConfig(options);
}

void StereoGLSupport::refreshConfig(ConfigOptionMap& options) const {
  auto videoMode = options.find("Video Mode");
  // bindDisplay reaches these three through operator[], which would silently create missing
  // entries, so their absence is caught here.
  if (videoMode == options.end() || options.find("Colour Depth") == options.end() ||
      options.find("Display Frequency") == options.end())
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Can't find mOptions!", "Win32GLSupport::refreshConfig");
  // Runs before the binding, so a malformed mode throws even though the binding would have
  // overwritten it.
  if (videoMode->second.currentValue.find('x') == String::npos)
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Invalid Video Mode provided", "Win32GLSupport::refreshConfig");
  bindDisplay(options);
}

void StereoGLSupport::setConfigOption(ConfigOptionMap& options, const String& name, const String& value) const {
  auto option = options.find(name);
  if (option == options.end())
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Option named '" + name + "' does not exist.",
                "Win32GLSupport::setConfigOption");
  // Stored without comparison with possibleValues; for "Rendering Device" the refresh below
  // replaces a value that names no display.
  option->second.currentValue = value;

  if (name == "Rendering Device") refreshConfig(options);
  if (name == "Full Screen") {
    // The refresh rate can only be chosen in full screen.
    auto frequency = options.find("Display Frequency");
    if (frequency == options.end()) return;
    // Only "No" locks the rate; "Yes" and "Fake" both take the other branch.
    if (value == "No") {
      frequency->second.currentValue = "N/A";
      frequency->second.immutable = true;
    } else {
      // A rate already chosen is kept. After "No" the list still holds its values, so "N/A" goes
      // back to the first of them, for example 60.
      if ((frequency->second.currentValue.empty() || frequency->second.currentValue == "N/A") &&
          !frequency->second.possibleValues.empty())
        frequency->second.currentValue = frequency->second.possibleValues.front();
      frequency->second.immutable = false;
    }
  }
}

void StereoGLSupport::bindDisplay(ConfigOptionMap& options) const {
  auto device = options.find("Rendering Device");
  if (device == options.end() || mDisplayDevices.empty()) return;
  // An empty choice becomes the first device here, which avoids the log message for unknown
  // devices.
  if (device->second.currentValue.empty() && !device->second.possibleValues.empty())
    device->second.currentValue = device->second.possibleValues.front();
  // May rewrite the option's current value as well as return the record.
  const DisplayDeviceInfo& record = findRenderingDevice(device->second);
  setSingleValue(options["Video Mode"], makeVideoMode(record.width, record.height));
  setSingleValue(options["Colour Depth"], StringConverter::toString(record.colourDepth));
  setSingleValue(options["Display Frequency"], StringConverter::toString(record.displayFrequency));
}

// Only the leading number decides, so "2" and "2 - anything" both pick the second record. The list
// must not be empty, which bindDisplay checks first.
const StereoGLSupport::DisplayDeviceInfo& StereoGLSupport::findRenderingDevice(ConfigOption& device) const {
  unsigned long number = parseLeadingNumber(device.currentValue);
  // Positions start at 1, so the 0 returned for text without leading digits falls through to the
  // replacement.
  if (number >= 1 && number <= mDisplayDevices.size()) return mDisplayDevices[number - 1];
  const DisplayDeviceInfo& first = mDisplayDevices.front();
  // The log manager may not exist yet; the replacement happens either way.
  if (LogManager* logManager = LogManager::getSingletonPtr())
    logManager->logMessage(
        "Unknown device:\"" + device.currentValue + "\" replaced with \"" + first.description + "\".", LML_NORMAL);
  // Assigned after logging, so the message still shows the rejected value.
  device.currentValue = first.description;
  return first;
}

void StereoGLSupport::setSingleValue(ConfigOption& option, const String& value) {
  // The list shrinks to this one value, so the option offers nothing but the display's desktop
  // setting.
  option.possibleValues.assign(1, value);
  option.currentValue = value;
}

}  // namespace Ogre
