// What the OpenAL back end plays, heard through OpenAL Soft's wave-file writer and measured with sox.
// Each run opens the writer's device, plays a tone and closes the device, which completes the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAL/OpenALSample.h"
#include "Engine/Audio/OpenAL/OpenALSource.h"
#include "Engine/Audio/tests/AudioTesting.h"

using namespace orvane::engine;
using orvane::common::Math;
using orvane::common::Quaternion;
using orvane::common::Radian;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::testing::audioTestFolder;
using orvane::testing::makeAudioWorld;
using orvane::testing::tone;

namespace {

std::string waveFile() { return audioTestFolder() + "/out.wav"; }

/// OpenAL Soft reads its configuration at its first call: the writer's file is this process's own.
bool useWaveWriter() {
  const std::string config = audioTestFolder() + "/alsoft.conf";
  std::ofstream(config) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                           "hrtf=false\n[wave]\nfile="
                        << waveFile() << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return true;
}
const bool waveWriter = useWaveWriter();

/// Peak level in dB of one channel (1 left, 2 right) of the written file; -inf for silence. The peak of the
/// steady tone does not depend on how much silence the device wrote before the source started, which
/// varies with the machine's load; an average over the file would.
double peakLevel(int channel) {
  const std::string command = "sox " + waveFile() + " -n remix " + std::to_string(channel) + " stats 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return NAN;
  char line[256];
  double level = NAN;
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text(line);
    if (text.rfind("Pk lev dB", 0) == 0) level = std::strtod(text.c_str() + 9, nullptr);
  }
  pclose(pipe);
  return level;
}

struct Levels {
  double left;
  double right;
};

/// A world whose listener and environment are active, and a looping tone source to place.
class WaveOutput : public ::testing::Test {
 protected:
  WaveOutput() : world(makeAudioWorld(AudioManager::IMPLEMENTATION_OPENAL)), audio(world->getAudioManager()) {
    renderer = audio->getAudioRenderer();
    renderer->findDevices();
    for (int i = 0; i < renderer->getNumDevices(); ++i)
      if (renderer->getDeviceName(i) == "Wave File Writer") device = i;
    listener = audio->createListener("Listener");
    environment = audio->createEnvironment("Environment");
    source = audio->createSource("Tone");
    sample = static_cast<OpenALSample*>(audio->createSample("Tone"));
    listenerObject = attach(listener, Transform());
    environmentObject = attach(environment, Transform());
    sourceObject = attach(source, Transform());
    source->setAudioSample(sample);
  }
  ~WaveOutput() override {
    world->removeAllWorldObjects();
    for (WorldObject* object : {listenerObject, environmentObject, sourceObject}) object->removeReference();
    for (Component* component :
         {static_cast<Component*>(listener), static_cast<Component*>(environment), static_cast<Component*>(source)})
      component->removeReference();
    sample->removeReference();
    world->shutdown();
  }
  WorldObject* attach(Component* component, const Transform& transform) {
    auto* object = new WorldObject(component->getName());
    object->setTransform(transform);
    object->addComponent(component);
    world->addWorldObject(object);
    return object;
  }

  /// Plays the tone from where the source object is for a fixed time, and reads both channels.
  Levels play() {
    EXPECT_NE(device, AudioRenderer::NO_DEVICE) << "the wave-file writer is listed";
    renderer->setActiveDevice(device);
    // A new device: the buffer, the source and the active components are made and applied anew.
    std::vector<std::uint8_t> data = tone(16, 1, 44100, 44100);
    EXPECT_TRUE(sample->loadSampleFromData(data.data(), static_cast<unsigned>(data.size()), 16, 44100, 1));
    audio->setActiveEnvironment(environment);
    audio->setActiveListener(listener);
    environment->activate();
    listener->activate();
    renderer->addSource(source);
    world->executeFrame();  // places the objects
    source->setIsLooping(true);
    source->setState(AudioSource::STATE_PLAYING);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    static_cast<OpenALSource*>(source)->deleteSource();
    sample->deleteBuffer();
    renderer->setActiveDevice(AudioRenderer::NO_DEVICE);  // completes the file
    return {peakLevel(1), peakLevel(2)};
  }
  void placeSource(const Vector3& position) { sourceObject->setTransform(Transform(position)); }

  std::unique_ptr<WorldManager> world;
  AudioManager* audio;
  AudioRenderer* renderer;
  int device = AudioRenderer::NO_DEVICE;
  AudioListener* listener;
  AudioEnvironment* environment;
  AudioSource* source;
  OpenALSample* sample = nullptr;
  WorldObject* listenerObject;
  WorldObject* environmentObject;
  WorldObject* sourceObject;
};

}  // namespace

TEST_F(WaveOutput, ASourceToTheRightIsHeardOnTheRightOnly) {
  placeSource(Vector3(1.0f, 0.0f, 0.0f));
  const Levels levels = play();
  EXPECT_GT(levels.right, -30.0) << "the tone sounds";
  EXPECT_LE(levels.left, levels.right - 40.0);
}

TEST_F(WaveOutput, ASourceToTheLeftIsHeardOnTheLeftOnly) {
  placeSource(Vector3(-1.0f, 0.0f, 0.0f));
  const Levels levels = play();
  EXPECT_GT(levels.left, -30.0);
  EXPECT_LE(levels.right, levels.left - 40.0);
}

TEST_F(WaveOutput, ASourceAheadIsHeardEquallyOnBothSides) {
  placeSource(Vector3(0.0f, 0.0f, -1.0f));
  const Levels levels = play();
  EXPECT_GT(levels.left, -30.0);
  EXPECT_NEAR(levels.left, levels.right, 1.0);
}

TEST_F(WaveOutput, TurningTheListenersObjectAboutTheVerticalSwapsTheSides) {
  listenerObject->setTransform(
      Transform(Vector3::ZERO, Vector3::UNIT_SCALE, Quaternion::FromAngleAxis(Radian(Math::PI), Vector3::UNIT_Y)));
  placeSource(Vector3(1.0f, 0.0f, 0.0f));
  const Levels levels = play();
  EXPECT_GT(levels.left, -30.0);
  EXPECT_LE(levels.right, levels.left - 40.0);
}

TEST_F(WaveOutput, ASourceOfGainZeroIsSilent) {
  placeSource(Vector3(0.0f, 0.0f, -1.0f));
  source->setGain(0.0f);
  const Levels levels = play();
  EXPECT_LT(levels.left, -70.0);
  EXPECT_LT(levels.right, -70.0);
}

TEST_F(WaveOutput, HalfTheEnvironmentsGainIsSixDecibelsQuieter) {
  placeSource(Vector3(0.0f, 0.0f, -1.0f));
  const Levels full = play();
  environment->setGain(0.5f);
  const Levels half = play();
  EXPECT_NEAR(half.left - full.left, -6.02, 1.0);
  EXPECT_NEAR(half.right - full.right, -6.02, 1.0);
}

TEST_F(WaveOutput, WithAMaximumDistanceOfTenASourceFiveMetresAwayIsQuieterThanOneMetreAway) {
  source->setMaxDistance(10.0f);
  placeSource(Vector3(0.0f, 0.0f, -1.0f));
  const Levels near = play();
  placeSource(Vector3(0.0f, 0.0f, -5.0f));
  const Levels far = play();
  // Linear distance: 1 - (5 - 1) / (10 - 1) of the gain, about -5 dB.
  EXPECT_NEAR(far.left - near.left, 20.0 * std::log10(5.0 / 9.0), 1.5);
  EXPECT_LT(far.right, near.right - 3.0);
}
