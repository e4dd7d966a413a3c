// XRandRDisplayProvider: the X server's displays (run under scripts/with-xvfb), and no displays without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/XRandRDisplayProvider.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVCommon/testing/ScopedEnvironment.h"

// X headers last: their macros (None, Bool, Status) must not reach our own headers.
#include <X11/Xlib.h>

using orvane::common::DisplayInfo;
using orvane::common::XRandRDisplayProvider;
using orvane::testing::LogCapture;
using orvane::testing::ScopedEnvironment;

namespace {

// Compares the provider's displays with the screen size that plain Xlib reports, and checks that
// an X server that cannot be opened yields no displays and a warning. A ScreenSize stays 0 x 0
// when the connection fails, so the first test asserts on it before comparing. The displays'
// bounding box must then match the screen.
struct ScreenSize {
  int width = 0;
  int height = 0;
};

/// The default X screen's size, read without RandR.
ScreenSize readScreenSize() {
  ScreenSize size;
  // The leading :: picks Xlib's type, not DisplayInfo::Display. A null name makes Xlib use
  // DISPLAY.
  if (::Display* x = XOpenDisplay(nullptr)) {
    size.width = DisplayWidth(x, DefaultScreen(x));
    size.height = DisplayHeight(x, DefaultScreen(x));
    // The size macros read from the connection's data, so it is closed only after them.
    XCloseDisplay(x);
  }
  return size;
}

}  // namespace

// Under Xvfb (one 1920 x 1080 screen) this is exactly one 1920 x 1080 display at (0, 0).
TEST(XRandRDisplayProvider, EnumeratesTheDisplaysThatMakeUpTheXScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display; run under scripts/with-xvfb";
  const ScreenSize screen = readScreenSize();
  ASSERT_GT(screen.width, 0) << "cannot open $DISPLAY";

  LogCapture capture;
  const std::vector<DisplayInfo::Display> displays = XRandRDisplayProvider().enumerateDisplays();
  // Fatal, because an empty list would leave the bounds below at their starting extremes.
  ASSERT_GE(displays.size(), 1u);
  // Each bound starts at the opposite extreme, so the first display sets all four.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (size_t i = 0; i < displays.size(); ++i) {
    const DisplayInfo::Display& display = displays[i];
    SCOPED_TRACE(display.name);
    EXPECT_EQ(display.displayNumber, static_cast<int>(i) + 1);
    EXPECT_FALSE(display.name.empty());
    EXPECT_GT(display.width, 0u);
    EXPECT_GT(display.height, 0u);
    EXPECT_GT(display.widthInMetres, 0.0f);
    EXPECT_GT(display.heightInMetres, 0.0f);
    EXPECT_GT(display.refreshRate, 0u);
    EXPECT_FALSE(display.stereoDisplay);
    EXPECT_EQ(display.tilt, 0.0f);
    left = std::min(left, display.left);
    top = std::min(top, display.top);
    // The width is unsigned; without the cast a negative left would be converted to a huge
    // unsigned number.
    right = std::max(right, display.left + static_cast<int>(display.width));
    bottom = std::max(bottom, display.top + static_cast<int>(display.height));
  }
  // Two 1920-wide displays side by side, for example, give left 0 and right 3840.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, screen.width);
  EXPECT_EQ(bottom, screen.height);
  EXPECT_EQ(capture.text(), "");
  // Several smaller displays could also fill this bounding box, so one that covers it alone is
  // looked for.
  if (screen.width == 1920 && screen.height == 1080) {
    const auto full = std::find_if(displays.begin(), displays.end(), [](const DisplayInfo::Display& d) {
      return d.left == 0 && d.top == 0 && d.width == 1920 && d.height == 1080;
    });
    EXPECT_NE(full, displays.end());
  }
}

TEST(XRandRDisplayProvider, AnXDisplayThatCannotBeOpenedGivesNoDisplaysAndAWarning) {
  LogCapture capture;
  EXPECT_TRUE(XRandRDisplayProvider(":4242").enumerateDisplays().empty());
  EXPECT_EQ(capture.text(), "DisplayInfo: cannot open X display \":4242\"; no displays.\n");
}

// The child reports through its exit code: 0 only if there are no displays, getDisplay(0) is null
// and the warning was logged. _Exit ends it without running exit handlers or static destructors.
// GoogleTest runs suites named DeathTest first, before other tests can start threads.
TEST(XRandRDisplayProviderDeathTest, WithoutDisplayTheDefaultProviderGivesNoDisplays) {
  // In a child, so that no other thread of this process sees DISPLAY vanish.
  EXPECT_EXIT(
      {
        ScopedEnvironment display("DISPLAY", nullptr);
        LogCapture capture;
        DisplayInfo info("/nonexistent/orvane/displays.cfg");
        const bool warned = capture.contains("DisplayInfo: cannot open X display \"\"; no displays.\n");
        std::_Exit(info.getNumDisplays() == 0 && info.getDisplay(0) == nullptr && warned ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
