// AudioManager: the back end each implementation gets, its replacement and release, and immediate component updates.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/World/Component.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::AudioManager;
using orvane::engine::AudioRenderer;
using orvane::engine::Component;
using orvane::testing::LogCapture;

namespace {

/// An audio source as far as the update protocol goes: a setter raising bit 1 under the update lock.
class GainComponent : public Component {
 public:
  GainComponent() : Component("gain", TYPE_AUDIO_SOURCE) {}
  void setGain() {
    // The lock is taken before the flag is raised, as a real setter does; the update then runs in
    // the course of this call when the component is live.
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    setUpdateFlag(1);
  }
  // Needs no mutex, because the test changes the component and reads the list on one thread.
  std::vector<UpdateFlags> applied;
  UpdateFlags pending() const { return getUpdateFlags(); }

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override { applied.push_back(flags); }
};

}  // namespace

TEST(AudioManager, EveryImplementationGetsAnInitialisedBackEndAndOnlyUnknownOnesAreReported) {
  struct Case {
    unsigned implementation;
    const char* log;
  };
  // Values 0 and 1 are known and log nothing; 2 and 3 are not, and each logs its own number. All
  // four must still end up running with a back end that points to its manager.
  const Case cases[] = {{0, ""}, {1, ""}, {2, "Unknown Renderer: 2\n"}, {3, "Unknown Renderer: 3\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.implementation);
    LogCapture log;
    AudioManager manager;
    EXPECT_EQ(manager.getAudioRenderer(), nullptr);
    manager.initialize(nullptr, static_cast<AudioManager::Implementation>(c.implementation));
    EXPECT_TRUE(manager.isRunning());
    ASSERT_NE(manager.getAudioRenderer(), nullptr);
    EXPECT_EQ(manager.getAudioRenderer()->getAudioManager(), &manager);
    EXPECT_EQ(log.text(), c.log);
  }
}

TEST(AudioManager, InitializingAgainReplacesTheBackEndAndShutdownReleasesIt) {
  AudioManager manager;
  manager.initialize(nullptr, AudioManager::IMPLEMENTATION_NONE);
  AudioRenderer* first = manager.getAudioRenderer();
  // The extra reference keeps the first back end alive after its replacement so that it can be
  // inspected. It also means its address cannot be reused, which makes the pointer comparison
  // below reliable.
  first->addReference();
  manager.initialize(nullptr, AudioManager::IMPLEMENTATION_OPENAL);
  EXPECT_NE(manager.getAudioRenderer(), first);
  EXPECT_EQ(first->getAudioManager(), nullptr) << "the earlier back end was shut down";
  EXPECT_EQ(first->getReferenceCount(), 1) << "and released";
  first->removeReference();

  AudioRenderer* second = manager.getAudioRenderer();
  second->addReference();
  // Shutdown has to cut the link to the manager as well as drop the reference: anyone still
  // holding the back end then finds null, not a dangling manager.
  manager.shutdown();
  EXPECT_FALSE(manager.isRunning());
  EXPECT_EQ(manager.getAudioRenderer(), nullptr);
  EXPECT_EQ(second->getAudioManager(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1);
  second->removeReference();
}

TEST(AudioManager, ShutdownWithoutBackEndDoesNothing) {
  AudioManager manager;
  // The qualified call runs the base class's part alone and skips the choice of a back end.
  manager.ComponentManager::initialize(nullptr);  // running, but no back end
  manager.shutdown();
  // Shutdown returns early without a back end, so the base class's running state stays set too.
  EXPECT_TRUE(manager.isRunning());
}

TEST(AudioManager, TheDestructorShutsARemainingBackEndDown) {
  // On the heap, so the test decides when the destructor runs and can look at the back end
  // afterwards.
  auto* manager = new AudioManager;
  manager->initialize(nullptr, AudioManager::IMPLEMENTATION_NONE);
  AudioRenderer* renderer = manager->getAudioRenderer();
  renderer->addReference();
  delete manager;
  EXPECT_EQ(renderer->getAudioManager(), nullptr);
  EXPECT_EQ(renderer->getReferenceCount(), 1);
  renderer->removeReference();
}

TEST(AudioManager, AppliesAComponentsChangesAtOnceOnTheChangingThread) {
  AudioManager manager;
  manager.initialize(nullptr, AudioManager::IMPLEMENTATION_NONE);
  auto* component = new GainComponent;
  component->setManager(&manager);
  // Bit 1 is raised but stays pending, because the component is not live yet.
  component->setGain();
  EXPECT_TRUE(component->applied.empty()) << "not live: the change waits";
  component->setLive(true);
  ASSERT_EQ(component->applied.size(), 1u);
  // Tests bit 1 alone, since going live may raise other bits in the same update.
  EXPECT_TRUE(component->applied[0].test(1));
  EXPECT_TRUE(component->pending().none());
  // Now live, so the update has already run when the call returns. No frame is run anywhere in
  // this test, and nothing may stay pending.
  component->setGain();
  ASSERT_EQ(component->applied.size(), 2u);
  EXPECT_TRUE(component->pending().none());
  component->removeReference();
}
