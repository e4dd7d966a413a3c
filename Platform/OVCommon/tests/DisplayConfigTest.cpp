// DisplayConfig: the display settings file's lines, bad lines, missing files and where the file is looked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OVCommon/DisplayConfig.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVCommon/testing/RefusedFiles.h"
#include "OVCommon/testing/ScopedEnvironment.h"

using orvane::common::DisplayConfig;
using orvane::common::DisplayInfo;
using orvane::common::Vector3;
using orvane::testing::LogCapture;
using orvane::testing::ScopedEnvironment;

namespace {

// Feeds settings text through DisplayConfig and checks both the resulting display records and the
// exact warnings. Text goes into a config by read or load, and apply then lays the entries for one
// index over a display record; this helper does that on a default record. A LogCapture has to
// exist before the reading starts, since it makes its own log file current and later gives back
// what was written. Environment variables and files used by the tests are put back or removed, so
// that one test does not steer the next.
DisplayInfo::Display applied(const std::string& text, int index) {
  DisplayConfig config;
  std::istringstream in(text);
  config.read(in, "test.cfg");
  DisplayInfo::Display display;
  config.apply(index, display);
  return display;
}

// The expected values cover all three keys, including those the line leaves out, which must then
// equal the defaults of a new record.
struct GoodLine {
  const char* line;
  int index;
  Vector3 offset;
  float tilt;
  bool stereo;
};

}  // namespace

TEST(DisplayConfig, GoodLinesSetTheKeysTheyGiveAndLeaveDefaultsElsewhere) {
  // The lines vary key order, exponents, spaces and tabs, a trailing comment, and a carriage
  // return as left by Windows line ends. A bare "display 0" is valid too and changes nothing.
  const GoodLine cases[] = {
      {"display 0 offset 0 0.1 0 tilt 30 stereo 1", 0, Vector3(0.0f, 0.1f, 0.0f), 30.0f, true},
      {"display 0 stereo 1 tilt -12.5 offset 1e-2 -2 3", 0, Vector3(0.01f, -2.0f, 3.0f), -12.5f, true},
      {"  display\t2   tilt 90  ", 2, Vector3(), 90.0f, false},
      {"display 1 offset 0.5 0.25 -0.125 # desk monitor", 1, Vector3(0.5f, 0.25f, -0.125f), 0.0f, false},
      {"display 0 stereo 0", 0, Vector3(), 0.0f, false},
      {"display 0", 0, Vector3(), 0.0f, false},
      {"display 3 tilt 45\r", 3, Vector3(), 45.0f, false},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture capture;
    const DisplayInfo::Display display = applied(c.line, c.index);
    EXPECT_EQ(display.screenOffset, c.offset);
    EXPECT_EQ(display.tilt, c.tilt);
    EXPECT_EQ(display.stereoDisplay, c.stereo);
    // A good line must be silent; a stray warning fails the case even when the values are right.
    EXPECT_EQ(capture.text(), "");
    // The neighbouring index has no line, so its record must keep the defaults.
    const DisplayInfo::Display other = applied(c.line, c.index + 1);
    EXPECT_EQ(other.screenOffset, Vector3::ZERO);
    EXPECT_EQ(other.tilt, 0.0f);
    EXPECT_FALSE(other.stereoDisplay);
  }
}

TEST(DisplayConfig, BadLinesAreSkippedWholeWithAWarningNamingTheReason) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"screen 0 tilt 30", "expected \"display <index>\" at the start"},
      {"display", "expected a display index after \"display\""},
      {"display -1 tilt 30", "expected a display index after \"display\""},
      {"display x tilt 30", "expected a display index after \"display\""},
      {"display 0x1 tilt 30", "expected a display index after \"display\""},
      {"display 99999999999 tilt 30", "expected a display index after \"display\""},
      {"display 0 tilt 30 offset 1 2", "offset needs 3 numbers"},
      {"display 0 tilt", "tilt needs 1 number"},
      {"display 0 tilt 30deg", "bad number \"30deg\" after tilt"},
      {"display 0 tilt nan", "bad number \"nan\" after tilt"},
      {"display 0 offset 0 inf 0", "bad number \"inf\" after offset"},
      {"display 0 stereo yes", "stereo must be 0 or 1"},
      {"display 0 stereo", "stereo must be 0 or 1"},
      {"display 0 tilt 30 colour red", "unknown key \"colour\""},
  };
  // Several lines start with a valid "tilt 30" before the error. The entry count of 0 shows that a
  // line is stored only once all of it has parsed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture capture;
    DisplayConfig config;
    std::istringstream in(std::string("# header\n\n") + c.line + "\n");
    config.read(in, "bad.cfg");
    EXPECT_EQ(config.getNumEntries(), 0u);
    // Comparing the whole log rather than searching it also proves that a bad line gives one
    // warning and not several.
    EXPECT_EQ(capture.text(), std::string("DisplayInfo: skipped line 3 of \"bad.cfg\": ") + c.reason + ".\n");
  }
}

TEST(DisplayConfig, LaterLinesOverrideOnlyTheirKeysAndBadLinesDoNotStopReading) {
  LogCapture capture;
  const DisplayInfo::Display display = applied(
      "display 0 offset 1 2 3 tilt 10\n"
      "display 0 tilt oops stereo 1\n"
      "display 0 tilt 20\n",
      0);
  EXPECT_EQ(display.screenOffset, Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(display.tilt, 20.0f);
  EXPECT_FALSE(display.stereoDisplay);  // the bad line's stereo key is dropped with it
  EXPECT_TRUE(capture.contains("skipped line 2 of \"test.cfg\""));
}

TEST(DisplayConfig, ApplyKeepsWhatTheLinesDoNotGive) {
  DisplayConfig config;
  std::istringstream in("display 0 stereo 1\n");
  config.read(in, "test.cfg");
  DisplayInfo::Display display;
  // Values other than the defaults are needed here: if apply wrote defaults for keys that were not
  // given, zeros would replace them.
  display.screenOffset = Vector3(4.0f, 5.0f, 6.0f);
  display.tilt = 7.0f;
  display.displayNumber = 3;
  config.apply(0, display);
  EXPECT_TRUE(display.stereoDisplay);
  EXPECT_EQ(display.screenOffset, Vector3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(display.tilt, 7.0f);
  EXPECT_EQ(display.displayNumber, 3);
}

TEST(DisplayConfig, LoadsAFileAndReportsAMissingOne) {
  const std::string fileName = "/tmp/orvane-displays-" + std::to_string(::getpid()) + ".cfg";
  // The temporary stream closes at the end of this statement, so the text is on disk before load
  // opens the file.
  std::ofstream(fileName) << "display 1 tilt 30 stereo 1\n";
  {
    // The inner scope ends this capture before the next one starts, so the exact log comparison
    // below sees only the message for the missing file.
    LogCapture capture;
    DisplayConfig config;
    EXPECT_TRUE(config.load(fileName));
    DisplayInfo::Display display;
    config.apply(1, display);
    EXPECT_EQ(display.tilt, 30.0f);
    EXPECT_TRUE(display.stereoDisplay);
    EXPECT_EQ(capture.text(), "");
  }
  std::remove(fileName.c_str());
  LogCapture capture;
  DisplayConfig config;
  EXPECT_FALSE(config.load(fileName));
  EXPECT_EQ(config.getNumEntries(), 0u);
  EXPECT_EQ(capture.text(), "DisplayInfo: no display settings file \"" + fileName +
                                "\"; displays keep offset (0, 0, 0), tilt 0, no stereo.\n");
}

TEST(DisplayConfig, FileNameComesFromTheEnvironmentOrTheSettingsDirectory) {
  // Pins the settings directory, so that the fallback path does not depend on the account running
  // the test.
  ScopedEnvironment state("XDG_STATE_HOME", "/tmp/orvane-state");
  {
    ScopedEnvironment file("ORVANE_DISPLAY_CONFIG", "/etc/orvane/displays.cfg");
    EXPECT_EQ(DisplayConfig::getDefaultFileName(), "/etc/orvane/displays.cfg");
  }
  {
    // An empty value counts as not set and leads to the fallback, not to an empty file name.
    ScopedEnvironment file("ORVANE_DISPLAY_CONFIG", "");
    EXPECT_EQ(DisplayConfig::getDefaultFileName(), "/tmp/orvane-state/orvane/displays.cfg");
  }
  ScopedEnvironment file("ORVANE_DISPLAY_CONFIG", nullptr);
  EXPECT_EQ(DisplayConfig::getDefaultFileName(), "/tmp/orvane-state/orvane/displays.cfg");
}

TEST(DisplayConfig, OnlyARegularFileIsReadAndItsRefusalIsLogged) {
  orvane::testing::RefusedFiles files("DisplayConfig");
  // A plain open for reading blocks on a FIFO without a writer, and reading /dev/zero has no end,
  // so load must refuse by file type before it reads.
  for (const auto& entry : files.cases()) {
    SCOPED_TRACE(entry.kind);
    LogCapture capture;
    DisplayConfig config;
    // Starts as true so that the check below passes only if load really returned false.
    bool loaded = true;
    // Capturing locals by reference works although the call runs on another thread: runBounded
    // returns only after the step has finished, and otherwise ends the process.
    orvane::testing::RefusedFiles::runBounded(entry.kind, [&] { loaded = config.load(entry.path); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(config.getNumEntries(), 0u);
    EXPECT_TRUE(capture.contains("DisplayInfo: display settings file \"" + entry.path + "\" not read: "))
        << capture.text();
  }
}

TEST(DisplayConfig, OverlongLinesAndNumbersNoDisplayHasAreSkipped) {
  LogCapture capture;
  DisplayConfig config;
  std::istringstream in(
      "display 0 offset 1e19 0 0\n"
      "display 1 tilt -3e38\n"
      "display 2 offset 0 0 0 " +
      std::string(5000, ' ') +
      "tilt 5\n"
      "display 3 offset 9999 -9999 0.5\n");
  config.read(in, "huge.cfg");
  EXPECT_EQ(config.getNumEntries(), 1u);
  DisplayInfo::Display display;
  config.apply(3, display);
  EXPECT_EQ(display.screenOffset, Vector3(9999.0f, -9999.0f, 0.5f));
  for (int line : {1, 2, 3}) EXPECT_TRUE(capture.contains("skipped line " + std::to_string(line) + " of \"huge.cfg\""));
  EXPECT_TRUE(capture.contains("longer than 4096 characters")) << capture.text();
}
