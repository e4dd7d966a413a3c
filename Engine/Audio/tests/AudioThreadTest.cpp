// Audio settings from several threads while frames move the tracked head, on the OpenAL back end's null driver.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/OpenAL/OpenALSample.h"
#include "Engine/Audio/tests/AudioTesting.h"
#include "Engine/Input/tests/InputTestWorld.h"

using namespace orvane::engine;
using orvane::common::Vector3;
using orvane::engine::testing::InputTestWorld;
using orvane::engine::testing::translation;
using orvane::testing::tone;

namespace {

// The comma operator runs the call and yields true, so setting the driver becomes part of static
// initialisation, ahead of the test body that finds and opens the device.
const bool nullDriver = (orvane::testing::useNullAudioDriver(), true);

}  // namespace

// Each property has a single writing thread, so its final value is known although the interleaving
// is not. The test thread writes none of them; it runs frames that move the head and checks the
// values after the join.
TEST(AudioThreads, FourThreadsSetOneSourceAndTheListenerWhileFramesMoveTheHead) {
  InputTestWorld test;
  AudioManager* audio = test.world->getAudioManager();
  audio->initialize(test.world.get(), AudioManager::IMPLEMENTATION_OPENAL);
  AudioRenderer* renderer = audio->getAudioRenderer();
  renderer->findDevices();
  renderer->setActiveDevice(renderer->getDefaultDevice());
  // Without a device the getters would report zeros and the initial state, so nothing below would
  // mean anything.
  ASSERT_NE(renderer->getActiveDevice(), AudioRenderer::NO_DEVICE);

  InputComponent6Dof* head = test.input()->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  audio->setHeadTracker(head);
  AudioListener* listener = audio->createListener("Listener");
  AudioEnvironment* environment = audio->createEnvironment("Environment");
  AudioSource* source = audio->createSource("Source");
  auto* sample = static_cast<OpenALSample*>(audio->createSample("Tone"));
  // 4410 frames are a tenth of a second, 8820 bytes. Looping keeps the source from running out and
  // stopping by itself before its state is checked.
  std::vector<std::uint8_t> data = tone(16, 1, 44100, 4410);
  ASSERT_TRUE(sample->loadSampleFromData(data.data(), static_cast<unsigned>(data.size()), 16, 44100, 1));
  source->setAudioSample(sample);
  source->setIsLooping(true);
  std::vector<WorldObject*> objects;
  // The casts give the braced list one element type. Each object handed back is kept for its
  // release at the end.
  for (Component* component : {static_cast<Component*>(head), static_cast<Component*>(listener),
                               static_cast<Component*>(environment), static_cast<Component*>(source)})
    objects.push_back(orvane::engine::testing::attach(test.world.get(), component, component->getName().c_str()));
  audio->setActiveEnvironment(environment);
  audio->setActiveListener(listener);
  source->setState(AudioSource::STATE_PLAYING);

  // The count must stay even: the alternating setters finish on their even branch, which is what
  // the checks expect.
  constexpr int kIterations = 300;
  // Holds the threads back until all four exist, so that they start together with the frames.
  std::atomic<bool> go{false};
  std::vector<std::thread> setters;
  // The lambdas capture locals by reference, so the threads must be joined before this scope ends.
  // An ASSERT between here and the join would return with joinable threads, whose destructors call
  // std::terminate.
  setters.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 1; i <= kIterations; ++i) source->setGain(static_cast<float>(i) / kIterations);
  });
  setters.emplace_back([&] {
    while (!go) std::this_thread::yield();
    // Runs from about 0.503 to 1.5, staying above zero, as OpenAL requires of a pitch.
    for (int i = 1; i <= kIterations; ++i) source->setPitch(0.5f + static_cast<float>(i) / kIterations);
  });
  setters.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 1; i <= kIterations; ++i) {
      source->setDirection(i % 2 ? Vector3::UNIT_X : Vector3::UNIT_Z);
      source->setReferenceDistance(static_cast<float>(i));
    }
  });
  setters.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 1; i <= kIterations; ++i) {
      listener->setGain(static_cast<float>(i) / kIterations);
      source->setState(i % 2 ? AudioSource::STATE_PAUSED : AudioSource::STATE_PLAYING);
    }
  });
  go = true;
  // Declared outside the loop because the pose check needs it afterwards, when it is 100.
  int frame = 0;
  for (; frame < 100; ++frame) {
    test.source->setPose(orvane::tracker::TrackerTarget::TYPE_HEAD, translation(0.001f * frame, 0.0f, 0.5f));
    test.world->executeFrame();
  }
  // The checks have to wait for this: until then a setter may still be writing.
  for (std::thread& setter : setters) setter.join();

  EXPECT_NEAR(source->getGain(), 1.0f, 1e-5f) << "each thread's last value is the one that sounds";
  EXPECT_NEAR(source->getPitch(), 1.5f, 1e-5f);
  EXPECT_NEAR(source->getReferenceDistance(), static_cast<float>(kIterations), 1e-3f);
  // The last pass is 300, an even number, hence Z here and PLAYING below.
  EXPECT_NEAR((source->getDirection() - Vector3::UNIT_Z).length(), 0.0f, 1e-5f);
  EXPECT_EQ(source->getState(), AudioSource::STATE_PLAYING);
  EXPECT_NEAR(listener->getGain(), 1.0f, 1e-5f);
  // The last pose sent was for frame 99, about 0.099 along x. The same expression is evaluated
  // here as in the loop, which is why exact equality holds.
  EXPECT_EQ(audio->getHeadPose(), translation(0.001f * (frame - 1), 0.0f, 0.5f));

  // The manager lets go of the tracker while the test still holds its reference to it.
  audio->setHeadTracker(nullptr);
  test.world->removeAllWorldObjects();
  for (WorldObject* object : objects) object->removeReference();
  for (Component* component : {static_cast<Component*>(head), static_cast<Component*>(listener),
                               static_cast<Component*>(environment), static_cast<Component*>(source)})
    component->removeReference();
  // Released after the source that plays it.
  sample->removeReference();
}
