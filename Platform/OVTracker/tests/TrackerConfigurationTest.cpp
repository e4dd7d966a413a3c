// TrackerConfiguration: the source chosen by the environment and the process default that TrackerSystem() uses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "OVCommon/testing/LogCapture.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/MouseTrackerSource.h"
#include "OVTracker/ScriptTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"
#include "OVTracker/TrackerSystem.h"

using orvane::common::Matrix4;
using orvane::common::Vector3;
using orvane::testing::LogCapture;
using namespace orvane::tracker;

namespace {

// Checks how two environment variables pick the tracker source, and how a configuration stored as
// the process default reaches systems built without one. Environment and default are both shared
// by the whole process, so the fixture wipes them after each test; otherwise one test's settings
// would leak into the next. The source tests tell the kind by dynamic_cast, while the default test
// drives a manual source through a system.
class TrackerEnvironment : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("ORVANE_TRACKER_SCRIPT");
    unsetenv("ORVANE_TRACKER_SOURCE");
    TrackerConfiguration::clearDefault();
  }
  static void set(const char* name, const char* value) {
    // Null removes the variable, while an empty string sets it to empty; the table below needs
    // both states.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
};

}  // namespace

TEST_F(TrackerEnvironment, ChoosesTheSource) {
  struct Case {
    const char* script;
    const char* source;
    const char* expected;
  };
  // A non-empty script wins over the source name, so "/x.poses" with "mouse" gives the script
  // source. An empty script counts as unset, so "" with "mouse" gives the mouse source.
  const Case cases[] = {
      {nullptr, nullptr, "manual"}, {nullptr, "", "manual"},         {nullptr, "manual", "manual"},
      {nullptr, "mouse", "mouse"},  {"/x.poses", nullptr, "script"}, {"/x.poses", "mouse", "script"},
      {"", "mouse", "mouse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.script ? c.script : "-") << " " << (c.source ? c.source : "-"));
    set("ORVANE_TRACKER_SCRIPT", c.script);
    set("ORVANE_TRACKER_SOURCE", c.source);
    const std::shared_ptr<TrackerSource> source = TrackerConfiguration::createSourceFromEnvironment();
    // A null source fails each cast and ends as "?", which matches no expected value.
    const char* kind = dynamic_cast<ScriptTrackerSource*>(source.get())   ? "script"
                       : dynamic_cast<MouseTrackerSource*>(source.get())  ? "mouse"
                       : dynamic_cast<ManualTrackerSource*>(source.get()) ? "manual"
                                                                          : "?";
    EXPECT_STREQ(kind, c.expected);
  }
}

TEST_F(TrackerEnvironment, UnknownSourceIsAWarningAndManual) {
  LogCapture log;
  set("ORVANE_TRACKER_SOURCE", "joystick");
  const std::shared_ptr<TrackerSource> source = TrackerConfiguration::createSourceFromEnvironment();
  EXPECT_NE(dynamic_cast<ManualTrackerSource*>(source.get()), nullptr);
  EXPECT_TRUE(log.contains("Unknown tracker source joystick")) << log.text();
}

TEST_F(TrackerEnvironment, TrackerSystemsBuiltWithoutConfigurationUseTheDefault) {
  auto source = std::make_shared<ManualTrackerSource>();
  TrackerConfiguration configuration;
  configuration.source = source;
  // Leaving out the stylus marks this default: the built-in one has a stylus, as the second half
  // of the test shows.
  configuration.hasStylus = false;
  TrackerConfiguration::setDefault(configuration);

  auto* system = new TrackerSystem;
  EXPECT_EQ(system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS), nullptr);
  Matrix4 head;
  head.setTrans(Vector3(0.0f, 0.1f, 0.7f));
  source->setPose(TrackerTarget::TYPE_HEAD, head);
  system->captureTargets();
  Matrix4 pose;
  system->getDefaultTrackerTarget(TrackerTarget::TYPE_HEAD)->getPose(pose);
  EXPECT_EQ(pose, head);
  system->removeReference();

  TrackerConfiguration::clearDefault();
  system = new TrackerSystem;
  EXPECT_NE(system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS), nullptr);
  system->removeReference();
  // Drops the configuration's own share, so a count of 1 means that both the system and the
  // cleared default have released theirs.
  configuration.source.reset();
  EXPECT_EQ(source.use_count(), 1) << "the systems let go of the source";
}
