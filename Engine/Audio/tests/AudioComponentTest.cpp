// Audio components over the silent back end: defaults, update bits, hand-over on going live, head placement.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioOcclusion.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Audio/AudioSample.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/tests/AudioTesting.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Engine/Render/RenderManager.h"
#include "OVCommon/testing/LogCapture.h"

using namespace orvane::engine;
using orvane::common::DisplayInfo;
using orvane::common::Math;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::testing::attach;
using orvane::testing::DisplayBuffer;
using orvane::testing::LogCapture;
using orvane::testing::makeAudioWorld;
using orvane::testing::showOnScreen;

namespace {

using Flags = Component::UpdateFlags;

// Bits are given by index, so bits({1, 5}) has bits 1 and 5 set and the rest clear; an empty list
// gives an empty set. Expected updates are built this way so they can be compared whole, which
// also catches a stray extra bit.
Flags bits(std::initializer_list<unsigned> list) {
  Flags flags;
  for (unsigned bit : list) flags.set(bit);
  return flags;
}

/// Keeps every update's flags (without the queued bit) and the placement it would give the library.
template <class Base>
class Recording : public Base {
 public:
  explicit Recording(const char* name) : Base(name) {}
  std::vector<Flags> updates() const {
    // Returned by value under the lock, so the caller gets a snapshot that a later update can
    // neither change nor invalidate.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_updates;
  }
  Transform lastTransform() const {
    // The placement seen by the latest update. Before the first update it is a default Transform,
    // and clear() leaves it as it was.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastTransform;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_updates.clear();
  }

 protected:
  // Component
  void updateImpl(const Flags& flags) override {
    // Stands in for the base class's own update, which is not called: the flags and the placement
    // are recorded and nothing else happens.
    std::lock_guard<std::mutex> lock(m_mutex);
    Flags recorded = flags;
    // The queued bit belongs to the delivery of the update, not to what changed; left in, it would
    // break the exact comparisons with bits().
    recorded.reset(Component::UPDATE_FLAG_QUEUED);
    m_updates.push_back(recorded);
    // Read during the update itself, because this is the moment a back end would take the
    // placement. The "this->" is needed since the base class depends on the template parameter.
    m_lastTransform = this->getCurrentTransform();
  }

 private:
  // Guards both fields below; mutable because the const getters lock it too.
  mutable std::mutex m_mutex;
  std::vector<Flags> m_updates;
  Transform m_lastTransform;
};

using RecordingSource = Recording<AudioSource>;
using RecordingListener = Recording<AudioListener>;
using RecordingEnvironment = Recording<AudioEnvironment>;

// A world whose audio manager runs the silent back end. Components are made by the test, given a
// manager with bound() and put into the world with live(); the test keeps its own reference to
// each component and must release it, while the holder objects are released by the fixture.
class SilentAudio : public ::testing::Test {
 protected:
  // The manager is fetched from the world, so world has to be initialised first. Members are
  // initialised in declaration order, which means the two declarations below must keep their
  // order.
  SilentAudio() : world(makeAudioWorld(AudioManager::IMPLEMENTATION_NONE)), audio(world->getAudioManager()) {}
  // Gives back the creator's reference to each holder. The body runs before the members are
  // destroyed, so the world is still alive here. A test that releases the holders itself must
  // empty the list first.
  ~SilentAudio() override {
    for (WorldObject* object : objects) object->removeReference();
  }
  template <class T>
  T* bound(T* component) {
    // A recording component is made with new rather than by the manager's create methods, so it
    // has to be told its manager by hand before it is used.
    component->setManager(audio);
    return component;
  }
  /// Joins the world on an object of its own at transform; the world's data is updated once.
  WorldObject* live(Component* component, const Transform& transform = Transform()) {
    // The object is complete, with its transform and component, before it enters the world.
    // Joining makes the component live and gives one update; the frame that follows gives a second
    // one for the placement. Tests that count updates either expect these two or call clear()
    // first.
    auto* object = new WorldObject("Holder");
    object->setTransform(transform);
    object->addComponent(component);
    world->addWorldObject(object);
    // Keeps the reference from new until the fixture's destructor; callers must not release the
    // returned object on their own.
    objects.push_back(object);
    world->executeFrame();
    return object;
  }

  // Declared first and so destroyed last, after the list of holders is gone.
  std::unique_ptr<WorldManager> world;
  AudioManager* audio;
  std::vector<WorldObject*> objects;
};

// Compares the length of the difference, not each axis, and counts a distance equal to the
// tolerance as near.
bool near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) { return (a - b).length() <= tolerance; }

}  // namespace

TEST_F(SilentAudio, ComponentsStartWithTheirDefaultsAndCloneToNothing) {
  EXPECT_EQ(audio->getAudioImplementation(), AudioManager::IMPLEMENTATION_NONE);
  AudioSource* source = audio->createSource("Source");
  AudioListener* listener = audio->createListener("Listener");
  AudioEnvironment* environment = audio->createEnvironment("Environment");
  AudioOcclusion* occlusion = audio->createOcclusion("Occlusion");
  // Same order as types below, since the loop pairs the two arrays by index.
  AudioComponent* all[] = {source, listener, environment, occlusion};
  const Component::Type types[] = {Component::TYPE_AUDIO_SOURCE, Component::TYPE_AUDIO_LISTENER,
                                   Component::TYPE_AUDIO_ENVIRONMENT, Component::TYPE_AUDIO_OCCLUSION};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i]->getType(), types[i]);
    EXPECT_EQ(all[i]->getManager(), audio) << "bound before it joins any object";
    EXPECT_EQ(all[i]->getAudioRenderer(), audio->getAudioRenderer());
    EXPECT_EQ(all[i]->getGain(), 1.0f);
    EXPECT_TRUE(all[i]->isValid());
    // Cloning is refused with null even though a name and a flag are given, and the count of 1
    // checked next shows that the refused clone left no reference behind.
    EXPECT_EQ(all[i]->clone("Copy", true), nullptr);
    EXPECT_EQ(all[i]->getReferenceCount(), 1);
  }
  EXPECT_EQ(source->getName(), "Source");
  EXPECT_EQ(source->getAudioSample(), nullptr);
  EXPECT_EQ(source->getState(), AudioSource::STATE_INITIAL);
  EXPECT_FALSE(source->isLooping());
  EXPECT_EQ(source->getReferenceDistance(), 1.0f);
  EXPECT_EQ(source->getMaxDistance(), 10000.0f);
  EXPECT_EQ(source->getDirection(), Vector3::UNIT_Z);
  EXPECT_EQ(source->getMinGain(), 0.0f);
  EXPECT_EQ(source->getMaxGain(), 1.0f);
  // Both cone angles start as a full turn, so no direction lies outside the cone and the outer
  // gain has no effect until the angles are narrowed.
  EXPECT_FLOAT_EQ(source->getInnerAngle().valueRadians(), Math::TWO_PI());
  EXPECT_FLOAT_EQ(source->getOuterAngle().valueRadians(), Math::TWO_PI());
  EXPECT_EQ(source->getOuterGain(), 1.0f);
  EXPECT_EQ(source->getRolloff(), 1.0f);
  EXPECT_EQ(source->getPitch(), 1.0f);
  EXPECT_EQ(environment->getDistanceModel(), AudioEnvironment::DISTANCE_MODEL_LINEAR);
  EXPECT_FLOAT_EQ(environment->getSoundSpeed(), 343.3f);
  EXPECT_EQ(environment->getDopplerFactor(), 1.0f);
  EXPECT_EQ(environment->getUnitScale(), 1.0f);
  EXPECT_EQ(occlusion->getAudioShape(), nullptr);

  // The silent back end does hand out a sample object, but one that never becomes valid: loading
  // and streaming both report failure and its length is 0. Callers therefore have to check
  // isValid() and not just the pointer.
  AudioSample* sample = audio->createSample("Sample");
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(&sample->getComponentManager(), audio);
  EXPECT_FALSE(sample->isValid());
  EXPECT_FALSE(sample->loadSampleFromFile("any.wav"));
  EXPECT_FALSE(sample->streamSampleFromFile("any.wav"));
  EXPECT_EQ(sample->getSampleLength(AudioSample::UNITS_BYTES), 0.0f);
  // Each create call gave the test one reference. The sample is not in the array, so it is
  // released separately.
  for (Component* component : all) component->removeReference();
  sample->removeReference();
}

// Both components are live, so a setter must lead to an update before it returns; no frame is run
// between the call and the check.
TEST_F(SilentAudio, EachSetterStoresItsValueAndRaisesItsOwnBitAtOnce) {
  auto* source = bound(new RecordingSource("Source"));
  auto* environment = bound(new RecordingEnvironment("Environment"));
  live(source);
  live(environment);
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> stored;
    // Tells the loop which recorder to read. Bit numbers alone would not do, because they are
    // counted per component type: bit 1 is the gain on both, while bit 3 is the state of a source
    // and the sound speed of an environment.
    AudioComponent* component;
    unsigned bit;
  };
  // Except for the time, each value differs from the component's default, so the stored check
  // cannot pass on an untouched field. The time case expects 0 after setting 2, since nothing
  // plays here, yet its bit must still be raised. The sample's bit 2 is missing because it has a
  // test of its own.
  const Case cases[] = {
      {"gain", [&] { source->setGain(0.25f); }, [&] { return source->getGain() == 0.25f; }, source, 1},
      {"state", [&] { source->setState(AudioSource::STATE_PAUSED); },
       [&] { return source->getState() == AudioSource::STATE_PAUSED; }, source, 3},
      {"time", [&] { source->setTime(2.0f, AudioSample::UNITS_SAMPLES); },
       [&] { return source->getTime(AudioSample::UNITS_SAMPLES) == 0.0f; }, source, 4},
      {"looping", [&] { source->setIsLooping(true); }, [&] { return source->isLooping(); }, source, 5},
      {"reference distance", [&] { source->setReferenceDistance(2.0f); },
       [&] { return source->getReferenceDistance() == 2.0f; }, source, 6},
      {"max distance", [&] { source->setMaxDistance(20.0f); }, [&] { return source->getMaxDistance() == 20.0f; },
       source, 7},
      {"min gain", [&] { source->setMinGain(0.1f); }, [&] { return source->getMinGain() == 0.1f; }, source, 9},
      {"max gain", [&] { source->setMaxGain(0.9f); }, [&] { return source->getMaxGain() == 0.9f; }, source, 10},
      {"direction", [&] { source->setDirection(Vector3::UNIT_X); },
       [&] { return source->getDirection() == Vector3::UNIT_X; }, source, 11},
      {"inner angle", [&] { source->setInnerAngle(Radian(1.0f)); },
       [&] { return source->getInnerAngle().valueRadians() == 1.0f; }, source, 12},
      {"outer angle", [&] { source->setOuterAngle(Radian(2.0f)); },
       [&] { return source->getOuterAngle().valueRadians() == 2.0f; }, source, 13},
      {"outer gain", [&] { source->setOuterGain(0.5f); }, [&] { return source->getOuterGain() == 0.5f; }, source, 14},
      {"rolloff", [&] { source->setRolloff(3.0f); }, [&] { return source->getRolloff() == 3.0f; }, source, 15},
      {"pitch", [&] { source->setPitch(1.5f); }, [&] { return source->getPitch() == 1.5f; }, source, 16},
      {"environment gain", [&] { environment->setGain(0.5f); }, [&] { return environment->getGain() == 0.5f; },
       environment, 1},
      {"distance model", [&] { environment->setDistanceModel(AudioEnvironment::DISTANCE_MODEL_EXPONENT); },
       [&] { return environment->getDistanceModel() == AudioEnvironment::DISTANCE_MODEL_EXPONENT; }, environment, 2},
      {"sound speed", [&] { environment->setSoundSpeed(300.0f); },
       [&] { return environment->getSoundSpeed() == 300.0f; }, environment, 3},
      {"doppler", [&] { environment->setDopplerFactor(2.0f); }, [&] { return environment->getDopplerFactor() == 2.0f; },
       environment, 4},
      {"unit scale", [&] { environment->setUnitScale(0.01f); }, [&] { return environment->getUnitScale() == 0.01f; },
       environment, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the updates from going live and from the case before, so that exactly one is left to
    // count.
    source->clear();
    environment->clear();
    c.set();
    // The table holds base class pointers, so the recorder type has to be restored. The cast is
    // valid because a row that does not name the source names the environment.
    const std::vector<Flags> updates =
        c.component == source ? source->updates() : static_cast<RecordingEnvironment*>(c.component)->updates();
    // Stops the test when the count is wrong, as reading updates[0] of an empty list would be
    // undefined.
    ASSERT_EQ(updates.size(), 1u) << "applied at once, once";
    EXPECT_EQ(updates[0], bits({c.bit}));
    EXPECT_TRUE(c.stored());
  }
  // The holder objects still keep their own references, so the components live on until the
  // fixture takes the world down.
  source->removeReference();
  environment->removeReference();
}

TEST_F(SilentAudio, ValuesSetBeforeGoingLiveArriveInOneUpdateWithThePlace) {
  // Has a manager but no object yet, so the three setters below can only store their values and
  // collect bits.
  auto* source = bound(new RecordingSource("Early"));
  source->setGain(0.5f);
  source->setPitch(2.0f);
  source->setIsLooping(true);
  EXPECT_TRUE(source->updates().empty()) << "nothing applied before it is live";
  const Transform place(Vector3(1.0f, 2.0f, 3.0f));
  live(source, place);
  const std::vector<Flags> updates = source->updates();
  ASSERT_EQ(updates.size(), 2u) << "going live, then the first world update placing it";
  // The collected bits 1, 5 and 16 (gain, looping, pitch) come together with the placement bit in
  // a single update. Three separate updates would mean that going live replayed the setters one by
  // one.
  EXPECT_EQ(updates[0], bits({1, 5, 16, Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED}));
  EXPECT_EQ(updates[1], bits({Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED}));
  // The last transform was taken in the second update, after the frame had placed the object.
  EXPECT_TRUE(near(source->lastTransform().getPosition(), place.getPosition()));
  EXPECT_EQ(source->getGain(), 0.5f);
  EXPECT_EQ(source->getPitch(), 2.0f);

  // Activation has to apply everything, changed or not, because a freshly made library source
  // knows none of the stored values.
  source->activate();
  ASSERT_EQ(source->updates().size(), 3u);
  // The recorder removed the queued bit, so it is put back before asking whether all bits are set.
  // Index 2 follows the two updates from going live.
  EXPECT_TRUE((source->updates()[2] | bits({Component::UPDATE_FLAG_QUEUED})).all()) << "activation: every bit";
  source->removeReference();
}

TEST_F(SilentAudio, TheSampleBitIsRaisedOnlyWhenTheSampleChangesAndReferencesFollowIt) {
  auto* source = bound(new RecordingSource("Source"));
  live(source);
  AudioSample* sample = audio->createSample("Sample");
  source->clear();
  source->setAudioSample(sample);
  // One reference is the test's and one the source's; the source must hold its own, so that a
  // caller may release the sample while it is still attached.
  EXPECT_EQ(sample->getReferenceCount(), 2);
  EXPECT_EQ(source->updates(), std::vector<Flags>{bits({2})});
  source->setAudioSample(sample);
  EXPECT_EQ(source->updates().size(), 1u) << "the sample held: nothing";
  // Detaching counts as a change like any other: bit 2 is raised again so that the back end can
  // let go of the sample as well.
  source->setAudioSample(nullptr);
  EXPECT_EQ(sample->getReferenceCount(), 1) << "the old sample released";
  EXPECT_EQ(source->updates().size(), 2u);
  EXPECT_EQ(source->updates()[1], bits({2}));
  EXPECT_EQ(source->getAudioSample(), nullptr);

  // Attached once more so that the source still holds the sample when it is destroyed.
  source->setAudioSample(sample);
  source->removeReference();
  // The source dies only after its last holder does. The test's reference went above; now the
  // world drops the objects, and the loop below drops the fixture's references to them.
  world->removeAllWorldObjects();
  for (WorldObject* object : objects) object->removeReference();
  // Without this the fixture's destructor would release the same objects a second time.
  objects.clear();
  EXPECT_EQ(sample->getReferenceCount(), 1) << "a destroyed source lets go of its sample";
  sample->removeReference();
}

TEST_F(SilentAudio, AChangedHeadPoseMovesOnlyTheActiveListener) {
  auto* listener = bound(new RecordingListener("Listener"));
  live(listener);
  Matrix4 pose;
  pose.setTrans(Vector3(0.1f, 0.2f, 0.3f));
  // The listener is live but not active, so the manager has nobody to pass the pose to.
  audio->setHeadPose(pose);
  EXPECT_EQ(audio->getHeadPose(), pose) << "without an active listener the pose is stored only";

  audio->setActiveListener(listener);
  EXPECT_EQ(audio->getActiveListener(), listener);
  EXPECT_EQ(listener->getReferenceCount(), 3) << "its creator, its object and the back end";
  // Removes the updates from going live, and any that came with becoming active, before the pose
  // is tested.
  listener->clear();
  // The manager compares with the pose it holds. This one was stored before the listener became
  // active, and it still counts as unchanged.
  audio->setHeadPose(pose);
  EXPECT_TRUE(listener->updates().empty()) << "the same pose raises nothing";
  Matrix4 moved;
  moved.setTrans(Vector3(0.0f, 0.0f, 0.5f));
  // A different pose reaches the listener as a plain placement change, the same bit that a moved
  // object raises, and does so inside the call with no frame needed.
  audio->setHeadPose(moved);
  EXPECT_EQ(listener->updates(), std::vector<Flags>{bits({Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED})});
  EXPECT_EQ(audio->getHeadPose(), moved);

  // Makes the back end give up its reference, which leaves the test's and the object's.
  audio->setActiveListener(nullptr);
  EXPECT_EQ(listener->getReferenceCount(), 2);
  listener->removeReference();
}

TEST_F(SilentAudio, AListenerSitsAtTheHeadOnTheOnScreenDisplayAndAtItsObjectWithoutOne) {
  auto* listener = bound(new RecordingListener("Listener"));
  auto* source = bound(new RecordingSource("Source"));
  // The quarter turn about Y lets the orientation check below tell the object's part from the
  // display's.
  const Transform place(Vector3(10.0f, 0.0f, 0.0f), Vector3::UNIT_SCALE,
                        Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_Y));
  // The source gets the same place as the listener and serves as the control: whatever the head
  // does, it must stay there.
  live(listener, place);
  live(source, place);
  audio->setActiveListener(listener);
  Matrix4 head;
  head.setTrans(Vector3(0.0f, 0.0f, 0.5f));
  audio->setHeadPose(head);
  EXPECT_TRUE(near(listener->lastTransform().getPosition(), place.getPosition()))
      << "no on-screen buffer: its object's place";

  DisplayInfo::Display display;
  display.screenOffset = Vector3(0.0f, 0.2f, 0.0f);
  display.tilt = 90.0f;
  auto* buffer = new DisplayBuffer(display);
  // The object that carries the buffer joins the fixture's list, so it is released with the
  // others; the test's own reference to the buffer is dropped at the end.
  objects.push_back(showOnScreen(world.get(), buffer));
  ASSERT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), buffer);
  // Forces an update, so the recorder takes a placement that was worked out with the buffer in
  // place.
  listener->activate();
  // The display's tilt of 90 degrees about X takes the head's 0.5 m toward the viewer to 0.5 m
  // down, raised by the display's offset of 0.2 m; the object's turn about Y keeps that height.
  EXPECT_TRUE(near(listener->lastTransform().getPosition(), Vector3(10.0f, -0.3f, 0.0f)));
  // The head pose has no rotation, so what remains is the display's tilt applied inside the
  // object's turn. The order matters, as the two rotations do not commute. The position check
  // cannot show the turn, because the offset lies along the Y axis.
  const Quaternion expected =
      place.getOrientation() * Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_X);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
  // absolute value accepts both.
  EXPECT_NEAR(std::fabs(listener->lastTransform().getOrientation().dot(expected)), 1.0f, 1e-4f);

  source->activate();
  EXPECT_TRUE(near(source->lastTransform().getPosition(), place.getPosition())) << "sources never follow the head";
  audio->setActiveListener(nullptr);
  listener->removeReference();
  source->removeReference();
  buffer->removeReference();
}

TEST(AudioManagerHead, TheTrackedHeadMovesTheListenerOncePerChangedFrame) {
  orvane::engine::testing::InputTestWorld test;
  AudioManager* audio = test.world->getAudioManager();
  InputComponent6Dof* head = test.input()->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  WorldObject* headObject = orvane::engine::testing::attach(test.world.get(), head, "HeadObject");
  // Counted after attaching, so that the object's reference is included and the later difference
  // is the manager's alone.
  const int references = head->getReferenceCount();
  audio->setHeadTracker(head);
  EXPECT_EQ(audio->getHeadTracker(), head);
  EXPECT_EQ(head->getReferenceCount(), references + 1);
  auto* listener = new RecordingListener("Listener");
  listener->setManager(audio);
  WorldObject* listenerObject = orvane::engine::testing::attach(test.world.get(), listener, "ListenerObject");
  audio->setActiveListener(listener);
  EXPECT_TRUE(audio->isComponentHeadTracking(listener));
  // Gets the placement update out of the way; otherwise it would be counted with the first pose.
  test.world->executeFrame();  // the listener's object is placed once

  const Matrix4 poses[] = {orvane::engine::testing::translation(0.0f, 0.0f, 0.6f),
                           orvane::engine::testing::translation(0.0f, 0.0f, 0.6f),
                           orvane::engine::testing::translation(0.1f, 0.0f, 0.6f)};
  // The first pose is new, the second repeats it and the third moves 0.1 along X, which gives 1, 0
  // and 1 updates.
  const size_t expectedUpdates[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    listener->clear();
    // The pose goes from the test tracker to the head component and on to the manager during the
    // frame; nothing calls setHeadPose here. The manager must report the right pose even in the
    // frame that raises no update.
    test.source->setPose(orvane::tracker::TrackerTarget::TYPE_HEAD, poses[i]);
    test.world->executeFrame();
    EXPECT_EQ(listener->updates().size(), expectedUpdates[i]);
    EXPECT_EQ(audio->getHeadPose(), poses[i]);
  }
  // Clearing the tracker gives back the manager's reference, so the count returns to the value
  // noted before.
  audio->setHeadTracker(nullptr);
  EXPECT_EQ(head->getReferenceCount(), references);
  audio->setActiveListener(nullptr);
  headObject->removeReference();
  listenerObject->removeReference();
  listener->removeReference();
  head->removeReference();
}

TEST(AudioManagerImplementation, AnUnknownImplementationIsReportedAndRunsSilently) {
  LogCapture log;
  AudioManager manager;
  // The value lies outside the implementations the manager knows. It must be named in the log and
  // replaced by the silent back end, so that callers still get working objects and need no special
  // case.
  manager.initialize(nullptr, static_cast<AudioManager::Implementation>(7));
  EXPECT_EQ(log.text(), "Unknown Renderer: 7\n");
  EXPECT_EQ(manager.getAudioImplementation(), AudioManager::IMPLEMENTATION_NONE);
  AudioSource* source = manager.createSource("Source");
  ASSERT_NE(source, nullptr);
  // The call must be accepted without effect: 3 seconds are set and 0 is read back, since there is
  // no playback position to move.
  source->setTime(3.0f, AudioSample::UNITS_SECONDS);
  EXPECT_EQ(source->getTime(AudioSample::UNITS_SECONDS), 0.0f) << "the silent back end plays nothing";
  source->removeReference();
}

TEST(AudioManagerImplementation, WithoutBackEndNothingIsCreatedAndNothingIsForwarded) {
  // initialize() is never called, so there is no back end; each create call must answer null
  // instead of using one.
  AudioManager manager;
  EXPECT_EQ(manager.createSource("S"), nullptr);
  EXPECT_EQ(manager.createListener("L"), nullptr);
  EXPECT_EQ(manager.createEnvironment("E"), nullptr);
  EXPECT_EQ(manager.createOcclusion("O"), nullptr);
  EXPECT_EQ(manager.createSample("A"), nullptr);
  EXPECT_EQ(manager.getActiveListener(), nullptr);
  // The pose is kept by the manager itself, so it can be set and read back without a back end. The
  // frame in between has neither a tracker nor a listener and must leave the pose alone.
  manager.setHeadPose(Matrix4::ZERO);
  manager.newFrame(0.0, 0.0);
  EXPECT_EQ(manager.getHeadPose(), Matrix4::ZERO);
}
