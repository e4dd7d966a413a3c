// DefaultApplicationWithoutTrackerTest - the application skeleton without a tracked head and without a record of its
// display; test thread and render thread.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Utility/tests/ApplicationTesting.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using testing::ApplicationEnvironment;
using testing::RecordingApplication;

class DefaultApplicationWithoutTrackerTest : public testing::SharedApplicationTest<> {
 protected:
  static void SetUpTestSuite() {
    testing::ApplicationSettings settings;
    settings.withHead = false;
    settings.withDisplay = false;
    startApplication("DefaultApplicationWithoutTrackerTest", settings);
  }
};

TEST_F(DefaultApplicationWithoutTrackerTest, NoHeadObjectAndALoggedDefaultDisplay) {
  EXPECT_EQ(app().getWorldManager()->getWorldObject("Head Object"), nullptr);
  EXPECT_EQ(app().getHeadTracker(), nullptr);
  EXPECT_EQ(app().getCameraComponent()->getHeadInputComponent(), nullptr);
  EXPECT_EQ(app().hooks.back(), "enableHeadTracking") << "the hook ran all the same";

  const std::string log = ApplicationEnvironment::readFile("DefaultApplication.log");
  EXPECT_NE(log.find("DefaultApplication::setupApplicationScreen() Display -1 has no size on record; offset 0, tilt 0 "
                     "and height 0.3 m are assumed.\n"),
            std::string::npos)
      << log;
  // The default display is 0.3 m high: the screen stands half of that up and in front of the origin.
  const Vector3 position = app().getScreenObject()->getTransform().getPosition();
  EXPECT_NEAR(position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(position.y, 0.15f, 1e-5f);
  EXPECT_NEAR(position.z, 0.15f, 1e-5f);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
