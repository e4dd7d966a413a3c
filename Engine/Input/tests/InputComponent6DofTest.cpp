// InputComponent6Dof tests: captured poses and buttons, double buffer, ranges, shared devices, mouse simulation.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Engine/World/WorldObject.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerSystem.h"
#include "OVTracker/TrackerTarget.h"

using namespace orvane::engine;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Vector3;
using orvane::engine::testing::attach;
using orvane::engine::testing::InputTestWorld;
using orvane::engine::testing::poseOf;
using orvane::engine::testing::translation;
using orvane::tracker::TrackerConfiguration;
using orvane::tracker::TrackerSystem;
using orvane::tracker::TrackerTarget;

namespace {

// Starts from ZERO, which no test expects, so a getLocalPose that wrote nothing would show as a
// zero matrix and could not pass for the identity expected before the first capture.
Matrix4 localPoseOf(const InputComponent6Dof* component) {
  Matrix4 pose = Matrix4::ZERO;
  component->getLocalPose(pose);
  return pose;
}

// Button 0 is the leftmost character, so the text reads in the opposite direction to the binary
// mask: 0x6 sets bits 1 and 2 and gives "011", not "110".
std::string buttonsOf(const InputComponent6Dof* component) {
  std::string buttons;
  for (int i = 0; i < 3; ++i) buttons += component->isButtonPressed(i) ? '1' : '0';
  return buttons;
}

}  // namespace

TEST(InputComponent6Dof, ReportsEachCapturedFramesPosesAndButtonsAndIdentityBeforeTheFirst) {
  TrackerConfiguration configuration;
  // The device is lifted by one unit so that the pose and the local pose differ. A head at (0.1,
  // 0.2, 0.3) in the device's space must read (0.1, 1.2, 0.3); with an identity device pose,
  // mixing up the two getters would go unnoticed.
  configuration.devicePose = translation(0.0f, 1.0f, 0.0f);
  InputTestWorld test(configuration);
  InputComponent6Dof* head = test.input()->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(stylus, nullptr);
  EXPECT_EQ(head->getType(), Component::TYPE_INPUT);
  EXPECT_EQ(head->getManager(), test.input());
  // Attaching queues the component for the next input update and captures nothing by itself, which
  // is why the checks below still read identity and no buttons.
  WorldObject* headObject = attach(test.world.get(), head, "HeadObject");
  WorldObject* stylusObject = attach(test.world.get(), stylus, "StylusObject");
  EXPECT_EQ(poseOf(head), Matrix4::IDENTITY) << "not captured before the next update";
  EXPECT_EQ(localPoseOf(stylus), Matrix4::IDENTITY);
  EXPECT_EQ(buttonsOf(stylus), "000");

  struct Frame {
    Matrix4 headPose;
    Matrix4 stylusPose;
    std::uint32_t buttons;
    const char* pressed;
  };
  // The rows are played in order on the same components, so each also checks that nothing of the
  // previous one stays behind. The third returns the stylus to identity with no buttons, and the
  // last sets eight bits, of which the three queried buttons must show as pressed.
  const Frame frames[] = {
      {translation(0.1f, 0.2f, 0.3f), translation(-0.1f, 0.0f, 0.5f), 0x1, "100"},
      {translation(0.2f, 0.2f, 0.3f), Matrix4(Quaternion::FromAngleAxis(Radian(0.5f), Vector3::UNIT_Y)), 0x6, "011"},
      {translation(0.2f, 0.2f, 0.3f), translation(0.0f, 0.0f, 0.0f), 0x0, "000"},
      {translation(-1.0f, 0.0f, 2.0f), translation(0.0f, -0.25f, 0.0f), 0xFF, "111"},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.pressed);
    test.source->setPose(TrackerTarget::TYPE_HEAD, frame.headPose);
    test.source->setPose(TrackerTarget::TYPE_STYLUS, frame.stylusPose);
    test.source->setButtons(TrackerTarget::TYPE_STYLUS, frame.buttons);
    test.world->executeFrame();
    EXPECT_EQ(localPoseOf(head), frame.headPose);
    EXPECT_EQ(poseOf(head), configuration.devicePose * frame.headPose) << "the pose is in tracker space";
    EXPECT_EQ(localPoseOf(stylus), frame.stylusPose);
    EXPECT_EQ(poseOf(stylus), configuration.devicePose * frame.stylusPose);
    EXPECT_EQ(buttonsOf(stylus), frame.pressed);
    EXPECT_EQ(buttonsOf(head), "000") << "the head has no buttons";
  }
  // These calls give up the test's own references, one from attach for each object and one from
  // creation for each component. The objects are still in the world, which is taken down when test
  // goes out of scope.
  headObject->removeReference();
  stylusObject->removeReference();
  head->removeReference();
  stylus->removeReference();
}

TEST(InputComponent6Dof, AComponentOutsideTheWorldIsNeverCaptured) {
  InputTestWorld test;
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  // The pose and all three buttons are set to values unlike the defaults, so identity and "000"
  // below can come only from the component having been left out of the capture.
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(1.0f, 2.0f, 3.0f));
  test.source->setButtons(TrackerTarget::TYPE_STYLUS, 0x7);
  test.world->executeFrame();
  EXPECT_EQ(poseOf(stylus), Matrix4::IDENTITY);
  EXPECT_EQ(buttonsOf(stylus), "000");
  stylus->removeReference();
}

TEST(InputComponent6Dof, ButtonsOutsideTheRangeAndWithoutACapabilityAreNeverPressed) {
  // The count of -1 stands for a stylus without the button capability, which must report zero
  // buttons rather than a negative or wrapped count.
  struct Case {
    const char* name;
    int numStylusButtons;
    unsigned expectedButtons;
  };
  for (const Case& c : {Case{"three buttons", 3, 3u}, Case{"one button", 1, 1u}, Case{"no capability", -1, 0u}}) {
    SCOPED_TRACE(c.name);
    TrackerConfiguration configuration;
    configuration.numStylusButtons = c.numStylusButtons;
    InputTestWorld test(configuration);
    InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
    ASSERT_NE(stylus, nullptr);
    WorldObject* object = attach(test.world.get(), stylus);
    // Every bit is set, so the configured count alone decides the result. With one button, index 0
    // is pressed while indices 1 to 4 must read false although the source reports their bits as
    // set.
    test.source->setButtons(TrackerTarget::TYPE_STYLUS, 0xFFFFFFFFu);
    test.world->executeFrame();
    EXPECT_EQ(stylus->getNumButtons(), c.expectedButtons);
    // Runs from two below the first button to two past the largest count, 3, so negative indices
    // and indices beyond the end are both queried in all three cases.
    for (int i = -2; i < 5; ++i)
      EXPECT_EQ(stylus->isButtonPressed(i), i >= 0 && i < static_cast<int>(c.expectedButtons)) << "button " << i;
    object->removeReference();
    stylus->removeReference();
  }
}

TEST(InputComponent6Dof, ComponentsOfOneTrackerDeviceShareOneInputDevice) {
  InputTestWorld test;
  InputComponent6Dof* head = test.input()->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  // Reaches the stylus target by device and target name instead of by type; the two ways of
  // creating a component must end at the same input device.
  InputComponent6Dof* named = test.input()->createInputComponent6Dof("Second stylus", TrackerSystem::DEVICE_NAME,
                                                                     TrackerSystem::STYLUS_TARGET_NAME);
  ASSERT_NE(named, nullptr);
  ASSERT_NE(head->getInputDevice(), nullptr);
  EXPECT_EQ(head->getInputDevice(), stylus->getInputDevice());
  EXPECT_EQ(named->getInputDevice(), stylus->getInputDevice());
  EXPECT_EQ(head->getInputDevice()->getName(), "SimulatedTracker");
  EXPECT_EQ(head->getInputDevice()->getReferenceCount(), 4) << "the registry and each component";

  // Two components on one target both follow it.
  WorldObject* first = attach(test.world.get(), stylus, "First");
  WorldObject* second = attach(test.world.get(), named, "Second");
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(0.5f, 0.0f, 0.0f));
  test.source->setButton(TrackerTarget::TYPE_STYLUS, 2, true);
  test.world->executeFrame();
  EXPECT_EQ(poseOf(stylus), translation(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(poseOf(named), translation(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(buttonsOf(named), "001");

  first->removeReference();
  second->removeReference();
  for (InputComponent6Dof* component : {head, stylus, named}) component->removeReference();
}

TEST(InputComponent6Dof, MissingTypesTargetsAndDevicesGiveNoComponent) {
  TrackerConfiguration noStylus;
  noStylus.hasStylus = false;
  TrackerConfiguration noHead;
  noHead.hasHead = false;
  struct Case {
    const char* name;
    // The configuration is stored per case because the tracker is built while the world is
    // constructed. Changing hasHead or hasStylus on a running world would come too late, so the
    // loop makes a new InputTestWorld each time.
    TrackerConfiguration configuration;
    bool head;
    bool stylus;
  };
  for (const Case& c : {Case{"full tracker", TrackerConfiguration(), true, true},
                        Case{"no stylus", noStylus, true, false}, Case{"no head", noHead, false, true}}) {
    SCOPED_TRACE(c.name);
    InputTestWorld test(c.configuration);
    InputManager* input = test.input();
    struct Created {
      InputComponent6Dof* component;
      bool expected;
      const char* what;
    };
    // All nine creations run before the first check. Lookup by type and lookup by name must agree
    // for each target, and the five requests named "n" must give null in all three configurations,
    // whatever targets the tracker has.
    const Created created[] = {
        {input->createInputComponent6Dof("h", InputComponent6Dof::TYPE_HEAD), c.head, "head by type"},
        {input->createInputComponent6Dof("s", InputComponent6Dof::TYPE_STYLUS), c.stylus, "stylus by type"},
        {input->createInputComponent6Dof("n", static_cast<InputComponent6Dof::Type>(2)), false, "type 2"},
        {input->createInputComponent6Dof("n", InputComponent6Dof::TYPE_NONE), false, "type -1"},
        {input->createInputComponent6Dof("h", TrackerSystem::DEVICE_NAME, TrackerSystem::HEAD_TARGET_NAME), c.head,
         "head by name"},
        {input->createInputComponent6Dof("s", TrackerSystem::DEVICE_NAME, TrackerSystem::STYLUS_TARGET_NAME), c.stylus,
         "stylus by name"},
        {input->createInputComponent6Dof("n", "NoSuchDevice", TrackerSystem::STYLUS_TARGET_NAME), false,
         "unknown device"},
        {input->createInputComponent6Dof("n", TrackerSystem::DEVICE_NAME, "NoSuchTarget"), false, "unknown target"},
        {input->createInputComponent6Dof("n", nullptr, nullptr), false, "null names"},
    };
    for (const Created& entry : created) {
      EXPECT_EQ(entry.component != nullptr, entry.expected) << entry.what;
      // Releases whatever was created, even where null was expected, so a failed expectation does
      // not also leave a component behind.
      if (entry.component) entry.component->removeReference();
    }
  }
}

TEST(InputComponent6Dof, ReadersOnOtherThreadsAlwaysSeeOneWholeFrame) {
  InputTestWorld test;
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  WorldObject* object = attach(test.world.get(), stylus);
  // Frame n puts n, 2n and 3n into the translation and n into the diagonal: a torn copy mixes frames.
  auto poseOfFrame = [](int n) {
    // For n = 2 the diagonal is 2, 2, 2 and the translation is (2, 4, 6). Any single element
    // therefore tells which frame the rest must belong to.
    float f = static_cast<float>(n);
    return Matrix4(f, 0, 0, f, 0, f, 0, 2 * f, 0, 0, f, 3 * f, 0, 0, 0, 1);
  };
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      // The read counter is shared by the three readers and keeps them going until at least one
      // read has been made. Without it, all frames could finish before a thread starts, and zero
      // torn reads would prove nothing.
      while (!done || reads == 0) {
        Matrix4 pose = poseOf(stylus);
        // The frame number is recovered from the matrix itself and the whole matrix is then
        // rebuilt from it. Numbers up to 399 are exact in a float, so the cast loses nothing.
        // Identity gives n = 1, whose frame would have the translation (1, 2, 3), so it needs its
        // own exception.
        int n = static_cast<int>(pose[0][0]);
        if (!(pose == poseOfFrame(n)) && !(pose == Matrix4::IDENTITY)) ++torn;
        ++reads;
      }
    });
  // Starts at 2 so that a diagonal of 1 belongs to the identity from before the first capture and
  // to no written frame.
  for (int n = 2; n < 400; ++n) {
    test.source->setPose(TrackerTarget::TYPE_STYLUS, poseOfFrame(n));
    test.world->executeFrame();
  }
  // Must come before the joins, as the readers loop until they see it. The joins in turn must come
  // before the references are released, because the readers use stylus without holding a
  // reference.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(poseOf(stylus), poseOfFrame(399));
  object->removeReference();
  stylus->removeReference();
}

TEST(InputComponent6Dof, MouseSimulationIsBoundOnceAndOutlivesTheTracker) {
  InputTestWorld test;
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  EXPECT_EQ(stylus->getMouseSimulator(), nullptr);
  stylus->initializeMouseSimulation();
  orvane::tracker::TrackerMouseSimulator* simulator = stylus->getMouseSimulator();
  ASSERT_NE(simulator, nullptr);
  TrackerTarget* target = simulator->getTrackerTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->getType(), TrackerTarget::TYPE_STYLUS);

  // Clears the binding by hand so that a second initialization would give itself away by setting
  // the target again; comparing simulator pointers alone would not show it.
  simulator->setTrackerTarget(nullptr);
  stylus->initializeMouseSimulation();
  EXPECT_EQ(simulator->getTrackerTarget(), nullptr) << "the second call binds nothing";
  EXPECT_EQ(stylus->getMouseSimulator(), simulator);

  // Destroys the world, and the tracker with it, while the test still holds the stylus. The plain
  // simulator pointer used next is valid only because the component keeps the simulator alive.
  test.world.reset();
  simulator->setEnabled(true);
  EXPECT_TRUE(stylus->getMouseSimulator()->isEnabled()) << "still there after its tracker went";
  stylus->removeReference();
}

TEST(InputComponent6Dof, WithoutASimulatorMouseSimulationStaysUnbound) {
  TrackerConfiguration configuration;
  // Initialization has nothing to bind here. It must return normally and leave the getter at null,
  // the same state as before the call.
  configuration.hasMouseSimulator = false;
  InputTestWorld test(configuration);
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  stylus->initializeMouseSimulation();
  EXPECT_EQ(stylus->getMouseSimulator(), nullptr);
  stylus->removeReference();
}
