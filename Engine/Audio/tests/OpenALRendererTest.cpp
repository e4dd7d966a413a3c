// OpenAL back end on OpenAL Soft's null driver: devices, live values, sources leaving and rejoining, gains.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioOcclusion.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAL/OpenALRenderer.h"
#include "Engine/Audio/OpenAL/OpenALSample.h"
#include "Engine/Audio/OpenAL/OpenALSource.h"
#include "Engine/Audio/tests/AudioTesting.h"
#include "OVCommon/testing/LogCapture.h"

using namespace orvane::engine;
using orvane::common::Math;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::testing::LogCapture;
using orvane::testing::makeAudioWorld;
using orvane::testing::tone;

namespace {

// Evaluated during static initialisation, before a fixture constructor or test body can open a
// device.
const bool nullDriver = (orvane::testing::useNullAudioDriver(), true);

/// A back end whose device list the test writes.
class ListedDevices : public OpenALRenderer {
 public:
  // Stands in for findDevices, so a test can list a name that no driver knows. defaultDevice is an
  // index into names, or NO_DEVICE, and the list is changed with the device lock held.
  void setNames(std::vector<std::string> names, int defaultDevice) {
    std::lock_guard<const orvane::common::Mutex> lock(getDeviceLock());
    setDevices(std::move(names), defaultDevice);
  }
  using OpenALRenderer::readDeviceList;
};

/// An explicit world on the OpenAL back end with its default device open.
class OpenALAudio : public ::testing::Test {
 protected:
  // audio is taken from world, which works because world is declared first and so is initialised
  // first. The devices are found before the default is asked for, since that is an index into the
  // list found.
  OpenALAudio() : world(makeAudioWorld(AudioManager::IMPLEMENTATION_OPENAL)), audio(world->getAudioManager()) {
    renderer = audio->getAudioRenderer();
    renderer->findDevices();
    renderer->setActiveDevice(renderer->getDefaultDevice());
  }
  // Runs from users to used: objects leave the world, then the objects, the components and the
  // sample they play are released. The world shuts down last, so all of this happens while the
  // audio back end is still there.
  ~OpenALAudio() override {
    world->removeAllWorldObjects();
    for (WorldObject* object : objects) object->removeReference();
    for (Component* component : components) component->removeReference();
    if (sample) sample->removeReference();
    world->shutdown();
  }
  /// Joins the world on an object of its own at transform, placed by one frame.
  WorldObject* live(Component* component, const Transform& transform = Transform()) {
    // The fixture keeps the object's reference and drops it in its destructor, so callers must not
    // release the pointer they get. The transform is set before joining, so that the frame already
    // sees it.
    auto* object = new WorldObject("Holder");
    object->setTransform(transform);
    object->addComponent(component);
    world->addWorldObject(object);
    objects.push_back(object);
    world->executeFrame();
    return object;
  }
  // Hands the caller's reference to the fixture, which drops it at the end. The argument comes
  // back with its own type, so the call can wrap a create call directly.
  template <class T>
  T* keep(T* component) {
    components.push_back(component);
    return component;
  }
  /// A second of a 16-bit mono tone at 44100 Hz.
  OpenALSample* toneSample() {
    // Call it once per test: the fixture has room for one sample, and its destructor releases just
    // that one.
    sample = static_cast<OpenALSample*>(audio->createSample("Tone"));
    // 44100 frames of one 2-byte value make 88200 bytes.
    std::vector<std::uint8_t> data = tone(16, 1, 44100, 44100);
    EXPECT_TRUE(sample->loadSampleFromData(data.data(), static_cast<unsigned>(data.size()), 16, 44100, 1));
    return sample;
  }

  std::unique_ptr<WorldManager> world;
  AudioManager* audio;
  AudioRenderer* renderer;
  std::vector<WorldObject*> objects;
  std::vector<Component*> components;
  // Stays null in tests that play nothing, and the destructor then skips it.
  OpenALSample* sample = nullptr;
};

}  // namespace

// Choosing the open device again must leave it alone, while an index outside the list must close
// it. A live source serves as the probe, because its OpenAL source exists just as long as the
// context does.
TEST_F(OpenALAudio, TheNullDriverIsTheDefaultDeviceAndTheActiveOneIsNotReopened) {
  EXPECT_EQ(audio->getAudioImplementation(), AudioManager::IMPLEMENTATION_OPENAL);
  ASSERT_NE(dynamic_cast<OpenALRenderer*>(renderer), nullptr);
  ASSERT_GE(renderer->getNumDevices(), 1);
  EXPECT_EQ(renderer->getDeviceName(renderer->getDefaultDevice()), "No Output");
  EXPECT_EQ(renderer->getActiveDevice(), renderer->getDefaultDevice());
  // The first index below the list and the first one past it both get the placeholder name.
  EXPECT_EQ(renderer->getDeviceName(-1), "NULL device");
  EXPECT_EQ(renderer->getDeviceName(renderer->getNumDevices()), "NULL device");

  AudioSource* source = keep(audio->createSource("Source"));
  ASSERT_NE(dynamic_cast<OpenALSource*>(source), nullptr);
  EXPECT_FALSE(source->isValid()) << "no OpenAL source before it is added";
  live(source);
  ASSERT_TRUE(source->isValid());
  // Noted before the device is chosen again. Together with isValid, an unchanged name shows that
  // the context was kept.
  const unsigned name = static_cast<OpenALSource*>(source)->getSource();

  renderer->setActiveDevice(renderer->getDefaultDevice());
  EXPECT_TRUE(source->isValid()) << "the context of the active device survives";
  EXPECT_EQ(static_cast<OpenALSource*>(source)->getSource(), name);
  LogCapture log;
  // The source is still in the world at this point; it becomes invalid because its context goes,
  // not because it was removed.
  renderer->setActiveDevice(renderer->getNumDevices() + 5);
  EXPECT_EQ(renderer->getActiveDevice(), AudioRenderer::NO_DEVICE);
  EXPECT_EQ(log.text(), "") << "out of range means no device: nothing is opened";
  EXPECT_FALSE(source->isValid()) << "the device and its context closed";
}

// The device list is written by hand: index 0 is the null driver's real name, index 1 one that
// cannot be opened. The renderer runs without a world, so the test itself must shut it down and
// release it.
TEST(OpenALDevices, ADeviceThatDoesNotOpenIsLoggedAndLeavesNoDevice) {
  LogCapture log;
  auto* renderer = new ListedDevices;
  renderer->initialize(nullptr);
  renderer->setNames({"No Output", "No Such Device"}, 0);
  renderer->setActiveDevice(0);
  EXPECT_EQ(renderer->getActiveDevice(), 0);
  // Device 0 is open when this fails. It is not kept as a fallback: the active device becomes
  // NO_DEVICE.
  renderer->setActiveDevice(1);
  EXPECT_EQ(renderer->getActiveDevice(), AudioRenderer::NO_DEVICE);
  EXPECT_TRUE(log.contains("\"No Such Device\"")) << log.text();
  renderer->setActiveDevice(0);
  EXPECT_EQ(renderer->getActiveDevice(), 0) << "a later choice opens again";
  renderer->shutdown();
  EXPECT_EQ(renderer->getActiveDevice(), AudioRenderer::NO_DEVICE);
  renderer->removeReference();
}

// Checks the parsing of the list first, then what choosing a default that matched nothing does.
TEST(OpenALDevices, TheDefaultIsTheLastListedNameEqualToItAndAnUnmatchedDefaultOpensNothing) {
  struct Case {
    const char* list;  // NUL-separated, ended by an empty name
    const char* defaultName;
    size_t count;
    int defaultDevice;
  };
  // In A, B, A with default A the result is 2, the later match, not 0. A default that is absent
  // from the list, or null, gives -1, and a list that starts with an empty name holds no devices.
  const Case cases[] = {
      {"A\0B\0\0", "B", 2, 1}, {"A\0B\0A\0\0", "A", 3, 2}, {"A\0B\0\0", "C", 2, -1},
      {"\0", "A", 0, -1},      {"A\0\0", nullptr, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultName ? c.defaultName : "(none)");
    // The leftover entry shows that the output is replaced, not appended to: A and B must give a
    // count of 2, not 3.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ListedDevices::readDeviceList(c.list, c.defaultName, names), c.defaultDevice);
    EXPECT_EQ(names.size(), c.count);
  }
  LogCapture log;
  auto* renderer = new ListedDevices;
  renderer->initialize(nullptr);
  // The one listed device could be opened, but the default is NO_DEVICE, and choosing that must
  // not fall back to the device at index 0.
  renderer->setNames({"No Output"}, AudioRenderer::NO_DEVICE);
  renderer->setActiveDevice(renderer->getDefaultDevice());
  EXPECT_EQ(renderer->getActiveDevice(), AudioRenderer::NO_DEVICE);
  EXPECT_FALSE(log.contains("audio device")) << "nothing was opened";
  renderer->shutdown();
  renderer->removeReference();
}

// The source is live before anything is set, so each value goes to the library and comes back from
// it. The holder is turned a quarter circle about Y to make the direction check meaningful.
TEST_F(OpenALAudio, SourceGettersReadTheLibrarysValues) {
  AudioSource* source = keep(audio->createSource("Source"));
  live(source, Transform(Vector3::ZERO, Vector3::UNIT_SCALE,
                         Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_Y)));
  // Pairs a setter with its getter, so one loop covers every float property. The lambdas refer to
  // the local source and are valid within this test.
  struct Case {
    const char* name;
    std::function<void(float)> set;
    std::function<float()> get;
    float value;
  };
  const Case cases[] = {
      {"gain", [&](float v) { source->setGain(v); }, [&] { return source->getGain(); }, 0.3f},
      {"reference distance", [&](float v) { source->setReferenceDistance(v); },
       [&] { return source->getReferenceDistance(); }, 2.0f},
      {"max distance", [&](float v) { source->setMaxDistance(v); }, [&] { return source->getMaxDistance(); }, 50.0f},
      {"min gain", [&](float v) { source->setMinGain(v); }, [&] { return source->getMinGain(); }, 0.1f},
      {"max gain", [&](float v) { source->setMaxGain(v); }, [&] { return source->getMaxGain(); }, 0.8f},
      {"outer gain", [&](float v) { source->setOuterGain(v); }, [&] { return source->getOuterGain(); }, 0.2f},
      {"rolloff", [&](float v) { source->setRolloff(v); }, [&] { return source->getRolloff(); }, 0.5f},
      {"pitch", [&](float v) { source->setPitch(v); }, [&] { return source->getPitch(); }, 1.5f},
      // Sent in degrees, read back in radians.
      {"inner angle", [&](float v) { source->setInnerAngle(Radian(v)); },
       [&] { return source->getInnerAngle().valueRadians(); }, 1.0f},
      {"outer angle", [&](float v) { source->setOuterAngle(Radian(v)); },
       [&] { return source->getOuterAngle().valueRadians(); }, 2.0f},
  };
  // Each value differs from OpenAL's own default for the property, such as 1 for gain, rolloff and
  // pitch or 0 for outer gain, so reading back an untouched default fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(c.value);
    EXPECT_NEAR(c.get(), c.value, 1e-5f);
  }
  // OpenAL accepts positive pitches only. The 1.5 expected next is what the pitch case in the loop
  // left behind, so that case must stay in the table.
  source->setPitch(-1.0f);
  EXPECT_FLOAT_EQ(source->getPitch(), 1.5f) << "the library refused it: the getter reads the library";
  source->setIsLooping(true);
  EXPECT_TRUE(source->isLooping());
  // The quarter turn carries the object's X axis onto the world's Z axis. Getting X back shows
  // that the getter undoes the rotation; with an unrotated holder the two frames could not be told
  // apart.
  source->setDirection(Vector3::UNIT_X);
  const Vector3 direction = source->getDirection();
  EXPECT_NEAR((direction - Vector3::UNIT_X).length(), 0.0f, 1e-5f) << "back in the object's frame";
  // A unit outside the enumeration's values gives zero.
  EXPECT_EQ(source->getTime(static_cast<AudioSample::Units>(5)), 0.0f);
}

// The sample is set before the source joins the world, so the buffer check shows that joining
// hands the stored sample to the new OpenAL source.
TEST_F(OpenALAudio, PlayPositionAndStateAreTheLibrarys) {
  AudioSource* source = keep(audio->createSource("Source"));
  source->setAudioSample(toneSample());
  live(source);
  EXPECT_EQ(static_cast<OpenALSource*>(source)->getBuffer(), sample->getBuffer());
  source->setState(AudioSource::STATE_PLAYING);
  EXPECT_EQ(source->getState(), AudioSource::STATE_PLAYING);
  source->setState(AudioSource::STATE_PAUSED);
  EXPECT_EQ(source->getState(), AudioSource::STATE_PAUSED);
  // The source is paused here, so the position stands still between setting and reading. Half a
  // second at 44100 Hz is 22050 samples, and at 2 bytes each 44100 bytes.
  source->setTime(0.5f, AudioSample::UNITS_SECONDS);
  EXPECT_NEAR(source->getTime(AudioSample::UNITS_SECONDS), 0.5f, 1e-3f);
  EXPECT_NEAR(source->getTime(AudioSample::UNITS_SAMPLES), 22050.0f, 1.0f);
  EXPECT_NEAR(source->getTime(AudioSample::UNITS_BYTES), 44100.0f, 2.0f);
  source->setState(AudioSource::STATE_INITIAL);
  EXPECT_EQ(source->getState(), AudioSource::STATE_INITIAL);
}

// What happens on leaving the world depends on the state at that moment: a playing source keeps
// its OpenAL source, a stopped one gives it up and gets a new one on its return.
TEST_F(OpenALAudio, ARemovedPlayingSourcePlaysOnAndAStoppedOneIsRemadeOnRejoining) {
  AudioSource* playing = keep(audio->createSource("Playing"));
  AudioSource* stopped = keep(audio->createSource("Stopped"));
  toneSample();
  // All of this is set before the sources are live and has to be applied when they join. Looping
  // keeps the playing one from ending during the test, and pitch 0.5 is a value to recognise after
  // the other is remade.
  for (AudioSource* source : {playing, stopped}) {
    source->setAudioSample(sample);
    source->setIsLooping(true);
    source->setPitch(0.5f);
    source->setState(AudioSource::STATE_PLAYING);
  }
  WorldObject* playingObject = live(playing);
  WorldObject* stoppedObject = live(stopped);
  EXPECT_EQ(playing->getState(), AudioSource::STATE_PLAYING);
  // Done while the source is still live, so the stop reaches the library before the removal looks
  // at the state.
  stopped->setState(AudioSource::STATE_STOPPED);

  world->removeWorldObject(playingObject);
  world->removeWorldObject(stoppedObject);
  EXPECT_TRUE(playing->isValid());
  EXPECT_EQ(playing->getState(), AudioSource::STATE_PLAYING);
  EXPECT_FALSE(stopped->isValid()) << "a stopped source gives its OpenAL source back";

  // The fixture's reference has kept the object alive since its removal. No frame runs before the
  // checks: adding the object is enough to remake the source.
  world->addWorldObject(stoppedObject);
  ASSERT_TRUE(stopped->isValid()) << "remade on rejoining";
  EXPECT_FLOAT_EQ(stopped->getPitch(), 0.5f) << "with every value applied";
  EXPECT_TRUE(stopped->isLooping());
  EXPECT_EQ(static_cast<OpenALSource*>(stopped)->getBuffer(), sample->getBuffer());
  playing->setState(AudioSource::STATE_STOPPED);  // not live: stored only
  // The getter reads the library, which was not told of the stop.
  EXPECT_EQ(playing->getState(), AudioSource::STATE_PLAYING);
}

TEST_F(OpenALAudio, TheActiveEnvironmentSetsTheDistanceModelSpeedAndDoppler) {
  AudioEnvironment* environment = keep(audio->createEnvironment("Environment"));
  audio->setActiveEnvironment(environment);
  // Read before the environment is live. The list below leaves this model out and repeats none, so
  // each step of the loop is a real change.
  EXPECT_EQ(environment->getDistanceModel(), AudioEnvironment::DISTANCE_MODEL_LINEAR);
  const AudioEnvironment::DistanceModel models[] = {AudioEnvironment::DISTANCE_MODEL_NONE,
                                                    AudioEnvironment::DISTANCE_MODEL_INVERSE,
                                                    AudioEnvironment::DISTANCE_MODEL_INVERSE_CLAMPED,
                                                    AudioEnvironment::DISTANCE_MODEL_LINEAR_CLAMPED,
                                                    AudioEnvironment::DISTANCE_MODEL_EXPONENT,
                                                    AudioEnvironment::DISTANCE_MODEL_EXPONENT_CLAMPED};
  live(environment);
  for (AudioEnvironment::DistanceModel model : models) {
    environment->setDistanceModel(model);
    EXPECT_EQ(environment->getDistanceModel(), model);
  }
  environment->setSoundSpeed(300.0f);
  environment->setDopplerFactor(2.0f);
  // Set after the sound speed, which must still read 300 below: the getter gives back the speed as
  // it was set, whatever the scale.
  environment->setUnitScale(0.5f);
  EXPECT_FLOAT_EQ(environment->getSoundSpeed(), 300.0f);
  EXPECT_FLOAT_EQ(environment->getDopplerFactor(), 2.0f);
  EXPECT_FLOAT_EQ(environment->getUnitScale(), 0.5f);

  // Being live is not enough. This environment is in the world too, but its speed must not
  // overwrite the 300 of the active one.
  AudioEnvironment* inactive = keep(audio->createEnvironment("Inactive"));
  live(inactive);
  inactive->setSoundSpeed(100.0f);
  EXPECT_FLOAT_EQ(environment->getSoundSpeed(), 300.0f) << "only the active environment applies";
}

// OpenAL has one listener gain, so it has to carry the product of both: 0.8 times 0.5 is 0.4, and
// dividing by the environment's 0.5 gives the listener's 0.8 back.
TEST_F(OpenALAudio, TheListenerGainIsItsOwnTimesTheEnvironmentsEvenAfterNoEnvironment) {
  AudioListener* listener = keep(audio->createListener("Listener"));
  AudioEnvironment* environment = keep(audio->createEnvironment("Environment"));
  live(listener);
  live(environment);
  audio->setActiveEnvironment(environment);
  audio->setActiveListener(listener);
  listener->setGain(0.8f);
  environment->setGain(0.5f);
  EXPECT_NEAR(listener->getGain(), 0.8f, 1e-5f) << "the environment's factor divided out";
  EXPECT_NEAR(environment->getGain(), 0.5f, 1e-5f);

  audio->setActiveEnvironment(nullptr);
  EXPECT_EQ(listener->getGain(), 0.0f) << "no environment: silent";
  // Made active without being attached to an object. With 0.25 as the factor the product becomes
  // 0.2; had the silenced zero been taken for the listener's own gain, both checks below would
  // read 0.
  AudioEnvironment* next = keep(audio->createEnvironment("Next"));
  next->setGain(0.25f);
  audio->setActiveEnvironment(next);
  EXPECT_NEAR(listener->getGain(), 0.8f, 1e-5f) << "the listener's own gain, not the silenced one";
  EXPECT_NEAR(listener->getGain() * next->getGain(), 0.2f, 1e-5f);

  AudioListener* other = keep(audio->createListener("Other"));
  live(other);
  other->setGain(0.1f);
  EXPECT_NEAR(listener->getGain(), 0.8f, 1e-5f) << "only the active listener applies";
  // Without an active listener the gain reads zero, just as it does without an environment.
  audio->setActiveListener(nullptr);
  EXPECT_EQ(listener->getGain(), 0.0f);
}

TEST_F(OpenALAudio, WithoutADeviceSourcesStayInvalidAndEveryUpdateIsSkipped) {
  // Closes the device the fixture opened, before the source is made.
  renderer->setActiveDevice(AudioRenderer::NO_DEVICE);
  AudioSource* source = keep(audio->createSource("Source"));
  live(source);
  EXPECT_FALSE(source->isValid());
  source->setGain(0.5f);
  source->setState(AudioSource::STATE_PLAYING);
  // The getters do not echo the values just set: with no OpenAL source to ask, they report the
  // initial state and a gain of zero.
  EXPECT_EQ(source->getState(), AudioSource::STATE_INITIAL);
  EXPECT_EQ(source->getGain(), 0.0f);
  AudioOcclusion* occlusion = keep(audio->createOcclusion("Occlusion"));
  live(occlusion);
  EXPECT_TRUE(occlusion->isValid()) << "occlusion is kept and ignored";
}
