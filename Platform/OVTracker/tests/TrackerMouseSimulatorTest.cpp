// TrackerMouseSimulator and TrackerDisplayIntersection: recorded settings and where a target points.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerSystem.h"

using orvane::common::DisplayInfo;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Vector3;
using orvane::testing::FakeDisplayProvider;
using namespace orvane::tracker;

namespace {

// 0.5 m x 0.3 m, 1000 x 600 pixels: 2000 pixels per metre.
DisplayInfo::Display makeDisplay(int number, Vector3 offset = Vector3::ZERO, float tilt = 0.0f) {
  DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(number, 0, 0, 1000, 600);
  display.widthInMetres = 0.5f;
  display.heightInMetres = 0.3f;
  // With the default offset and tilt the screen's centre lies at the tracker origin and its plane
  // is z = 0.
  display.screenOffset = offset;
  display.tilt = tilt;
  return display;
}

// The rotation goes in first and setTrans then fills in the translation, so the position is taken
// as given and not turned by the orientation.
Matrix4 pose(Vector3 position, Quaternion orientation = Quaternion::IDENTITY) {
  Matrix4 matrix(orientation);
  matrix.setTrans(position);
  return matrix;
}

// Converts to radians for the quaternion: 90 degrees becomes about 1.5708.
Quaternion about(const Vector3& axis, float degrees) {
  return Quaternion::FromAngleAxis(Radian(degrees * 3.14159265f / 180.0f), axis);
}

// No settings file of the user's may change the displays of a test.
class DisplaySettings : public ::testing::Test {
 protected:
  // The last argument makes setenv replace a value that is already in the environment.
  void SetUp() override { setenv("ORVANE_DISPLAY_CONFIG", "/nonexistent/displays.cfg", 1); }
  void TearDown() override { unsetenv("ORVANE_DISPLAY_CONFIG"); }
};

}  // namespace

TEST(TrackerMouseSimulator, RecordsWhatTheShowcaseSets) {
  // The test owns the reference it gets from new and gives it back with removeReference at the
  // end.
  auto* simulator = new TrackerMouseSimulator;
  EXPECT_FALSE(simulator->isEnabled());
  EXPECT_EQ(simulator->getMovementMode(), 0);
  // -1 is the answer for a button without a mapping; button 3 still gives it after buttons 0 to 2
  // are mapped.
  EXPECT_EQ(simulator->getButtonMapping(0), -1);
  EXPECT_EQ(simulator->getPoseLagTime(0, 0), 0.0f);

  simulator->setMovementMode(1);
  for (int button = 0; button < 3; ++button) simulator->setButtonMapping(button, button);
  // Button -1 sets the time for all buttons of index 0, so asking for button 2 there gives 0.2.
  // Index 1 gets a time for button 2 alone, so its button 0 stays at 0.
  simulator->setPoseLagTime(0, -1, 0.2f);
  simulator->setPoseLagTime(1, 2, 0.05f);
  simulator->setDisplayIntersectable(1, true);
  simulator->setEnabled(true);

  EXPECT_TRUE(simulator->isEnabled());
  EXPECT_EQ(simulator->getMovementMode(), 1);
  for (int button = 0; button < 3; ++button) EXPECT_EQ(simulator->getButtonMapping(button), button);
  EXPECT_EQ(simulator->getButtonMapping(3), -1);
  EXPECT_FLOAT_EQ(simulator->getPoseLagTime(0, -1), 0.2f);
  EXPECT_FLOAT_EQ(simulator->getPoseLagTime(0, 2), 0.2f) << "the all-buttons time stands for each button";
  EXPECT_FLOAT_EQ(simulator->getPoseLagTime(1, 2), 0.05f);
  EXPECT_EQ(simulator->getPoseLagTime(1, 0), 0.0f);
  EXPECT_TRUE(simulator->isDisplayIntersectable(1));
  EXPECT_FALSE(simulator->isDisplayIntersectable(2));
  simulator->setDisplayIntersectable(1, false);
  EXPECT_FALSE(simulator->isDisplayIntersectable(1));
  simulator->setEnabled(false);
  EXPECT_FALSE(simulator->isEnabled());
  simulator->removeReference();
}

TEST(TrackerDisplayIntersection, InfoIsSixFourByteFieldsDisplayFirstDistanceLast) {
  using Info = TrackerDisplayIntersection::IntersectionInfo;
  // The distance starts at byte 20 and takes 4 bytes, which makes 24: nothing follows it, not even
  // padding.
  EXPECT_EQ(sizeof(Info), 24u);
  EXPECT_EQ(offsetof(Info, display), 0u);
  EXPECT_EQ(offsetof(Info, distance), 20u);
  // A fresh record already reads as a miss, because a negative display number means that nothing
  // was hit.
  EXPECT_LT(Info().display, 0);
}

TEST(TrackerDisplayIntersection, IntersectsTheRayAlongMinusZWithTheScreenRectangle) {
  const float diagonal = std::sqrt(2.0f);
  struct Case {
    const char* what;
    Matrix4 pose;
    DisplayInfo::Display display;
    int hit;  // display number, -1 for a miss
    float distance, pixelX, pixelY;
  };
  // The ray starts at the pose's position and runs along its own -Z axis. Pixels count from the
  // top left corner, so x = 500 + 2000 * metres and y = 300 - 2000 * metres: (0.1, -0.05) lands on
  // (700, 400). The slanted ray drops 0.1 while it advances 0.1 and so meets the centre after 0.1
  // * sqrt(2). At x = 0.3 the ray passes the screen, whose half width is 0.25.
  const Case cases[] = {
      {"1.5 cm before the centre", pose({0.0f, 0.0f, 0.015f}), makeDisplay(1), 1, 0.015f, 500.0f, 300.0f},
      {"off centre", pose({0.1f, -0.05f, 0.03f}), makeDisplay(3), 3, 0.03f, 700.0f, 400.0f},
      {"slanting down by 45 degrees", pose({0.0f, 0.1f, 0.1f}, about(Vector3::UNIT_X, -45.0f)), makeDisplay(1), 1,
       0.1f * diagonal, 500.0f, 300.0f},
      {"beside the screen", pose({0.3f, 0.0f, 0.05f}), makeDisplay(1), -1, 0, 0, 0},
      {"pointing away", pose({0.0f, 0.0f, 0.05f}, about(Vector3::UNIT_Y, 180.0f)), makeDisplay(1), -1, 0, 0, 0},
      {"parallel to the screen", pose({0.0f, 0.0f, 0.05f}, about(Vector3::UNIT_Y, 90.0f)), makeDisplay(1), -1, 0, 0, 0},
      {"behind the screen", pose({0.0f, 0.0f, -0.05f}), makeDisplay(1), -1, 0, 0, 0},
      // The display's camera space: the tracker origin lies 4 cm in front of the screen.
      {"tracker origin off the screen", pose({0.0f, 0.0f, 0.01f}), makeDisplay(1, {0.0f, 0.0f, 0.04f}), 1, 0.05f,
       500.0f, 300.0f},
      // Leaning back by 90 degrees: the screen is the tracker's y = 0 plane, so a stylus above it pointing
      // down hits it.
      {"display lying flat", pose({0.0f, 0.02f, 0.0f}, about(Vector3::UNIT_X, -90.0f)), makeDisplay(1, {}, 90.0f), 1,
       0.02f, 500.0f, 300.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto info = TrackerDisplayIntersection::intersect(c.pose, c.display);
    EXPECT_EQ(info.display, c.hit);
    // For a miss only the display number is checked; distance and pixels have no expected values.
    if (c.hit < 0) continue;
    EXPECT_NEAR(info.distance, c.distance, 1e-5f);
    EXPECT_NEAR(info.pixelX, c.pixelX, 1e-2f);
    EXPECT_NEAR(info.pixelY, c.pixelY, 1e-2f);
  }
}

TEST_F(DisplaySettings, CurrentIntersectionFollowsTheTargetOnIntersectableDisplaysOnly) {
  // An offset of -0.02 puts the plane of display 2 at z = 0.02, in front of display 1 at z = 0. A
  // stylus at z = 0.03 is thus 0.01 from display 2 and 0.03 from display 1.
  FakeDisplayProvider displays({makeDisplay(1), makeDisplay(2, {0.0f, 0.0f, -0.02f})});
  TrackerConfiguration configuration;
  auto source = std::make_shared<ManualTrackerSource>();
  configuration.source = source;
  auto* system = new TrackerSystem(configuration);
  TrackerMouseSimulator* simulator = system->getTrackerMouseSimulator();
  TrackerTarget* stylus = system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS);

  EXPECT_LT(simulator->getCurrentIntersectionInfo().display, 0) << "no target";
  simulator->setTrackerTarget(stylus);
  source->setPose(TrackerTarget::TYPE_STYLUS, pose({0.0f, 0.0f, 0.03f}));
  // The simulator follows the target, not the source, so a new pose counts only once it has been
  // captured.
  system->captureTargets();
  EXPECT_LT(simulator->getCurrentIntersectionInfo().display, 0) << "no intersectable display";
  EXPECT_EQ(displays.getNumEnumerations(), 0) << "displays are read only when needed";

  simulator->setDisplayIntersectable(2, true);
  auto info = simulator->getCurrentIntersectionInfo();
  EXPECT_EQ(info.display, 2);
  EXPECT_NEAR(info.distance, 0.01f, 1e-6f);
  simulator->setDisplayIntersectable(1, true);
  info = simulator->getCurrentIntersectionInfo();
  EXPECT_EQ(info.display, 2) << "the nearer of two hits";

  // At z = 0.015 the stylus has passed the plane of display 2 and stands 0.015 before display 1,
  // the only display still enabled.
  source->setPose(TrackerTarget::TYPE_STYLUS, pose({0.0f, 0.0f, 0.015f}));
  system->captureTargets();
  simulator->setDisplayIntersectable(2, false);
  info = simulator->getCurrentIntersectionInfo();
  EXPECT_EQ(info.display, 1);
  EXPECT_NEAR(info.distance, 0.015f, 1e-6f);
  // Three queries have needed the displays by now, yet they were enumerated once: the list is kept
  // between queries.
  EXPECT_EQ(displays.getNumEnumerations(), 1);
  // Only the system is released here; simulator and stylus were borrowed from it and must not be
  // used afterwards.
  system->removeReference();
}
