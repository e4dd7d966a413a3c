// InputManager tests: initialisation, capture order, device registry, threaded component changes, shutdown.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Engine/World/WorldObject.h"
#include "OVTracker/TrackerTarget.h"

using namespace orvane::engine;
using orvane::common::Matrix4;
using orvane::engine::testing::attach;
using orvane::engine::testing::InputTestWorld;
using orvane::engine::testing::poseOf;
using orvane::engine::testing::translation;
using orvane::tracker::ManualTrackerSource;
using orvane::tracker::TrackerTarget;
using orvane::tracker::TrackerTargetState;

namespace {

using Strings = std::vector<std::string>;

/// Logs "name:frames read" at each capture (so the tracker's capture shows as having come first)
/// and raises destroyed when it goes.
class RecordingDevice : public InputDevice {
 public:
  RecordingDevice(const char* name, Strings& log, bool& destroyed, const ManualTrackerSource* source = nullptr)
      : InputDevice(name), m_log(log), m_destroyed(destroyed), m_source(source) {}
  ~RecordingDevice() override { m_destroyed = true; }

 protected:
  void capture() override {
    // The count is taken at the moment of capture. "A:1" means the tracker had already been read
    // once when A was captured; a device given no source logs 0.
    m_log.push_back(getName() + ":" + std::to_string(m_source ? m_source->getNumFramesRead() : 0));
    // The base capture must still run, because it is what updates the components in this device;
    // without it the tests that read a pose through a RecordingDevice would see identity.
    InputDevice::capture();
  }

 private:
  Strings& m_log;
  bool& m_destroyed;
  const ManualTrackerSource* m_source;
};

/// A target of no tracker device, whose pose the test gives it directly.
TrackerTarget* makeTarget(const Matrix4& pose) {
  // The caller receives the reference made by new. The tests release it once their components have
  // been constructed with the target, which from then on lives through those components.
  auto* target = new TrackerTarget("Loose", TrackerTarget::TYPE_STYLUS, 3);
  TrackerTargetState state;
  state.tracked = true;
  state.localPose = pose;
  // The identity matrix leaves the pose unchanged on its way through, so a component on this
  // target reads back exactly the matrix passed to makeTarget.
  target->setFrame(state, Matrix4::IDENTITY);
  return target;
}

}  // namespace

TEST(InputManagerLifecycle, InitializeBuildsTheTrackerAndTheStylusAndEnablesCapture) {
  InputManager standalone(false);
  EXPECT_FALSE(standalone.isEnabled());
  EXPECT_EQ(standalone.getStylus(), nullptr);
  EXPECT_EQ(standalone.createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD), nullptr) << "no tracker yet";
  // Nothing is checked after this call: the point is that an update on a manager with no tracker,
  // no stylus and capture disabled simply returns.
  standalone.update();

  InputTestWorld test;
  EXPECT_TRUE(test.input()->isEnabled());
  ASSERT_NE(test.input()->getStylus(), nullptr);
  // The single reference is the manager's own, which also shows that getStylus hands out a
  // borrowed pointer and adds none.
  EXPECT_EQ(test.input()->getStylus()->getReferenceCount(), 1);
  test.world->executeFrame();
  EXPECT_EQ(test.source->getNumFramesRead(), 1) << "two input updates a frame, one tracker read";
  test.world->executeFrame();
  EXPECT_EQ(test.source->getNumFramesRead(), 2);
}

TEST(InputManagerLifecycle, SetStylusHoldsOneReferenceOnTheCurrentStylusOnly) {
  InputTestWorld test;
  auto* first = new Stylus(test.world.get());
  auto* second = new Stylus(test.world.get());
  // Replaces the stylus made during initialization. The count of 2 below is one reference from
  // new, held by the test, and one held by the manager.
  test.input()->setStylus(first);
  EXPECT_EQ(test.input()->getStylus(), first);
  EXPECT_EQ(first->getReferenceCount(), 2);
  test.input()->setStylus(second);
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(second->getReferenceCount(), 2);
  // Runs a frame with a stylus that has been given neither an input component nor a visualization
  // object; the frame after setStylus(nullptr) does the same with no stylus at all. Both must
  // complete.
  test.world->executeFrame();
  test.input()->setStylus(nullptr);
  EXPECT_EQ(test.input()->getStylus(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1);
  test.world->executeFrame();
  first->removeReference();
  second->removeReference();
}

TEST(InputManagerUpdate, CapturesTheTrackerThenEveryDeviceInNameOrder) {
  InputTestWorld test;
  Strings log;
  bool destroyedA = false, destroyedB = false;
  // B is created and registered before A, so finding A first in the log shows that capture goes by
  // name and not by registration order.
  auto* b = new RecordingDevice("B", log, destroyedB, test.source.get());
  auto* a = new RecordingDevice("A", log, destroyedA, test.source.get());
  test.input()->registerDevice(b);
  test.input()->registerDevice(a);
  test.world->executeFrame();
  // The frame's input step and its render step capture the devices; only the first reads the
  // tracker, so a scripted source plays one pose per engine frame.
  EXPECT_EQ(log, (Strings{"A:1", "B:1", "A:1", "B:1"}));

  log.clear();
  // Disabling stops the tracker read along with the device captures. The count therefore stays at
  // 1 through this frame, and the first enabled frame afterwards logs 2, not 3.
  test.input()->setEnabled(false);
  test.world->executeFrame();
  EXPECT_EQ(log, Strings{}) << "disabled: nothing captured";
  EXPECT_EQ(test.source->getNumFramesRead(), 1);
  test.input()->setEnabled(true);
  test.world->executeFrame();
  EXPECT_EQ(log, (Strings{"A:2", "B:2", "A:2", "B:2"}));

  a->removeReference();
  b->removeReference();
  // The test has already given up its references, so the registry holds the last ones. Resetting
  // the world here, rather than leaving it to the destructor, lets the flags be checked after
  // shutdown.
  test.world.reset();
  EXPECT_TRUE(destroyedA && destroyedB) << "shutdown dropped the registry's references";
}

TEST(InputManagerDevices, TheFirstDeviceOfANameStaysAndUnregisteringStopsItsCapture) {
  InputTestWorld test;
  Strings log;
  bool firstDestroyed = false, secondDestroyed = false;
  auto* first = new RecordingDevice("Wand", log, firstDestroyed);
  auto* second = new RecordingDevice("Wand", log, secondDestroyed);
  test.input()->registerDevice(first);
  test.input()->registerDevice(second);
  // A null device is ignored, just as a null or unknown name is when unregistering below; neither
  // may disturb the counts or the registered device.
  test.input()->registerDevice(nullptr);
  EXPECT_EQ(first->getReferenceCount(), 2);
  EXPECT_EQ(second->getReferenceCount(), 1) << "no reference on the refused device";
  test.world->executeFrame();
  // One device times two updates a frame gives 2 entries. Had the second device of the same name
  // been kept as well, there would be 4.
  EXPECT_EQ(log.size(), 2u) << "one device captured per update";

  test.input()->unregisterDevice("Nothing");
  test.input()->unregisterDevice(nullptr);
  EXPECT_EQ(first->getReferenceCount(), 2);
  test.input()->unregisterDevice("Wand");
  EXPECT_EQ(first->getReferenceCount(), 1);
  log.clear();
  test.world->executeFrame();
  EXPECT_EQ(log, Strings{});

  // Registering the device refused earlier shows that refusal left no trace on it and that
  // unregistering freed the name. The registry now holds a reference, so it survives the test's
  // release below while first is destroyed.
  test.input()->registerDevice(second);
  test.world->executeFrame();
  EXPECT_EQ(log.size(), 2u) << "the name is free again";
  first->removeReference();
  second->removeReference();
  EXPECT_TRUE(firstDestroyed);
  EXPECT_FALSE(secondDestroyed);
}

TEST(InputManagerDevices, AComponentKeepsItsDeviceAliveAfterUnregistering) {
  InputTestWorld test;
  Strings log;
  bool destroyed = false;
  auto* device = new RecordingDevice("Glove", log, destroyed);
  test.input()->registerDevice(device);
  TrackerTarget* target = makeTarget(translation(1.0f, 0.0f, 0.0f));
  auto* component = new InputComponent6Dof("Glove pose", device, target);
  target->removeReference();
  // This component is constructed directly instead of through createInputComponent6Dof, so it has
  // to be given its manager before its object enters the world; the manager is where its addition
  // and removal are queued.
  component->setManager(test.input());
  // Released only after the registry and the component have taken their own references, so the
  // count goes from 3 to 2 and the device stays alive.
  device->removeReference();
  EXPECT_EQ(device->getReferenceCount(), 2) << "the registry and the component";

  WorldObject* object = attach(test.world.get(), component);
  test.world->executeFrame();
  EXPECT_EQ(poseOf(component), translation(1.0f, 0.0f, 0.0f)) << "captured through its device";

  // Drops the registry's reference and leaves the component's. The component is still in the
  // device at this point, although the manager no longer finds the device by name.
  test.input()->unregisterDevice("Glove");
  ASSERT_FALSE(destroyed);
  EXPECT_EQ(component->getInputDevice()->getName(), "Glove");
  test.world->removeWorldObject(object);
  test.world->executeFrame();  // the queued removal reaches the unregistered device
  // The object holds a reference on the component, so it has to go first; otherwise the
  // component's release below would not be the last one and the device would live on.
  object->removeReference();
  EXPECT_FALSE(destroyed);
  component->removeReference();
  EXPECT_TRUE(destroyed) << "the last component let its device go";
}

TEST(InputManagerDevices, ShutdownReleasesDevicesTheirComponentsAndQueuedChanges) {
  // Held by pointer so that shutdown can happen in the middle of the test, with the components and
  // devices examined afterwards.
  auto test = std::make_unique<InputTestWorld>();
  Strings log;
  bool registeredDestroyed = false, unregisteredDestroyed = false;
  auto* registered = new RecordingDevice("Registered", log, registeredDestroyed);
  auto* unregistered = new RecordingDevice("Unregistered", log, unregisteredDestroyed);
  TrackerTarget* target = makeTarget(Matrix4::IDENTITY);
  // The three components stand for three states at shutdown: captured in a registered device,
  // captured in a device that has since been unregistered, and waiting in the queue with no update
  // to apply it.
  auto* inRegistered = new InputComponent6Dof("In registered", registered, target);
  auto* inUnregistered = new InputComponent6Dof("In unregistered", unregistered, target);
  auto* queued = new InputComponent6Dof("Queued", registered, target);
  target->removeReference();
  std::vector<WorldObject*> objects;
  for (InputComponent6Dof* component : {inRegistered, inUnregistered, queued}) component->setManager(test->input());
  test->input()->registerDevice(registered);
  test->input()->registerDevice(unregistered);
  registered->removeReference();
  unregistered->removeReference();
  objects.push_back(attach(test->world.get(), inRegistered, "A"));
  objects.push_back(attach(test->world.get(), inUnregistered, "B"));
  test->world->executeFrame();
  test->input()->unregisterDevice("Unregistered");
  objects.push_back(attach(test->world.get(), queued, "C"));  // still queued at shutdown

  test.reset();
  // Each object holds its component, so the objects must be released before the counts are read;
  // otherwise every count would be at least 2.
  for (WorldObject* object : objects) object->removeReference();
  for (InputComponent6Dof* component : {inRegistered, inUnregistered, queued}) {
    EXPECT_EQ(component->getReferenceCount(), 1) << component->getName() << ": only the test holds it";
    component->removeReference();
  }
  // The devices are checked last because their components keep them alive until the loop above has
  // released the final reference.
  EXPECT_TRUE(registeredDestroyed);
  EXPECT_TRUE(unregisteredDestroyed);
}

TEST(InputManagerComponents, AChangeReachesItsDeviceAtTheNextUpdateInPostingOrder) {
  InputTestWorld test;
  InputComponent6Dof* stylus = test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  auto* object = new WorldObject("Stylus object");
  object->addComponent(stylus);

  // Added then removed before an update: added first, then removed, so not captured.
  test.world->addWorldObject(object);
  // Both changes are queued before any update. Applied in posting order they cancel out; applied
  // the other way round, the component would end up in its device and read (1, 0, 0).
  test.world->removeWorldObject(object);
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(1.0f, 0.0f, 0.0f));
  test.world->executeFrame();
  EXPECT_EQ(poseOf(stylus), Matrix4::IDENTITY);

  // Disabled: the addition waits in the queue.
  test.input()->setEnabled(false);
  test.world->addWorldObject(object);
  test.world->executeFrame();
  EXPECT_EQ(poseOf(stylus), Matrix4::IDENTITY);
  test.input()->setEnabled(true);
  // Calls update directly instead of running a frame, whose second update could hide an addition
  // that was captured one update late.
  test.input()->update();
  EXPECT_EQ(poseOf(stylus), translation(1.0f, 0.0f, 0.0f)) << "applied, then captured in the same update";

  // Removed then added again: captured.
  test.world->removeWorldObject(object);
  test.world->addWorldObject(object);
  // The x value moves from 1 to 2 so that a pose left over from the earlier capture cannot be
  // taken for a new one.
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(2.0f, 0.0f, 0.0f));
  test.world->executeFrame();
  EXPECT_EQ(poseOf(stylus), translation(2.0f, 0.0f, 0.0f));

  object->removeReference();
  stylus->removeReference();
}

TEST(InputManagerComponents, ComponentsAddedAndRemovedOnAnotherThreadWhileFramesRun) {
  InputTestWorld test;
  constexpr int COUNT = 24;
  std::vector<InputComponent6Dof*> components;
  std::vector<WorldObject*> objects;
  for (int i = 0; i < COUNT; ++i) {
    components.push_back(test.input()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS));
    objects.push_back(new WorldObject("Object " + std::to_string(i)));
    objects.back()->addComponent(components.back());
  }
  // Applies change to every object on a second thread while this thread keeps running frames. The
  // loop may end with changes still queued, because done can be set after the last frame's
  // updates, so each caller runs one more frame before checking anything.
  auto runFramesWhile = [&](auto change) {
    std::atomic<bool> done{false};
    std::thread changer([&] {
      for (WorldObject* object : objects) change(object);
      done = true;
    });
    while (!done) test.world->executeFrame();
    // Joined before returning because the thread's lambda refers to done and change, which are
    // local to this call.
    changer.join();
  };

  runFramesWhile([&](WorldObject* object) { test.world->addWorldObject(object); });
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(0.0f, 3.0f, 0.0f));
  test.world->executeFrame();
  for (InputComponent6Dof* component : components) EXPECT_EQ(poseOf(component), translation(0.0f, 3.0f, 0.0f));

  runFramesWhile([&](WorldObject* object) { test.world->removeWorldObject(object); });
  // Applies the removals still queued while the pose is at y = 3. The source moves to y = 4 only
  // afterwards, so a component reading 4 would have to be one that was never removed.
  test.world->executeFrame();
  test.source->setPose(TrackerTarget::TYPE_STYLUS, translation(0.0f, 4.0f, 0.0f));
  test.world->executeFrame();
  for (InputComponent6Dof* component : components)
    EXPECT_EQ(poseOf(component), translation(0.0f, 3.0f, 0.0f)) << "removed: no longer captured";
  for (InputComponent6Dof* component : components) EXPECT_EQ(component->getReferenceCount(), 2) << "test and object";

  for (WorldObject* object : objects) object->removeReference();
  for (InputComponent6Dof* component : components) component->removeReference();
}
