// Processors in a threaded world on the OGRE back end: the render thread's frames fire every-frame processors, posted
// events fire theirs, and both run on the processor thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Engine/Processor/PostEventCondition.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Processor/tests/ProcessorTesting.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

using orvane::engine::PostEventCondition;
using orvane::engine::ProcessorComponent;
using orvane::engine::ProcessorManager;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::RecordingProcessorCallbacks;
using orvane::testing::Ref;
using orvane::testing::RunLog;
using namespace std::chrono_literals;

namespace {

/// Counts the render thread's frames and notes its identity.
class FrameCounter : public orvane::engine::RenderCallbacks {
 public:
  // RenderCallbacks
  void postSwap(double time, double delta) override {
    m_renderThread = std::this_thread::get_id();
    ++m_frames;
  }
  int frames() const { return m_frames; }
  std::thread::id renderThread() const { return m_renderThread; }

 private:
  std::atomic<int> m_frames{0};
  std::atomic<std::thread::id> m_renderThread{};
};

class ProcessorWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_fixture = new orvane::testing::OgreTestWorld("ProcessorWorldTest");
    s_frames = new FrameCounter;
    world()->getRenderManager()->addRenderCallbacks(s_frames);
  }
  static void TearDownTestSuite() {
    delete s_fixture;
    s_frames->removeReference();
  }
  static WorldManager* world() { return s_fixture->world(); }
  static ProcessorManager* processors() { return world()->getProcessorManager(); }

  static orvane::testing::OgreTestWorld* s_fixture;
  static FrameCounter* s_frames;
};

orvane::testing::OgreTestWorld* ProcessorWorld::s_fixture = nullptr;
FrameCounter* ProcessorWorld::s_frames = nullptr;

}  // namespace

TEST_F(ProcessorWorld, AnEveryFrameProcessorRunsOnTheProcessorThreadAtMostOncePerRenderFrame) {
  RunLog log;
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> processor(processors()->createProcessorComponent("EveryFrame", callbacks.get(), true));
  auto* object = new WorldObject("Processed");
  object->addComponent(processor.get());
  const int framesBefore = s_frames->frames();
  world()->addWorldObject(object);
  ASSERT_TRUE(log.waitFor(10));
  world()->removeWorldObject(object);
  auto runs = log.runs();
  EXPECT_LE(static_cast<int>(runs.size()), s_frames->frames() - framesBefore + 1);
  EXPECT_EQ(callbacks->getInitializations(), 1);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_NE(runs[i].thread, std::this_thread::get_id());
    EXPECT_NE(runs[i].thread, s_frames->renderThread());
    EXPECT_EQ(runs[i].thread, runs[0].thread) << "one processor thread";
    if (i > 0) EXPECT_NEAR(runs[i].timeDebt, runs[i].time - runs[i - 1].time, 1e-3);
  }
  object->removeReference();
}

TEST_F(ProcessorWorld, APostedEventRunsItsProcessorOnTheProcessorThread) {
  RunLog log;
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> processor(processors()->createProcessorComponent("OnEvent", callbacks.get(), false));
  Ref<PostEventCondition> condition(new PostEventCondition(processor.get()));
  condition->addEvent(12);
  processor->setArmingCondition(condition.get());
  auto* object = new WorldObject("Posted");
  object->addComponent(processor.get());
  world()->addWorldObject(object);
  world()->postEvent(11);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(log.size(), 0u);
  world()->postEvent(12);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_NE(log.runs()[0].thread, std::this_thread::get_id());
  world()->removeWorldObject(object);
  object->removeReference();
}
