// ScriptTrackerSource: a pose script drives the tracker frame by frame; bad lines and files are reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "OVCommon/testing/LogCapture.h"
#include "OVCommon/testing/RefusedFiles.h"
#include "OVTracker/ScriptTrackerSource.h"
#include "OVTracker/TrackerSystem.h"

using orvane::common::Matrix4;
using orvane::common::Vector3;
using orvane::testing::LogCapture;
using namespace orvane::tracker;

namespace {

// Plays pose scripts and checks the frames they give, as well as the log messages for input that
// is refused. Scripts come from a string stream or a file. Some tests read frames straight from
// ScriptTrackerSource, while others put it into a TrackerSystem through ScriptedTracker and look
// at the targets after each captureTargets. Captures advance the script, so their order and number
// decide which frame a check sees.
constexpr const char* kScript = R"(# desk session
frame
head   1 0 0 0   0 1 0 0.05   0 0 1 0.6
stylus 0 0 1 0.1   0 1 0 0   -1 0 0 0.2   0 0 0 1   5

frame
stylus 1 0 0 0.1   0 1 0 0   0 0 1 0.15   2
frame
  # nothing moves in this frame
frame
head   1 0 0 0   0 1 0 0.05   0 0 1 0.55   0
)";

Matrix4 at(float x, float y, float z) {
  Matrix4 matrix;
  matrix.setTrans(Vector3(x, y, z));
  return matrix;
}

// Holds the one reference to a system driven by the given source. The target and capability
// pointers are borrowed from that system and end with it.
struct ScriptedTracker {
  explicit ScriptedTracker(std::shared_ptr<TrackerSource> script) {
    TrackerConfiguration configuration;
    configuration.source = std::move(script);
    system = new TrackerSystem(configuration);
    head = system->getDefaultTrackerTarget(TrackerTarget::TYPE_HEAD);
    stylus = system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS);
    buttons = stylus->getCapability(ITrackerCapability::TYPE_BUTTONS);
  }
  ~ScriptedTracker() { system->removeReference(); }
  std::uint32_t buttonStates() const {
    std::uint32_t states = 0;
    // Rebuilds the mask from the single button queries: buttons 0 and 2 pressed give 1 | 4 =
    // 0b101.
    for (int i = 0; i < buttons->getNumButtons(); ++i) states |= buttons->isButtonPressed(i) ? 1u << i : 0u;
    return states;
  }

  TrackerSystem* system;
  TrackerTarget* head;
  TrackerTarget* stylus;
  ITrackerCapability* buttons;
};

}  // namespace

TEST(ScriptTrackerSource, PlaysOneFramePerCaptureAndHoldsTheLast) {
  std::istringstream in(kScript);
  auto script = std::make_shared<ScriptTrackerSource>(in, "desk.poses");
  ASSERT_EQ(script->getNumFrames(), 4);
  ScriptedTracker tracker(script);
  // The first stylus line of kScript. It has 17 values: the 16 of this matrix, row by row, then
  // the mask 5, which is 0b101. The shorter lines with 13 values leave out the last matrix row and
  // end in the mask.
  const Matrix4 turned(0.0f, 0.0f, 1.0f, 0.1f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 1.0f);
  struct Expected {
    Matrix4 head;
    Matrix4 stylus;
    std::uint32_t buttons;
  };
  // Five captures for four frames: the last row asks for one more than the script has and expects
  // the fourth again. In the fourth, the mask 0 belongs to the head line, so the stylus keeps
  // 0b010.
  const Expected frames[] = {
      {at(0.0f, 0.05f, 0.6f), turned, 0b101},
      {at(0.0f, 0.05f, 0.6f), at(0.1f, 0.0f, 0.15f), 0b010},  // the head keeps its pose
      {at(0.0f, 0.05f, 0.6f), at(0.1f, 0.0f, 0.15f), 0b010},  // an empty frame
      {at(0.0f, 0.05f, 0.55f), at(0.1f, 0.0f, 0.15f), 0b010},
      {at(0.0f, 0.05f, 0.55f), at(0.1f, 0.0f, 0.15f), 0b010},  // after the end
  };
  int number = 0;
  for (const Expected& frame : frames) {
    SCOPED_TRACE(::testing::Message() << "capture " << number++);
    tracker.system->captureTargets();
    Matrix4 pose;
    EXPECT_TRUE(tracker.head->getPose(pose));
    EXPECT_EQ(pose, frame.head);
    EXPECT_TRUE(tracker.stylus->getPose(pose));
    EXPECT_EQ(pose, frame.stylus);
    EXPECT_EQ(tracker.buttonStates(), frame.buttons);
  }
}

TEST(ScriptTrackerSource, TargetIsUntrackedUntilFirstNamed) {
  std::istringstream in("frame\nhead 1 0 0 0 0 1 0 0 0 0 1 0.6\nframe\nstylus 1 0 0 0 0 1 0 0 0 0 1 0.2 1\n");
  ScriptedTracker tracker(std::make_shared<ScriptTrackerSource>(in, "late.poses"));
  tracker.system->captureTargets();
  Matrix4 pose;
  // The first frame names only the head. getPose still writes the pose when it returns false, so
  // the identity below is the target's initial value and not just that of the local variable.
  EXPECT_FALSE(tracker.stylus->getPose(pose));
  EXPECT_EQ(pose, Matrix4::IDENTITY);
  tracker.system->captureTargets();
  EXPECT_TRUE(tracker.stylus->getPose(pose));
  EXPECT_EQ(pose, at(0.0f, 0.0f, 0.2f));
  EXPECT_EQ(tracker.buttonStates(), 1u);
}

TEST(ScriptTrackerSource, MalformedLinesAreSkippedWithAWarningNamingTheLine) {
  LogCapture log;
  std::istringstream in(
      "stylus 1 0 0 0 0 1 0 0 0 0 1 0\n"                // line 1: before the first frame
      "frame\n"                                         // line 2
      "wand 1 0 0 0 0 1 0 0 0 0 1 0\n"                  // line 3: unknown target
      "stylus 1 0 0 0 0 1 0 0 0 0 1\n"                  // line 4: 11 numbers
      "stylus 1 0 0 0 0 1 0 0 0 0 1 0.2x\n"             // line 5: not a number
      "stylus 1 0 0 0 0 1 0 0 0 0 1 0.3 -1\n"           // line 6: not a mask
      "stylus 1 0 0 0 0 1 0 0 0 0 1 0.4 0 0 0 1 7 9\n"  // line 7: 18 values
      "stylus 1 0 0 0 0 1 0 0 0 0 1 0.5 3\n");          // line 8: fine
  ScriptTrackerSource script(in, "bad.poses");
  ASSERT_EQ(script.getNumFrames(), 1);
  const TrackerTargetState stylus = script.readFrame().targets[TrackerTarget::TYPE_STYLUS];
  EXPECT_TRUE(stylus.tracked);
  EXPECT_EQ(stylus.localPose, at(0.0f, 0.0f, 0.5f));
  EXPECT_EQ(stylus.buttons, 3u);
  for (int line : {1, 3, 4, 5, 6, 7}) {
    EXPECT_TRUE(log.contains("Pose script bad.poses line " + std::to_string(line) + ":")) << "line " << line;
  }
  // Searched without the colon, so that any mention of the good line fails the test.
  EXPECT_FALSE(log.contains("line 8")) << log.text();
  EXPECT_TRUE(log.contains("unknown target \"wand\"")) << log.text();
}

TEST(ScriptTrackerSource, UnreadableFileIsAnErrorAndGivesNoPoses) {
  LogCapture log;
  const std::string missing = ::testing::TempDir() + "no-such-script.poses";
  auto script = std::make_shared<ScriptTrackerSource>(missing);
  EXPECT_EQ(script->getNumFrames(), 0);
  EXPECT_TRUE(log.contains("Pose script " + missing + " cannot be read: ")) << log.text();
  // A source without frames can still be captured; it leaves the targets untracked at their
  // initial pose.
  ScriptedTracker tracker(script);
  tracker.system->captureTargets();
  Matrix4 pose;
  EXPECT_FALSE(tracker.head->getPose(pose));
  EXPECT_EQ(pose, Matrix4::IDENTITY);
}

TEST(ScriptTrackerSource, ReadsAScriptFile) {
  // The process id keeps test runs that share the temporary directory from using the same file.
  const std::string fileName = ::testing::TempDir() + "orvane-" + std::to_string(::getpid()) + ".poses";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next line reads it.
  std::ofstream(fileName) << kScript;
  ScriptTrackerSource script(fileName);
  EXPECT_EQ(script.getNumFrames(), 4);
  std::remove(fileName.c_str());
}

TEST(ScriptTrackerSource, ValuesNoTrackerReportsAndOverlongLinesAreSkipped) {
  LogCapture log;
  std::istringstream in(
      "frame\n"
      "head 1 0 0 nan 0 1 0 0 0 0 1 0.6\n"   // line 2
      "head 1 0 0 0 0 1 0 inf 0 0 1 0.6\n"   // line 3
      "head 1 0 0 1e19 0 1 0 0 0 0 1 0.6\n"  // line 4
      "head 1 0 0 0 0 1 0 0 0 0 1 -INF\n"    // line 5
      "head 1 0 0 0 0 1 0 0 0 0 1 0.6" +
      std::string(5000, ' ') +                   // line 6
      "\nstylus 1 0 0 0 0 1 0 0 0 0 1 0.25\n");  // line 7: fine
  ScriptTrackerSource script(in, "nan.poses");
  ASSERT_EQ(script.getNumFrames(), 1);
  const TrackerSource::Frame frame = script.readFrame();
  EXPECT_FALSE(frame.targets[TrackerTarget::TYPE_HEAD].tracked) << "no head line was taken";
  EXPECT_EQ(frame.targets[TrackerTarget::TYPE_STYLUS].localPose, at(0.0f, 0.0f, 0.25f));
  for (int line : {2, 3, 4, 5, 6})
    EXPECT_TRUE(log.contains("Pose script nan.poses line " + std::to_string(line) + ":")) << line << log.text();
  EXPECT_TRUE(log.contains("longer than 4096 characters")) << log.text();
}

TEST(ScriptTrackerSource, OnlyARegularFileIsReadAndItsRefusalIsLogged) {
  orvane::testing::RefusedFiles files("ScriptTrackerSource");
  for (const auto& entry : files.cases()) {
    SCOPED_TRACE(entry.kind);
    // A new capture in each round, so that a message from an earlier kind of file cannot satisfy
    // the check.
    LogCapture log;
    // Starts at -1 so that the 0 expected below can only come from a source that was really
    // constructed.
    int frames = -1;
    orvane::testing::RefusedFiles::runBounded(entry.kind,
                                              [&] { frames = ScriptTrackerSource(entry.path).getNumFrames(); });
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(log.contains("Pose script " + entry.path + " cannot be read: ")) << log.text();
  }
}
