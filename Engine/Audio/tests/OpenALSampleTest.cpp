// OpenALSample on the null driver: loads from wave files and raw data, lengths, buffer ownership, refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAL/OpenALSample.h"
#include "Engine/Audio/tests/AudioTesting.h"
#include "OVCommon/testing/LogCapture.h"

using namespace orvane::engine;
using orvane::testing::audioTestFolder;
using orvane::testing::LogCapture;
using orvane::testing::tone;
using orvane::testing::writeWave;

namespace {

// Has to take effect before the fixture's constructor opens the default device, hence a
// namespace-scope initialiser rather than a line in the tests.
const bool nullDriver = (orvane::testing::useNullAudioDriver(), true);

/// An OpenAL audio manager without a world, its default device open or not.
class SampleTest : public ::testing::Test {
 protected:
  // Without a device the back end is initialised but has no OpenAL context, the case
  // SampleWithoutDevice needs.
  explicit SampleTest(bool withDevice = true) {
    audio.initialize(nullptr, AudioManager::IMPLEMENTATION_OPENAL);
    if (!withDevice) return;
    audio.getAudioRenderer()->findDevices();
    audio.getAudioRenderer()->setActiveDevice(audio.getAudioRenderer()->getDefaultDevice());
  }
  // Samples go before the manager shuts down, so that their buffers are released while the context
  // is still open.
  ~SampleTest() override {
    for (AudioSample* sample : samples) sample->removeReference();
    audio.shutdown();
  }
  // The fixture holds the reference and drops it at the end; a test must not release the result
  // itself.
  OpenALSample* newSample(const char* name = "Sample") {
    auto* sample = dynamic_cast<OpenALSample*>(audio.createSample(name));
    EXPECT_NE(sample, nullptr);
    samples.push_back(sample);
    return sample;
  }
  /// A tone wave file of this test's own; its path.
  static std::string waveFile(const char* name, unsigned bits, unsigned channels, unsigned rate, unsigned frames) {
    // The folder is shared by the whole process, so each caller picks a file name of its own: a
    // repeated one would overwrite the earlier file.
    const std::string path = audioTestFolder() + "/" + name;
    writeWave(path, bits, channels, rate, tone(bits, channels, rate, frames));
    return path;
  }

  AudioManager audio;
  std::vector<AudioSample*> samples;
};

// Gives TEST_F a default-constructible fixture that skips opening the device.
class SampleWithoutDevice : public SampleTest {
 protected:
  SampleWithoutDevice() : SampleTest(false) {}
};

// One sound's length in three units; the field order is the one the expected values in the tables
// rely on.
struct Lengths {
  float bytes;
  float samples;
  float seconds;
};

Lengths lengthsOf(const AudioSample* sample) {
  return {sample->getSampleLength(AudioSample::UNITS_BYTES), sample->getSampleLength(AudioSample::UNITS_SAMPLES),
          sample->getSampleLength(AudioSample::UNITS_SECONDS)};
}

}  // namespace

// Having no buffer counts as valid. Null input is refused before anything is attempted: it returns
// false, logs nothing and leaves the sample without a file name.
TEST_F(SampleTest, ANewSampleIsValidEmptyAndNeitherNamedNorStreaming) {
  OpenALSample* sample = newSample();
  EXPECT_TRUE(sample->isValid());
  EXPECT_EQ(sample->getBuffer(), OpenALSample::NULL_BUFFER);
  EXPECT_FALSE(sample->isOwner());
  const Lengths lengths = lengthsOf(sample);
  EXPECT_EQ(lengths.bytes, 0.0f);
  EXPECT_EQ(lengths.samples, 0.0f);
  EXPECT_EQ(lengths.seconds, 0.0f);
  LogCapture log;
  EXPECT_FALSE(sample->loadSampleFromFile(nullptr));
  EXPECT_FALSE(sample->loadSampleFromData(nullptr, 16, 16, 44100, 1));
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(sample->getSampleFilename(), "");
  EXPECT_FALSE(sample->isStreaming());
}

// For stereo16.wav, 44100 frames of 2 channels are 88200 samples, at 2 bytes each 176400 bytes,
// and 88200 / 2 / 44100 is 1 second.
TEST_F(SampleTest, WaveFilesLoadWithTheirLengthsInEveryUnit) {
  struct Case {
    const char* file;
    unsigned bits, channels, rate, frames;
    Lengths expected;
  };
  // Samples count every channel's values; seconds are per channel.
  const Case cases[] = {
      {"stereo16.wav", 16, 2, 44100, 44100, {176400.0f, 88200.0f, 1.0f}},
      {"mono8.wav", 8, 1, 8000, 4000, {4000.0f, 4000.0f, 0.5f}},
      {"mono16.wav", 16, 1, 22050, 11025, {22050.0f, 11025.0f, 0.5f}},
      {"stereo8.wav", 8, 2, 11025, 11025, {22050.0f, 22050.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OpenALSample* sample = newSample(c.file);
    ASSERT_TRUE(sample->loadSampleFromFile(waveFile(c.file, c.bits, c.channels, c.rate, c.frames).c_str()));
    EXPECT_NE(sample->getBuffer(), OpenALSample::NULL_BUFFER);
    EXPECT_TRUE(sample->isOwner());
    EXPECT_TRUE(sample->isValid());
    EXPECT_EQ(sample->getBufferFrequency(), c.rate);
    EXPECT_EQ(sample->getBufferBitsPerSample(), c.bits);
    const Lengths lengths = lengthsOf(sample);
    EXPECT_FLOAT_EQ(lengths.bytes, c.expected.bytes);
    EXPECT_FLOAT_EQ(lengths.samples, c.expected.samples);
    EXPECT_FLOAT_EQ(lengths.seconds, c.expected.seconds);
  }
}

// A channel count of 1 means mono and anything else is taken as stereo, including 0 and 6.
TEST_F(SampleTest, RawDataLoadsAsMonoForOneChannelAndStereoOtherwise) {
  struct Case {
    unsigned bits, channels;
    unsigned storedChannels;
  };
  const Case cases[] = {{16, 2, 2}, {16, 1, 1}, {8, 1, 1}, {8, 2, 2}, {16, 0, 2}, {8, 0, 2}, {16, 6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
    OpenALSample* sample = newSample();
    // Made with the channels that will be stored, not those claimed. For 16 bits and a claim of 6
    // this gives 4410 * 2 * 2 = 17640 bytes, which read as stereo last 0.1 seconds.
    std::vector<std::uint8_t> data = tone(c.bits, c.storedChannels, 44100, 4410);
    ASSERT_TRUE(sample->loadSampleFromData(data.data(), static_cast<unsigned>(data.size()), c.bits, 44100, c.channels));
    EXPECT_TRUE(sample->isOwner());
    EXPECT_EQ(sample->getBufferChannels(), c.storedChannels);
    EXPECT_FLOAT_EQ(sample->getSampleLength(AudioSample::UNITS_BYTES), static_cast<float>(data.size()));
    EXPECT_FLOAT_EQ(sample->getSampleLength(AudioSample::UNITS_SECONDS), 0.1f);
  }
}

TEST_F(SampleTest, RefusedLoadsReturnFalseAndSayWhy) {
  const std::string text = audioTestFolder() + "/not-a-wave.wav";
  std::ofstream(text) << "this is not sound\n";
  struct Case {
    const char* name;
    std::function<bool(OpenALSample*)> load;
    const char* logged;
  };
  // 400 bytes in all. The 24-bit case passes 300 of them, exactly 50 stereo frames of 6 bytes, so
  // the size would fit and the bit depth is what gets refused.
  std::vector<std::uint8_t> data = tone(16, 2, 44100, 100);
  const Case cases[] = {
      {"missing file", [](OpenALSample* s) { return s->loadSampleFromFile("/nonexistent/none.wav"); },
       "ALUT error encountered: "},
      {"not a wave", [&](OpenALSample* s) { return s->loadSampleFromFile(text.c_str()); }, "ALUT error encountered: "},
      {"24 bits", [&](OpenALSample* s) { return s->loadSampleFromData(data.data(), 300, 24, 44100, 2); },
       "Invalid sample format requested."},
      {"streaming", [](OpenALSample* s) { return s->streamSampleFromFile("music.wav"); },
       "Streaming audio samples is not supported for OpenAL (filename = music.wav)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so that a message logged by an earlier one cannot satisfy the
    // check.
    LogCapture log;
    OpenALSample* sample = newSample();
    EXPECT_FALSE(c.load(sample));
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    EXPECT_FALSE(sample->isStreaming());
  }
  // Data the buffer refuses: an odd byte count of 16-bit stereo.
  OpenALSample* sample = newSample();
  // A 16-bit stereo frame takes 4 bytes, so 3 bytes do not hold even one.
  EXPECT_FALSE(sample->loadSampleFromData(data.data(), 3, 16, 44100, 2));
}

// The second file differs in channels, rate and length, 0.5 seconds against 1, so old contents
// would show. The buffer name has to survive because others may hold it.
TEST_F(SampleTest, ReloadingKeepsTheBufferNameAndReplacesItsContents) {
  OpenALSample* sample = newSample();
  ASSERT_TRUE(sample->loadSampleFromFile(waveFile("first.wav", 16, 1, 44100, 44100).c_str()));
  const unsigned buffer = sample->getBuffer();
  ASSERT_TRUE(sample->loadSampleFromFile(waveFile("second.wav", 16, 2, 22050, 11025).c_str()));
  EXPECT_EQ(sample->getBuffer(), buffer);
  EXPECT_TRUE(sample->isOwner());
  EXPECT_EQ(sample->getBufferFrequency(), 22050u);
  EXPECT_FLOAT_EQ(sample->getSampleLength(AudioSample::UNITS_SECONDS), 0.5f);
  EXPECT_FALSE(sample->loadSampleFromFile("/nonexistent/none.wav"));
  EXPECT_EQ(sample->getBuffer(), buffer) << "a failed reload keeps what was there";
  EXPECT_FLOAT_EQ(sample->getSampleLength(AudioSample::UNITS_SECONDS), 0.5f);
}

TEST_F(SampleTest, AnAdoptedBufferOutlivesTheSampleThatUsedIt) {
  OpenALSample* owner = newSample("Owner");
  ASSERT_TRUE(owner->loadSampleFromFile(waveFile("adopted.wav", 16, 1, 44100, 4410).c_str()));
  // Not made through newSample, because the test releases it halfway and the fixture would release
  // it a second time.
  auto* user = dynamic_cast<OpenALSample*>(audio.createSample("User"));
  user->setBuffer(owner->getBuffer());
  EXPECT_EQ(user->getBuffer(), owner->getBuffer());
  EXPECT_FALSE(user->isOwner());
  // This drops the last reference. The user did not own the buffer it was given, so the owner can
  // still use it.
  user->removeReference();
  EXPECT_TRUE(owner->isValid());
  EXPECT_FLOAT_EQ(owner->getSampleLength(AudioSample::UNITS_SECONDS), 0.1f);

  const unsigned buffer = owner->getBuffer();
  // Replaces the owned buffer and deletes the old one, whose name was noted above and is now dead.
  owner->newBuffer();
  EXPECT_NE(owner->getBuffer(), OpenALSample::NULL_BUFFER);
  EXPECT_TRUE(owner->isOwner());
  owner->setBuffer(buffer);
  EXPECT_EQ(owner->getBuffer(), buffer) << "a buffer name that was deleted";
  EXPECT_FALSE(owner->isValid());
  // Back to the state of a new sample: the null buffer, which counts as valid, unlike a name that
  // no longer exists.
  owner->deleteBuffer();
  EXPECT_EQ(owner->getBuffer(), OpenALSample::NULL_BUFFER);
  EXPECT_TRUE(owner->isValid());
}

// OpenAL does not let a buffer be refilled while a source is using it, so the load must report
// failure even though the same file loaded before.
TEST_F(SampleTest, TheBufferOfAPlayingSourceRefusesNewContents) {
  OpenALSample* sample = newSample();
  const std::string file = waveFile("playing.wav", 16, 1, 44100, 44100);
  ASSERT_TRUE(sample->loadSampleFromFile(file.c_str()));
  AudioSource* source = audio.createSource("Source");
  source->setAudioSample(sample);
  source->setIsLooping(true);
  source->setState(AudioSource::STATE_PLAYING);
  // There is no world here to do it, so the test marks the source live and adds it to the manager
  // by hand, and undoes both below. The sample and state set earlier are applied on adding.
  source->setLive(true);
  audio.addComponent(source);
  EXPECT_EQ(source->getState(), AudioSource::STATE_PLAYING);
  EXPECT_FALSE(sample->loadSampleFromFile(file.c_str())) << "the library refused the data";
  source->setLive(false);
  audio.removeComponent(source);
  // The source is released before the fixture drops the sample it uses.
  source->removeReference();
}

// The file and the data are both well formed, so the missing context is the reason for each
// refusal. The two loads fail on different paths, which is why the messages differ.
TEST_F(SampleWithoutDevice, WithoutAContextAFileDoesNotLoad) {
  LogCapture log;
  OpenALSample* sample = newSample();
  EXPECT_FALSE(sample->loadSampleFromFile(waveFile("nocontext.wav", 16, 1, 44100, 441).c_str()));
  EXPECT_TRUE(log.contains("ALUT error encountered: ")) << log.text();
  std::vector<std::uint8_t> data = tone(16, 1, 44100, 441);
  EXPECT_FALSE(sample->loadSampleFromData(data.data(), static_cast<unsigned>(data.size()), 16, 44100, 1));
  EXPECT_TRUE(log.contains("Failed to allocate AL buffer.  Please ensure audio devices are properly configured."));
}

// ALUT's state belongs to the process: initialising it twice is an error, and one exit ends it for
// everyone. The back ends must therefore agree on who starts and who ends it.
TEST(OpenALSampleAlut, TwoBackEndsShareALUTAndTheFirstToLeaveDoesNotEndItForTheOther) {
  LogCapture log;
  auto first = std::make_unique<AudioManager>();
  AudioManager second;
  first->initialize(nullptr, AudioManager::IMPLEMENTATION_OPENAL);
  second.initialize(nullptr, AudioManager::IMPLEMENTATION_OPENAL);
  EXPECT_FALSE(log.contains("ALUT error")) << log.text();
  // first is held by pointer so that it can be destroyed here, before second has opened a device
  // or loaded anything. The load below then depends on ALUT still running.
  first.reset();
  AudioRenderer* renderer = second.getAudioRenderer();
  renderer->findDevices();
  renderer->setActiveDevice(renderer->getDefaultDevice());
  const std::string path = audioTestFolder() + "/shared.wav";
  writeWave(path, 16, 1, 8000, tone(16, 1, 8000, 800));
  AudioSample* sample = second.createSample("Shared");
  EXPECT_TRUE(sample->loadSampleFromFile(path.c_str())) << log.text();
  sample->removeReference();
  second.shutdown();
}
