// StereoWindowCreationTest - window parameters from the options, "Fake" borderless windows placed on their display,
// read back from the X server; test thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "RenderSystemGL/RenderSystem_TQ_GL.h"
#include "RenderSystemGL/tests/OgreRootFixture.h"

namespace orvane {
namespace testing {
namespace {

using Ogre::NameValuePairList;
using Ogre::RenderSystem_TQ_GL;

/// What command prints.
std::string runCommand(const std::string& command) {
  std::string output;
  // pclose is the deleter, so the pipe is closed on each way out; unique_ptr does not call it for
  // a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  // A line longer than the buffer arrives in several pieces, which the loop joins again.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

/// The number after label in xwininfo's report.
int readInfoValue(const std::string& info, const std::string& label) {
  // stoi skips the spaces after the label and stops at the first character that is not a digit, so
  // "Width: 160" gives 160. A missing label gives -99999, a value that no test expects.
  size_t position = info.find(label);
  return position == std::string::npos ? -99999 : std::stoi(info.substr(position + label.size()));
}

// A null argument leaves its option out of the map, which differs from an option with an empty
// value.
Ogre::ConfigOptionMap makeOptions(const char* fullScreen, const char* device) {
  Ogre::ConfigOptionMap options;
  if (fullScreen) options["Full Screen"].currentValue = fullScreen;
  if (device) options["Rendering Device"].currentValue = device;
  return options;
}

// The ":0" ends up in the descriptions, so the device texts in the cases below end in "X display
// :0".
std::vector<Ogre::StereoGLSupport::DisplayDeviceInfo> makeDevices() {
  return Ogre::StereoGLSupport::makeDisplayDevices(makeThreeDisplays(), 32, ":0");
}

TEST(WindowParameters, FullScreenAndRenderingDeviceBecomeBorderAndMonitorIndex) {
  struct Case {
    const char* fullScreen;
    const char* device;
    const char* border;
    const char* monitorIndex;
  };
  // Only "Fake" asks for a borderless window. The monitor index is the number before " - ",
  // counted from 1, and -1 stands for no chosen device.
  const Case cases[] = {
      {"Fake", "2 - HDMI-1 on X display :0", "none", "2"},
      {"Yes", "3 - VGA-2 on X display :0", nullptr, "3"},
      {"No", nullptr, nullptr, "-1"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.fullScreen);
    NameValuePairList parameters = RenderSystem_TQ_GL::makeWindowParameters(makeOptions(entry.fullScreen, entry.device),
                                                                            makeDevices(), 160, 120, nullptr);
    // Counted before it is read, because operator[] on the list would insert an empty entry for a
    // missing name.
    EXPECT_EQ(parameters.count("border"), entry.border ? 1u : 0u);
    if (entry.border) {
      EXPECT_EQ(parameters["border"], entry.border);
    }
    EXPECT_EQ(parameters["monitorIndex"], entry.monitorIndex);
  }
}

TEST(WindowParameters, TheWindowIsCentredOnItsDisplayUnlessTheCallerPlacedIt) {
  // The caller asks for display 2 while the options name display 1, so the position shows which of
  // them was used.
  NameValuePairList given{{"monitorIndex", "2"}};
  NameValuePairList parameters =
      RenderSystem_TQ_GL::makeWindowParameters(makeOptions("No", "1 - x"), makeDevices(), 160, 120, &given);
  EXPECT_EQ(parameters["monitorIndex"], "2") << "the caller's display wins";
  // Display 2 starts at x = 1920 and is 1280 x 1024, so a 160 x 120 window goes to 1920 + 560 =
  // 2480 and 452.
  EXPECT_EQ(parameters["left"], std::to_string(1920 + (1280 - 160) / 2));
  EXPECT_EQ(parameters["top"], std::to_string((1024 - 120) / 2));

  // With both coordinates given, the centring must leave them alone.
  given = {{"monitorIndex", "1"}, {"left", "7"}, {"top", "9"}};
  parameters = RenderSystem_TQ_GL::makeWindowParameters(makeOptions("No", nullptr), makeDevices(), 160, 120, &given);
  EXPECT_EQ(parameters["left"], "7");
  EXPECT_EQ(parameters["top"], "9");

  // There are three records, so index 4 has no rectangle to centre on.
  given = {{"monitorIndex", "4"}};
  parameters = RenderSystem_TQ_GL::makeWindowParameters(makeOptions("No", nullptr), makeDevices(), 160, 120, &given);
  EXPECT_EQ(parameters.count("left"), 0u) << "no such display: OGRE places it";
}

TEST(WindowParameters, WithoutAFullScreenOptionOgresExceptionIsRaised) {
  try {
    RenderSystem_TQ_GL::makeWindowParameters(makeOptions(nullptr, nullptr), makeDevices(), 160, 120, nullptr);
    // Reached only when nothing was thrown; an exception of another type passes the handler and
    // fails the test as well.
    FAIL() << "no exception";
  } catch (const Ogre::InvalidParametersException& exception) {
    EXPECT_EQ(exception.getDescription(), "Can't find full screen options (second time)!");
    EXPECT_EQ(exception.getSource(), "Win32GLSupport::createWindow");
  }
}

using StereoWindowCreationTest = OgreRootFixture;

TEST_F(StereoWindowCreationTest, FakeFullScreenGivesAnUndecoratedWindowOnItsDisplay) {
  m_renderSystem->setConfigOption("Full Screen", "Fake");
  // Must be set before createWindow, which takes the display and the border from the current
  // options.
  m_renderSystem->setConfigOption("Rendering Device",
                                  m_renderSystem->getStereoGLSupport().getDisplayDevices()[1].description);
  Ogre::RenderWindow* fake = createWindow("fake", 160, 120);
  // "Fake" is an ordinary window to OGRE, not a switch to real full screen.
  ASSERT_FALSE(fake->isFullScreen());
  // OGRE writes the X window id through an untyped pointer, so the variable has to be an unsigned
  // long.
  unsigned long window = 0;
  fake->getCustomAttribute("WINDOW", &window);
  ASSERT_NE(window, 0ul);
  const std::string id = std::to_string(window);

  const std::string hints = runCommand("xprop -id " + id + " _MOTIF_WM_HINTS");
  // xprop prints flags, functions, decorations, input mode and status. Flag 0x2 marks the
  // decorations field as valid, and the 0x0 in that field asks for none.
  EXPECT_NE(hints.find("= 0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos) << hints;
  const std::string info = runCommand("xwininfo -id " + id);
  // Absolute means relative to the root window, so the expected corner is 2480, 452, which lies on
  // the second display.
  EXPECT_EQ(readInfoValue(info, "Absolute upper-left X:"), 1920 + (1280 - 160) / 2) << info;
  EXPECT_EQ(readInfoValue(info, "Absolute upper-left Y:"), (1024 - 120) / 2) << info;
  EXPECT_EQ(readInfoValue(info, "Width:"), 160);

  // The counterpart: a plain window made by the same render system must not carry the borderless
  // hint.
  m_renderSystem->setConfigOption("Full Screen", "No");
  Ogre::RenderWindow* plain = createWindow("plain", 160, 120);
  unsigned long plainWindow = 0;
  plain->getCustomAttribute("WINDOW", &plainWindow);
  EXPECT_EQ(runCommand("xprop -id " + std::to_string(plainWindow) + " _MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"),
            std::string::npos)
      << "decorated";
  // Holds on an X display without stereo framebuffer configurations, where the window is still
  // made, but in mono.
  EXPECT_TRUE(
      m_log.contains("Render window 'fake': the display has no stereo framebuffer configuration; OGRE makes "
                     "a mono window."));
}

}  // namespace
}  // namespace testing
}  // namespace orvane
