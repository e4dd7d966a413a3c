// StereoGLSupport - the desktop's displays as records and the render system's options bound to them; render thread.
#pragma once

#include <OgreConfigOptionMap.h>

#include <string>
#include <vector>

#include "OVCommon/DisplayInfo.h"

namespace Ogre {

/// Enumerates the displays once (OVCommon's DisplayInfo: XRandR, or the provider a test installed)
/// and keeps the configuration options by OGRE 1.7's rules, with the value "Fake" (a borderless
/// window of the display's size) for "Full Screen" and the display as "Rendering Device"; "Video
/// Mode", "Colour Depth" and "Display Frequency" always hold the chosen display's desktop mode.
/// The options live in the render system's map, handed to each call.
class StereoGLSupport {
 public:
  /// Widths of the records' text fields, terminator included.
  static constexpr size_t DEVICE_NAME_MAX_LEN = 32;
  static constexpr size_t MONITOR_DEVICE_NAME_MAX_LEN = 32;
  static constexpr size_t ADAPTOR_NAME_MAX_LEN = 128;
  static constexpr size_t DEVICE_ID_MAX_LEN = 128;
  static constexpr size_t DEVICE_KEY_MAX_LEN = 128;
  static constexpr size_t DEVICE_STRING_MAX_LEN = 128;
  static constexpr size_t DISPLAY_NAME_MAX_LEN = 128;

  /// Pixel-format flags, with the values of the Windows descriptor flags they stand for.
  enum PixelFormatFlag {
    PIXEL_FORMAT_FLAG_NONE = 0,
    PIXEL_FORMAT_FLAG_DOUBLE_BUFFER = 0x01,
    PIXEL_FORMAT_FLAG_STEREO = 0x02,
    PIXEL_FORMAT_FLAG_DRAW_TO_WINDOW = 0x04,
    PIXEL_FORMAT_FLAG_SUPPORT_OPENGL = 0x20,
  };

  /// One display of the desktop. On X11 the adapter is the X display and the monitor the RandR
  /// output; the registry fields have no counterpart and stay empty.
  struct DisplayDeviceInfo {
    /// 1 for the first display, counting in enumeration order.
    int displayNumber = 0;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    float widthInMetres = 0.0f;
    float heightInMetres = 0.0f;
    /// Bits per pixel of the desktop.
    unsigned colourDepth = 0;
    /// Hz.
    unsigned displayFrequency = 0;
    int adapterIndex = 0;
    char adapterDeviceName[DEVICE_NAME_MAX_LEN] = {};
    char adapterDeviceString[DEVICE_STRING_MAX_LEN] = {};
    char adapterDeviceID[DEVICE_ID_MAX_LEN] = {};
    char adapterDeviceKey[DEVICE_KEY_MAX_LEN] = {};
    int monitorDeviceIndex = 0;
    char monitorDeviceName[MONITOR_DEVICE_NAME_MAX_LEN] = {};
    char monitorDeviceString[DEVICE_STRING_MAX_LEN] = {};
    char monitorDeviceID[DEVICE_ID_MAX_LEN] = {};
    char monitorDeviceKey[DEVICE_KEY_MAX_LEN] = {};
    char displayDeviceName[DEVICE_NAME_MAX_LEN] = {};
    /// "<position in the list> - <monitor> on <adapter>", the value offered as "Rendering Device".
    std::string description;
  };

  /// Enumerates the displays now attached.
  explicit StereoGLSupport(unsigned int pixelFormatFlags);

  /// The records of displays, in their order: desktop colour depth and adapter (X display) name are
  /// the same for all.
  static std::vector<DisplayDeviceInfo> makeDisplayDevices(
      const std::vector<orvane::common::DisplayInfo::Display>& displays, unsigned colourDepth,
      const std::string& adapterName);

  const std::vector<DisplayDeviceInfo>& getDisplayDevices() const { return mDisplayDevices; }
  unsigned int getPixelFormatFlags() const { return mPixelFormatFlags; }

  /// Replaces options with the full set, then refreshConfig.
  void addConfig(ConfigOptionMap& options) const;
  /// Checks the video mode, then binds "Video Mode", "Colour Depth" and "Display Frequency" to the
  /// display of "Rendering Device" (an unknown one is replaced by the first and logged).
  void refreshConfig(ConfigOptionMap& options) const;
  /// OGRE 1.7's setter; refreshes after "Rendering Device".
  void setConfigOption(ConfigOptionMap& options, const String& name, const String& value) const;

 private:
  void bindDisplay(ConfigOptionMap& options) const;
  /// The record "Rendering Device" names, replacing and logging an unknown value.
  const DisplayDeviceInfo& findRenderingDevice(ConfigOption& device) const;
  static void setSingleValue(ConfigOption& option, const String& value);

  std::vector<DisplayDeviceInfo> mDisplayDevices;
  unsigned int mPixelFormatFlags;
};

}  // namespace Ogre
