// DisplayInfo: records from the current provider with the settings file on top, and the tracker-to-camera transform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVCommon/testing/ScopedEnvironment.h"

using orvane::common::DisplayInfo;
using orvane::common::Matrix4;
using orvane::common::Vector3;
using orvane::testing::FakeDisplayProvider;
using orvane::testing::LogCapture;
using orvane::testing::ScopedEnvironment;

namespace {

// Checks how DisplayInfo builds its records and how a tilt and offset turn tracker points into
// camera points. A FakeDisplayProvider makes itself current when built, so it has to exist before
// the DisplayInfo, whose constructor enumerates the provider and then lays the settings file over
// the records by index. Tests that want the provider's records unchanged pass this path, which
// names no file. The transform tests need no provider, as they hand a display record straight to a
// static function.
const char* const NO_CONFIG = "/nonexistent/orvane/displays.cfg";

// The first record has stereo, offset and tilt already set, so a test can tell values kept from
// the provider from defaults. The second leaves these and the physical size at their defaults and
// has a negative top.
std::vector<DisplayInfo::Display> twoDisplays() {
  DisplayInfo::Display first = FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
  first.name = "DP-1";
  first.widthInMetres = 0.52f;
  first.heightInMetres = 0.29f;
  first.refreshRate = 120;
  first.stereoDisplay = true;
  first.screenOffset = Vector3(0.0f, 0.1f, 0.0f);
  first.tilt = 30.0f;
  DisplayInfo::Display second = FakeDisplayProvider::makeDisplay(2, 1920, -200, 1280, 1024);
  second.name = "HDMI-1";
  second.refreshRate = 60;
  return {first, second};
}

// Floats are compared exactly because records are expected to be passed on, not recalculated. A
// field added to the record stays unchecked until it is listed here.
void expectSameRecord(const DisplayInfo::Display& actual, const DisplayInfo::Display& expected) {
  EXPECT_EQ(actual.stereoDisplay, expected.stereoDisplay);
  EXPECT_EQ(actual.displayNumber, expected.displayNumber);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
  EXPECT_EQ(actual.widthInMetres, expected.widthInMetres);
  EXPECT_EQ(actual.heightInMetres, expected.heightInMetres);
  EXPECT_EQ(actual.refreshRate, expected.refreshRate);
  EXPECT_EQ(actual.screenOffset, expected.screenOffset);
  EXPECT_EQ(actual.tilt, expected.tilt);
}

// Process id and counter keep the names apart between and within test runs. The caller removes the
// file.
std::string writeConfig(const std::string& text) {
  static int counter = 0;
  const std::string fileName =
      "/tmp/orvane-displayinfo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".cfg";
  std::ofstream(fileName) << text;
  return fileName;
}

// The tolerance absorbs rounding from the sine and cosine of the tilt.
void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

TEST(DisplayInfo, GivesTheProvidersRecordsInOrder) {
  const std::vector<DisplayInfo::Display> records = twoDisplays();
  FakeDisplayProvider provider(records);
  DisplayInfo info(NO_CONFIG);
  ASSERT_EQ(info.getNumDisplays(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(info.getDisplay(i), nullptr);
    expectSameRecord(*info.getDisplay(i), records[i]);
  }
  // Both ends are probed: with two records, -1 and 2 are the nearest indices outside the range and
  // must give null.
  EXPECT_EQ(info.getDisplay(-1), nullptr);
  EXPECT_EQ(info.getDisplay(2), nullptr);
  // One enumeration in total means that the getters read stored records and do not ask the
  // provider again.
  EXPECT_EQ(provider.getNumEnumerations(), 1);
}

TEST(DisplayInfo, RecordsAreASnapshotOfConstructionTime) {
  FakeDisplayProvider provider(twoDisplays());
  DisplayInfo info(NO_CONFIG);
  const DisplayInfo::Display* first = info.getDisplay(0);
  provider.setDisplays({});
  EXPECT_EQ(info.getNumDisplays(), 2);
  // The same address, not just equal content: a pointer from getDisplay stays valid while its
  // DisplayInfo lives, whatever the provider does.
  EXPECT_EQ(info.getDisplay(0), first);
  EXPECT_EQ(DisplayInfo(NO_CONFIG).getNumDisplays(), 0);
  EXPECT_EQ(DisplayInfo(NO_CONFIG).getDisplay(0), nullptr);
}

TEST(DisplayInfo, SettingsFileAppliesByIndexOverTheProvidersRecords) {
  const std::vector<DisplayInfo::Display> records = twoDisplays();
  FakeDisplayProvider provider(records);
  // The file's index counts from 0 while displayNumber counts from 1, so "display 1" changes the
  // record numbered 2. Index 5 has no record and must be ignored without adding one.
  const std::string fileName = writeConfig("display 1 offset 0.2 0 -0.1 tilt 15 stereo 1\ndisplay 5 tilt 9\n");
  DisplayInfo info(fileName);
  // Removing the file straight after construction proves that the settings were read in the
  // constructor and not on first use.
  std::remove(fileName.c_str());
  ASSERT_EQ(info.getNumDisplays(), 2);
  expectSameRecord(*info.getDisplay(0), records[0]);
  DisplayInfo::Display expected = records[1];
  expected.screenOffset = Vector3(0.2f, 0.0f, -0.1f);
  expected.tilt = 15.0f;
  expected.stereoDisplay = true;
  expectSameRecord(*info.getDisplay(1), expected);
}

TEST(DisplayInfo, DefaultConstructorReadsTheFileNamedByTheEnvironment) {
  FakeDisplayProvider provider(twoDisplays());
  const std::string fileName = writeConfig("display 0 tilt 45 stereo 0\n");
  // Must be set before the default constructor runs, as that is where the file name is looked up.
  // The record starts with tilt 30 and stereo on, so "stereo 0" has to clear a flag and not merely
  // leave it.
  ScopedEnvironment file("ORVANE_DISPLAY_CONFIG", fileName.c_str());
  DisplayInfo info;
  std::remove(fileName.c_str());
  EXPECT_EQ(info.getDisplay(0)->tilt, 45.0f);
  EXPECT_FALSE(info.getDisplay(0)->stereoDisplay);
}

TEST(DisplayInfo, FakeProvidersNestAndRestoreThePreviousOne) {
  FakeDisplayProvider outer(twoDisplays());
  {
    FakeDisplayProvider inner({FakeDisplayProvider::makeDisplay(7, 0, 0, 800, 600)});
    DisplayInfo info(NO_CONFIG);
    ASSERT_EQ(info.getNumDisplays(), 1);
    EXPECT_EQ(info.getDisplay(0)->displayNumber, 7);
  }
  EXPECT_EQ(DisplayInfo(NO_CONFIG).getNumDisplays(), 2);
  // The single enumeration comes from the line above; while the inner provider was current, the
  // outer one must not have been asked.
  EXPECT_EQ(outer.getNumEnumerations(), 1);
}

// Without the provider lock a DisplayInfo could enumerate with a provider that is being destroyed;
// the sanitizer build reports that use after free.
TEST(DisplayInfo, ConstructionOnManyThreadsWhileProvidersComeAndGo) {
  // Stays current whenever no temporary provider is installed. A reader may therefore see two
  // records ending in number 2, or one record numbered 9; anything else, such as an empty or mixed
  // list, counts as bad.
  FakeDisplayProvider base(twoDisplays());
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        DisplayInfo info(NO_CONFIG);
        const int n = info.getNumDisplays();
        if (n == 2 && info.getDisplay(1)->displayNumber == 2) continue;
        if (n == 1 && info.getDisplay(0)->displayNumber == 9) continue;
        ++bad;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // Lives for one pass only: it is installed, then destroyed at once with the base put back,
    // which gives the readers 2000 changes to collide with.
    FakeDisplayProvider temporary({FakeDisplayProvider::makeDisplay(9, 0, 0, 640, 480)});
  }
  stop = true;
  // The readers hold references to stop and bad, so they must be joined before these locals go out
  // of scope.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(DisplayInfo, TrackerToCameraSpaceMapsTrackerPointsByTiltThenOffset) {
  // The cosines are worked out here independently of the code under test; c45 serves as both sine
  // and cosine of 45 degrees.
  const float c30 = std::cos(30.0f * 3.14159265f / 180.0f);
  const float c45 = std::sqrt(0.5f);
  const struct {
    float tilt;
    Vector3 offset;
    Vector3 trackerPoint;
    Vector3 cameraPoint;
  } cases[] = {
      {0.0f, Vector3(), Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.3f)},
      {0.0f, Vector3(0.3f, -0.1f, 0.2f), Vector3(), Vector3(0.3f, -0.1f, 0.2f)},
      {90.0f, Vector3(), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)},
      {90.0f, Vector3(), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, -1.0f, 0.0f)},
      {90.0f, Vector3(), Vector3(0.5f, 0.0f, 0.0f), Vector3(0.5f, 0.0f, 0.0f)},
      {30.0f, Vector3(0.0f, 0.1f, -0.2f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, c30 + 0.1f, 0.5f - 0.2f)},
      {30.0f, Vector3(), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, -0.5f, c30)},
      {-45.0f, Vector3(0.3f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f), Vector3(1.3f, c45, -c45)},
      {360.0f, Vector3(0.0f, 0.0f, 0.5f), Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.8f)},
  };
  // A tilt t turns about x: y becomes y cos t - z sin t, and z becomes y sin t + z cos t. For tilt
  // 30, point (0, 1, 0) turns to (0, 0.866, 0.5) and the offset then gives (0, 0.966, 0.3). Adding
  // the offset first would give about (0, 1.053, 0.377), so this row fixes the order.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << " point " << c.trackerPoint.x << " " << c.trackerPoint.y
                                    << " " << c.trackerPoint.z);
    DisplayInfo::Display display;
    display.tilt = c.tilt;
    display.screenOffset = c.offset;
    const Matrix4 transform = DisplayInfo::getTrackerToCameraSpaceTransform(&display);
    expectNear(transform * c.trackerPoint, c.cameraPoint);
    // The tracker's origin is not moved by the tilt, so the translation must equal the offset for
    // every angle.
    expectNear(transform.getTrans(), c.offset);
    EXPECT_NEAR(transform.determinant(), 1.0f, 1e-5f);  // a rigid motion: lengths are kept
    EXPECT_TRUE(transform.isAffine());
  }
}

TEST(DisplayInfo, TrackerToCameraSpaceComposesWithAPoseAndIsIdentityWithoutADisplay) {
  EXPECT_EQ(DisplayInfo::getTrackerToCameraSpaceTransform(nullptr), Matrix4::IDENTITY);
  DisplayInfo::Display display;
  // A default record has zero tilt and offset, and the result must compare equal to the identity,
  // without a tolerance.
  EXPECT_EQ(DisplayInfo::getTrackerToCameraSpaceTransform(&display), Matrix4::IDENTITY);

  // A pose 0.2 m above a display lying flat: its height becomes distance out of the screen, and its
  // forward direction (away from the viewer) the screen's up.
  display.tilt = 90.0f;
  display.screenOffset = Vector3(0.0f, 0.0f, -0.05f);
  Matrix4 pose = Matrix4::IDENTITY;
  pose.setTrans(Vector3(0.0f, 0.2f, 0.0f));
  const Matrix4 inCamera = DisplayInfo::getTrackerToCameraSpaceTransform(&display) * pose;
  // The height 0.2 turns into z, and the offset of -0.05 leaves 0.15.
  expectNear(inCamera.getTrans(), Vector3(0.0f, 0.0f, 0.15f));
  // The pose takes this point to (0, 0.2, -1); the quarter turn makes that (0, 1, 0.2), and the
  // offset gives (0, 1, 0.15).
  expectNear(inCamera * Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.15f));
}
