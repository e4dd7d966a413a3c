// StereoGLSupportTest - display records and the configuration options of the stereo render system; test thread.
#include <OgreException.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "RenderSystemGL/StereoGLSupport.h"
#include "RenderSystemGL/tests/OgreRootFixture.h"

namespace orvane {
namespace testing {
namespace {

using Ogre::StereoGLSupport;

/// The X display (the records' adapter) as the descriptions name it.
std::string adapterText(const StereoGLSupport::DisplayDeviceInfo& device) {
  return std::string(" on X display ") + device.adapterDeviceName;
}

// Looks an option up by name. A missing name is recorded as a failure but still yields an empty
// option, so the caller's comparisons go on without touching end(). The result refers into the
// given map, so a map passed as a temporary serves only within the same full expression, as in
// option(getOptions(), name).currentValue.
const Ogre::ConfigOption& option(const Ogre::ConfigOptionMap& options, const std::string& name) {
  auto found = options.find(name);
  EXPECT_NE(found, options.end()) << name;
  // Static, because the reference handed back must outlive this call.
  static const Ogre::ConfigOption missing{};
  return found == options.end() ? missing : found->second;
}

// For options bound to the chosen display: the current value must also be the one and only entry
// offered.
void expectSingleValue(const Ogre::ConfigOptionMap& options, const std::string& name, const std::string& value) {
  const Ogre::ConfigOption& bound = option(options, name);
  EXPECT_EQ(bound.currentValue, value) << name;
  EXPECT_EQ(bound.possibleValues, Ogre::StringVector{value}) << name;
}

/// The exception's description and source, or empty texts when nothing was thrown.
std::pair<std::string, std::string> catchException(const std::function<void()>& action) {
  // Only OGRE's exceptions are turned into texts; an exception of another type goes on to gtest
  // and fails the test there.
  try {
    action();
  } catch (const Ogre::Exception& exception) {
    // The description is the bare message and the source is the function name given by the
    // thrower, so both can be compared literally.
    return {exception.getDescription(), exception.getSource()};
  }
  return {};
}

// Runs on the fixture's default displays. The tests below rely on three of them: 1920 x 1080 at 60
// Hz, 1280 x 1024 at 75 Hz and 800 x 600 at 50 Hz, in that order.
class StereoGLSupportTest : public OgreRootFixture {
 protected:
  // Returns a copy, so a snapshot taken before a later setConfigOption keeps its old values.
  Ogre::ConfigOptionMap getOptions() const { return m_renderSystem->getConfigOptions(); }
};

class OneDisplayTest : public OgreRootFixture {
 protected:
  // makeOneDisplay has to be static: it runs as an argument to the base constructor, before any
  // part of this object exists.
  OneDisplayTest() : OgreRootFixture(makeOneDisplay()) {}
  static std::vector<common::DisplayInfo::Display> makeOneDisplay() {
    common::DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
    display.name = "DVI-0";
    display.refreshRate = 60;
    return {display};
  }
};

TEST_F(OneDisplayTest, OneDisplayGivesOneRecordAndItsDesktopMode) {
  const auto& devices = m_renderSystem->getStereoGLSupport().getDisplayDevices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].displayNumber, 1);
  // With the name DVI-0 the text reads "1 - DVI-0 on X display " and then the adapter's name.
  EXPECT_EQ(devices[0].description, "1 - DVI-0" + adapterText(devices[0]));
  // rfind limited to position 0 is a starts-with test: it gives 0 for a match and npos otherwise.
  EXPECT_EQ(devices[0].description.rfind("1 - ", 0), 0u);
  // A 24-bit X screen has 32 bits per pixel.
  EXPECT_EQ(devices[0].colourDepth, 32u);

  const Ogre::ConfigOptionMap& options = m_renderSystem->getConfigOptions();
  expectSingleValue(options, "Video Mode", "1920 x 1080");
  expectSingleValue(options, "Colour Depth", "32");
  expectSingleValue(options, "Display Frequency", "60");
  expectSingleValue(options, "Rendering Device", devices[0].description);
  EXPECT_EQ(m_renderSystem->getDisplayMonitorCount(), 1u);
}

// Needs no fixture, because makeDisplayDevices is static and works from its arguments alone: the
// displays, the colour depth and the X display's name.
TEST(StereoGLSupportRecordsTest, RecordsCopyTheDisplaysWithNumbersTextsAndTruncation) {
  std::vector<common::DisplayInfo::Display> displays = makeThreeDisplays();
  // The third display gets a name too long for the narrow name field and a number that differs
  // from its position, to separate values that would otherwise coincide.
  displays[2].name = std::string(40, 'n');
  displays[2].displayNumber = 5;
  auto devices = StereoGLSupport::makeDisplayDevices(displays, 24, ":7");
  ASSERT_EQ(devices.size(), 3u);
  for (size_t index = 0; index < devices.size(); ++index) {
    SCOPED_TRACE(index);
    // The record takes the display's own number, so the third one has 5, while its description
    // below starts with "3 - ": descriptions count positions from 1.
    EXPECT_EQ(devices[index].displayNumber, displays[index].displayNumber);
    EXPECT_EQ(devices[index].left, displays[index].left);
    EXPECT_EQ(devices[index].top, displays[index].top);
    EXPECT_EQ(devices[index].width, displays[index].width);
    EXPECT_EQ(devices[index].height, displays[index].height);
    EXPECT_FLOAT_EQ(devices[index].widthInMetres, 0.5f);
    EXPECT_FLOAT_EQ(devices[index].heightInMetres, 0.3f);
    // The depth is copied as passed; turning a 24-bit screen into 32 bits per pixel is not done
    // here.
    EXPECT_EQ(devices[index].colourDepth, 24u);
    EXPECT_EQ(devices[index].displayFrequency, displays[index].refreshRate);
    // Each display counts as an adapter of its own with a single monitor, hence the rising adapter
    // index and the constant monitor index 0.
    EXPECT_EQ(devices[index].adapterIndex, static_cast<int>(index));
    EXPECT_EQ(devices[index].monitorDeviceIndex, 0);
    EXPECT_STREQ(devices[index].adapterDeviceName, ":7");
    EXPECT_STREQ(devices[index].adapterDeviceString, "X display :7");
    EXPECT_STREQ(devices[index].adapterDeviceKey, "");
  }
  EXPECT_EQ(devices[1].description, "2 - HDMI-1 on X display :7");
  // Fields are cut to their widths, terminator included; the description keeps the cut name.
  EXPECT_EQ(std::string(devices[2].monitorDeviceName),
            std::string(StereoGLSupport::MONITOR_DEVICE_NAME_MAX_LEN - 1, 'n'));
  // The wider string field holds all 40 characters, and so does the description.
  EXPECT_EQ(std::string(devices[2].monitorDeviceString), std::string(40, 'n'));
  EXPECT_EQ(devices[2].description, "3 - " + std::string(40, 'n') + " on X display :7");
}

TEST_F(StereoGLSupportTest, OptionsFollowOgre17WithFakeFullScreenAndRenderingDevice) {
  const Ogre::ConfigOptionMap options = getOptions();
  const auto& devices = m_renderSystem->getStereoGLSupport().getDisplayDevices();
  // Fatal on a mismatch, because the table below indexes the first three records.
  ASSERT_EQ(devices.size(), 3u);
  struct Expected {
    const char* name;
    Ogre::StringVector values;
    const char* current;
  };
  // The lists are compared in order, so "No" before "Yes" for VSync matters as much as the
  // members. The last row's c_str() points into devices, which must stay unchanged while the table
  // is in use.
  const Expected table[] = {
      {"Full Screen", {"Yes", "No", "Fake"}, "Yes"},
      {"Video Mode", {"1920 x 1080"}, "1920 x 1080"},
      {"Colour Depth", {"32"}, "32"},
      {"Display Frequency", {"60"}, "60"},
      {"VSync", {"No", "Yes"}, "No"},
      {"VSync Interval", {"1", "2", "3", "4"}, "1"},
      {"Rendering Device",
       {devices[0].description, devices[1].description, devices[2].description},
       devices[0].description.c_str()},
  };
  for (const Expected& expected : table) {
    const Ogre::ConfigOption& actual = option(options, expected.name);
    EXPECT_EQ(actual.possibleValues, expected.values) << expected.name;
    EXPECT_EQ(actual.currentValue, expected.current) << expected.name;
    EXPECT_FALSE(actual.immutable) << expected.name;
  }
  // Just the head of the list and the default are pinned down; further FSAA levels may follow
  // without failing the test.
  const Ogre::ConfigOption& fsaa = option(options, "FSAA");
  ASSERT_FALSE(fsaa.possibleValues.empty());
  EXPECT_EQ(fsaa.possibleValues.front(), "0");
  EXPECT_EQ(fsaa.currentValue, "0");
  EXPECT_EQ(option(options, "RTT Preferred Mode").currentValue, "FBO");
  EXPECT_EQ(option(options, "sRGB Gamma Conversion").currentValue, "No");
  // This option must be absent altogether, not merely switched off.
  EXPECT_EQ(options.count("Fixed Pipeline Enabled"), 0u);
  EXPECT_EQ(m_renderSystem->getDisplayMonitorCount(), 3u);
}

TEST_F(StereoGLSupportTest, RenderingDeviceBindsTheModeOfItsDisplay) {
  const auto& devices = m_renderSystem->getStereoGLSupport().getDisplayDevices();
  struct Case {
    std::string value;
    const char* videoMode;
    const char* frequency;
  };
  // The cases run in turn on one render system, so each starts from the display bound before it,
  // and the last one returns to the first display.
  const Case cases[] = {
      {devices[1].description, "1280 x 1024", "75"},
      {devices[2].description, "800 x 600", "50"},
      // Only the number before " - " counts.
      {"2 - anything", "1280 x 1024", "75"},
      {devices[0].description, "1920 x 1080", "60"},
  };
  for (const Case& entry : cases) {
    m_renderSystem->setConfigOption("Rendering Device", entry.value);
    const Ogre::ConfigOptionMap options = getOptions();
    expectSingleValue(options, "Video Mode", entry.videoMode);
    expectSingleValue(options, "Colour Depth", "32");
    expectSingleValue(options, "Display Frequency", entry.frequency);
    // The value is kept as it was given: "2 - anything" selects the second display but is not
    // rewritten to that display's description.
    EXPECT_EQ(option(options, "Rendering Device").currentValue, entry.value);
  }
}

TEST_F(StereoGLSupportTest, UnknownRenderingDeviceIsReplacedByTheFirstAndLogged) {
  const auto& devices = m_renderSystem->getStereoGLSupport().getDisplayDevices();
  // Starting on the third display makes the fallback visible: the mode has to change from 800 x
  // 600 to 1920 x 1080.
  m_renderSystem->setConfigOption("Rendering Device", devices[2].description);
  // A number beyond the three displays, a text without a leading number, and 0, which lies below
  // the first number, 1.
  for (const std::string value : {"7 - Projector on somewhere", "Monitor 2", "0 - none"}) {
    SCOPED_TRACE(value);
    m_renderSystem->setConfigOption("Rendering Device", value);
    EXPECT_TRUE(m_log.contains("Unknown device:\"" + value + "\" replaced with \"" + devices[0].description + "\"."));
    const Ogre::ConfigOptionMap options = getOptions();
    EXPECT_EQ(option(options, "Rendering Device").currentValue, devices[0].description);
    expectSingleValue(options, "Video Mode", "1920 x 1080");
    expectSingleValue(options, "Display Frequency", "60");
    // Back to the third display, or the next value would start on the first one and its fallback
    // would prove nothing.
    m_renderSystem->setConfigOption("Rendering Device", devices[2].description);
  }
  // An empty value takes the first display without a complaint.
  m_renderSystem->setConfigOption("Rendering Device", "");
  EXPECT_EQ(option(getOptions(), "Rendering Device").currentValue, devices[0].description);
  EXPECT_FALSE(m_log.contains("Unknown device:\"\" replaced with \"" + devices[0].description + "\"."));
}

TEST_F(StereoGLSupportTest, VideoModeNoLongerRefreshesDepthAndFrequency) {
  // This mode is not in the list offered, yet it is accepted and read back. Depth and frequency
  // stay as the display set them.
  m_renderSystem->setConfigOption("Video Mode", "640 x 480");
  const Ogre::ConfigOptionMap options = getOptions();
  EXPECT_EQ(option(options, "Video Mode").currentValue, "640 x 480");
  expectSingleValue(options, "Colour Depth", "32");
  expectSingleValue(options, "Display Frequency", "60");
}

TEST_F(StereoGLSupportTest, FullScreenDecidesWhetherTheFrequencyCanBeChosen) {
  struct Case {
    const char* fullScreen;
    const char* frequency;
    bool immutable;
  };
  // "No" comes twice so that the frequency is seen to lock and unlock again on the way to both
  // "Fake" and "Yes".
  const Case cases[] = {{"No", "N/A", true}, {"Fake", "60", false}, {"No", "N/A", true}, {"Yes", "60", false}};
  for (const Case& entry : cases) {
    m_renderSystem->setConfigOption("Full Screen", entry.fullScreen);
    const Ogre::ConfigOptionMap options = getOptions();
    EXPECT_EQ(option(options, "Full Screen").currentValue, entry.fullScreen);
    EXPECT_EQ(option(options, "Display Frequency").currentValue, entry.frequency) << entry.fullScreen;
    EXPECT_EQ(option(options, "Display Frequency").immutable, entry.immutable) << entry.fullScreen;
  }
}

TEST_F(StereoGLSupportTest, InvalidOptionsRaiseOgresExceptions) {
  // The missing last letter is deliberate: the name has to match no option.
  auto unknown = catchException([this] { m_renderSystem->setConfigOption("Colour Dept", "32"); });
  EXPECT_EQ(unknown.first, "Option named 'Colour Dept' does not exist.");
  // The source names Win32GLSupport although the class under test is StereoGLSupport; the text is
  // compared literally, here and below.
  EXPECT_EQ(unknown.second, "Win32GLSupport::setConfigOption");

  // Setting a malformed mode does not throw. The error appears when choosing a device refreshes
  // the configuration, so this line stands outside catchException.
  m_renderSystem->setConfigOption("Video Mode", "640 by 480");
  auto badMode = catchException([this] { m_renderSystem->setConfigOption("Rendering Device", "1"); });
  EXPECT_EQ(badMode.first, "Invalid Video Mode provided");
  EXPECT_EQ(badMode.second, "Win32GLSupport::refreshConfig");

  // The option is erased from a copy and refreshConfig is called on that copy directly, which
  // leaves the render system's own options complete.
  Ogre::ConfigOptionMap options = getOptions();
  options.erase("Display Frequency");
  auto missing = catchException([&] { m_renderSystem->getStereoGLSupport().refreshConfig(options); });
  EXPECT_EQ(missing.first, "Can't find mOptions!");
  EXPECT_EQ(missing.second, "Win32GLSupport::refreshConfig");
}

}  // namespace
}  // namespace testing
}  // namespace orvane
