// TrackerSystem: its device and targets, capture of set poses and buttons, parts left out, references.
#include <gtest/gtest.h>

#include <memory>

#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerSystem.h"

using orvane::common::Matrix4;
using orvane::common::Vector3;
using namespace orvane::tracker;

namespace {

// Feeds a TrackerSystem by hand through a manual source and checks what its targets, buttons,
// device and mouse simulator report. Tests that supply data set it on the source, call
// captureTargets and only then read the targets, which show the state of the last capture.
// ManualTracker builds the system and gives up its reference when it goes out of scope, so target
// pointers are borrowed unless a test adds a reference of its own. The last two tests follow those
// references.
Matrix4 translation(float x, float y, float z) {
  Matrix4 matrix;
  matrix.setTrans(Vector3(x, y, z));
  return matrix;
}

// A rigid pose: a quarter turn about Y, then a translation.
Matrix4 turnedPose(float x, float y, float z) {
  // Rows are written out with the translation in the last column. The turn takes (x, y, z) to (z,
  // y, -x), so (0.1, 0.2, 0.3) becomes (0.3, 0.2, -0.1). Its entries are exactly 0, 1 and -1,
  // which adds no rounding from sines and cosines to the comparisons.
  return Matrix4(0.0f, 0.0f, 1.0f, x,   //
                 0.0f, 1.0f, 0.0f, y,   //
                 -1.0f, 0.0f, 0.0f, z,  //
                 0.0f, 0.0f, 0.0f, 1.0f);
}

// Pairs a system with the manual source that feeds it. Pointers from stylus() and head() hold no
// reference, and either is null when the configuration leaves that target out.
struct ManualTracker {
  explicit ManualTracker(TrackerConfiguration configuration = TrackerConfiguration()) {
    // Replaces any source in the caller's configuration. The member already exists here, since its
    // initializer runs before the constructor body.
    configuration.source = source;
    system = new TrackerSystem(configuration);
  }
  ~ManualTracker() { system->removeReference(); }
  TrackerTarget* stylus() const { return system->getDefaultTrackerTarget(TrackerTarget::TYPE_STYLUS); }
  TrackerTarget* head() const { return system->getDefaultTrackerTarget(TrackerTarget::TYPE_HEAD); }

  std::shared_ptr<ManualTrackerSource> source = std::make_shared<ManualTrackerSource>();
  TrackerSystem* system;
};

Matrix4 poseOf(const TrackerTarget* target) {
  // Starting from zero makes a getPose that writes nothing visible, as no pose in these tests is
  // the zero matrix. The returned tracked flag is ignored here.
  Matrix4 pose = Matrix4::ZERO;
  target->getPose(pose);
  return pose;
}

}  // namespace

TEST(TrackerSystem, HasOneDeviceWithHeadAndStylusAndAMouseSimulator) {
  ManualTracker tracker;
  TrackerDevice* device = tracker.system->getTrackerDevice(TrackerSystem::DEVICE_NAME);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getName(), "SimulatedTracker");
  EXPECT_EQ(tracker.system->getTrackerDevice("Other"), nullptr);
  EXPECT_EQ(tracker.system->getTrackerDevice(nullptr), nullptr);

  ASSERT_NE(tracker.head(), nullptr);
  ASSERT_NE(tracker.stylus(), nullptr);
  EXPECT_EQ(tracker.head()->getType(), TrackerTarget::TYPE_HEAD);
  EXPECT_EQ(tracker.stylus()->getType(), TrackerTarget::TYPE_STYLUS);
  EXPECT_EQ(device->getTarget("Head"), tracker.head());
  EXPECT_EQ(device->getTarget("Stylus"), tracker.stylus());
  EXPECT_EQ(device->getTarget("Wand"), nullptr);
  // The cast types the null as a C string, so this is a lookup by name with no name; like an
  // unknown name it finds nothing.
  EXPECT_EQ(device->getTarget(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(tracker.head()->getTrackerDevice(), device);
  EXPECT_EQ(tracker.stylus()->getTrackerDevice(), device);
  EXPECT_EQ(tracker.system->getDefaultTrackerTarget(TrackerTarget::TYPE_NONE), nullptr);
  EXPECT_EQ(tracker.system->getDefaultTrackerTarget(static_cast<TrackerTarget::Type>(2)), nullptr);

  ITrackerCapability* buttons = tracker.stylus()->getCapability(ITrackerCapability::TYPE_BUTTONS);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->getType(), ITrackerCapability::TYPE_BUTTONS);
  EXPECT_EQ(buttons->getNumButtons(), 3);
  EXPECT_EQ(tracker.head()->getCapability(ITrackerCapability::TYPE_BUTTONS), nullptr);
  EXPECT_EQ(tracker.stylus()->getCapability(ITrackerCapability::TYPE_NONE), nullptr);
  EXPECT_NE(tracker.system->getTrackerMouseSimulator(), nullptr);
}

TEST(TrackerSystem, SetPosesAndButtonsAppearOnlyAfterCapture) {
  ManualTracker tracker;
  ITrackerCapability* buttons = tracker.stylus()->getCapability(ITrackerCapability::TYPE_BUTTONS);
  // Before the first capture a target stands at the identity.
  EXPECT_EQ(poseOf(tracker.stylus()), Matrix4::IDENTITY);

  struct Frame {
    Matrix4 head;
    Matrix4 stylus;
    std::uint32_t buttons;
    bool pressed[3];
  };
  // Bit i of the mask is button i: 0b101 presses buttons 0 and 2. The stylus pose differs from
  // frame to frame, and the first differs from the identity, so the check before each capture can
  // tell old from new.
  const Frame frames[] = {
      {translation(0.0f, 0.1f, 0.6f), turnedPose(0.1f, 0.0f, 0.2f), 0b101, {true, false, true}},
      {translation(0.0f, 0.1f, 0.5f), turnedPose(0.1f, 0.0f, 0.1f), 0b010, {false, true, false}},
      {translation(0.0f, 0.1f, 0.5f), turnedPose(0.2f, 0.0f, 0.1f), 0b1000, {false, false, false}},  // no 4th button
  };
  for (const Frame& frame : frames) {
    tracker.source->setPose(TrackerTarget::TYPE_HEAD, frame.head);
    tracker.source->setPose(TrackerTarget::TYPE_STYLUS, frame.stylus);
    tracker.source->setButtons(TrackerTarget::TYPE_STYLUS, frame.buttons);
    EXPECT_NE(poseOf(tracker.stylus()), frame.stylus) << "seen before capture";
    tracker.system->captureTargets();
    EXPECT_EQ(poseOf(tracker.head()), frame.head);
    EXPECT_EQ(poseOf(tracker.stylus()), frame.stylus);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons->isButtonPressed(i), frame.pressed[i]) << "button " << i;
    // Indices outside 0 to 2 read as not pressed.
    EXPECT_FALSE(buttons->isButtonPressed(-1));
    EXPECT_FALSE(buttons->isButtonPressed(3));
    // The next frame sets its own pose before capturing, so this one stays unseen. After the last
    // frame the capture below does take it, but only buttons are read there.
    tracker.source->setPose(TrackerTarget::TYPE_STYLUS, translation(9.0f, 9.0f, 9.0f));
  }
  // Changes single buttons instead of the whole mask, which is still 0b1000 from the last frame.
  // Button 0 therefore goes down, while button 1 was up already.
  tracker.source->setButton(TrackerTarget::TYPE_STYLUS, 1, false);
  tracker.source->setButton(TrackerTarget::TYPE_STYLUS, 0, true);
  tracker.system->captureTargets();
  EXPECT_TRUE(buttons->isButtonPressed(0));
  EXPECT_FALSE(buttons->isButtonPressed(1));
}

TEST(TrackerSystem, PoseIsTheDevicePlacementTimesTheLocalPose) {
  TrackerConfiguration configuration;
  configuration.devicePose = turnedPose(0.0f, -0.2f, 0.0f);
  ManualTracker tracker(configuration);
  const Matrix4 local = translation(0.1f, 0.2f, 0.3f);
  tracker.source->setPose(TrackerTarget::TYPE_STYLUS, local);
  tracker.system->captureTargets();
  Matrix4 localPose;
  Matrix4 pose;
  EXPECT_TRUE(tracker.stylus()->getLocalPose(localPose));
  EXPECT_TRUE(tracker.stylus()->getPose(pose));
  EXPECT_EQ(localPose, local);
  // The order of the product matters: the device's turn takes the local position to (0.3, 0.2,
  // -0.1) and its offset then lowers y by 0.2, giving (0.3, 0, -0.1). The reverse order would give
  // (0.1, 0, 0.3).
  EXPECT_EQ(pose, configuration.devicePose * local);
  EXPECT_EQ(pose.getTrans(), Vector3(0.3f, 0.0f, -0.1f));
}

TEST(TrackerSystem, UntrackedTargetKeepsItsLastStateAndSaysSo) {
  ManualTracker tracker;
  tracker.source->setPose(TrackerTarget::TYPE_STYLUS, translation(1.0f, 2.0f, 3.0f));
  tracker.source->setButtons(TrackerTarget::TYPE_STYLUS, 1);
  tracker.system->captureTargets();
  // From here on the source has a new pose and released buttons, but a capture must not pass them
  // on while the stylus is untracked.
  tracker.source->setTracked(TrackerTarget::TYPE_STYLUS, false);
  tracker.source->setPose(TrackerTarget::TYPE_STYLUS, translation(4.0f, 5.0f, 6.0f));
  tracker.source->setButtons(TrackerTarget::TYPE_STYLUS, 0);
  tracker.system->captureTargets();
  Matrix4 pose;
  // False reports the lost tracking, yet the matrix is still filled in with the last tracked pose,
  // so callers must look at the result to tell a stale pose from a current one.
  EXPECT_FALSE(tracker.stylus()->getPose(pose));
  EXPECT_EQ(pose, translation(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(tracker.stylus()->getCapability(ITrackerCapability::TYPE_BUTTONS)->isButtonPressed(0));
  // Tracking is kept per target: losing the stylus leaves the head tracked.
  EXPECT_TRUE(tracker.head()->getPose(pose));
}

TEST(TrackerSystem, LeftOutPartsAreVisibleToCallers) {
  struct Case {
    const char* what;
    bool hasHead;
    bool hasStylus;
    int numStylusButtons;
    bool hasMouseSimulator;
  };
  // A button count of -1 removes the buttons capability altogether, while 0 keeps a capability
  // that reports no buttons.
  const Case cases[] = {
      {"no stylus", true, false, 3, true},
      {"no head", false, true, 3, true},
      {"stylus without buttons capability", true, true, -1, true},
      {"stylus with no buttons", true, true, 0, true},
      {"stylus with two buttons", true, true, 2, true},
      {"no mouse simulator", true, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackerConfiguration configuration;
    configuration.hasHead = c.hasHead;
    configuration.hasStylus = c.hasStylus;
    configuration.numStylusButtons = c.numStylusButtons;
    configuration.hasMouseSimulator = c.hasMouseSimulator;
    ManualTracker tracker(configuration);
    TrackerDevice* device = tracker.system->getTrackerDevice(TrackerSystem::DEVICE_NAME);
    EXPECT_EQ(tracker.head() != nullptr, c.hasHead);
    EXPECT_EQ(device->getTarget("Head") != nullptr, c.hasHead);
    EXPECT_EQ(tracker.stylus() != nullptr, c.hasStylus);
    EXPECT_EQ(device->getTarget("Stylus") != nullptr, c.hasStylus);
    EXPECT_EQ(tracker.system->getTrackerMouseSimulator() != nullptr, c.hasMouseSimulator);
    // The source accepts stylus buttons even when the system has no stylus, and the capture after
    // it must cope with that.
    tracker.source->setButtons(TrackerTarget::TYPE_STYLUS, 0b111);
    tracker.system->captureTargets();
    if (!tracker.stylus()) continue;
    ITrackerCapability* buttons = tracker.stylus()->getCapability(ITrackerCapability::TYPE_BUTTONS);
    EXPECT_EQ(buttons != nullptr, c.numStylusButtons >= 0);
    if (!buttons) continue;
    EXPECT_EQ(buttons->getNumButtons(), c.numStylusButtons);
    // All three source buttons are down, so what shows depends on the configured count alone: with
    // two buttons, 0 and 1 are pressed and 2 is not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons->isButtonPressed(i), i < c.numStylusButtons) << "button " << i;
  }
}

TEST(TrackerSystem, TargetsAndDeviceKeptByCallersOutliveTheSystem) {
  // Created with new so that the test can end the system midway by deleting it.
  auto* tracker = new ManualTracker;
  TrackerTarget* stylus = tracker->stylus();
  TrackerTarget* head = tracker->head();
  TrackerDevice* device = tracker->system->getTrackerDevice(TrackerSystem::DEVICE_NAME);
  // These references keep the three objects alive past the delete; each is given back further
  // down.
  stylus->addReference();
  head->addReference();
  device->addReference();
  tracker->source->setPose(TrackerTarget::TYPE_STYLUS, translation(0.0f, 0.0f, 0.2f));
  tracker->system->captureTargets();
  delete tracker;

  // The device still holds its targets.
  EXPECT_EQ(stylus->getTrackerDevice(), device);
  EXPECT_EQ(device->getTarget("Stylus"), stylus);
  // Gives up the last reference to the device, which then lets go of its targets and clears their
  // pointer back to it. A held target therefore does not keep its device alive.
  device->removeReference();
  // Without its device the stylus keeps its last pose.
  EXPECT_EQ(stylus->getTrackerDevice(), nullptr);
  // The one reference left is the test's own.
  EXPECT_EQ(stylus->getReferenceCount(), 1);
  EXPECT_EQ(poseOf(stylus), translation(0.0f, 0.0f, 0.2f));
  stylus->removeReference();
  head->removeReference();
}

TEST(TrackerSystem, MouseSimulatorHoldsAReferenceOnTheTargetItFollows) {
  ManualTracker tracker;
  TrackerMouseSimulator* simulator = tracker.system->getTrackerMouseSimulator();
  // Compared relative to this count, so the test does not depend on how many references the system
  // and device hold.
  const int before = tracker.stylus()->getReferenceCount();
  simulator->setTrackerTarget(tracker.stylus());
  EXPECT_EQ(simulator->getTrackerTarget(), tracker.stylus());
  EXPECT_EQ(tracker.stylus()->getReferenceCount(), before + 1);
  // Following another target releases the one followed before.
  simulator->setTrackerTarget(tracker.head());
  EXPECT_EQ(tracker.stylus()->getReferenceCount(), before);
  simulator->setTrackerTarget(nullptr);
  EXPECT_EQ(simulator->getTrackerTarget(), nullptr);
}
