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
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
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

// Runs processors inside a live world and checks how often and on which thread they run. The suite
// shares one world, and a recording callback registered with its render manager counts frames by
// their postSwap entries. Each test builds a processor whose callbacks write to a local RunLog,
// adds it to the world through a WorldObject and waits for runs to appear. The object leaves the
// world before its own reference is dropped.
class ProcessorWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_fixture = new orvane::testing::OgreTestWorld("ProcessorWorldTest");
    s_frameHooks = new orvane::testing::Sequence;
    s_frames = new orvane::testing::RecordingCallbacks(s_frameHooks);
    world()->getRenderManager()->addRenderCallbacks(s_frames);
  }
  static void TearDownTestSuite() {
    // The world goes first: its render manager still has s_frames registered, and s_frames records
    // into s_frameHooks. Freed in another order, a late frame could write to a deleted sequence.
    delete s_fixture;
    s_frames->removeReference();
    delete s_frameHooks;
  }
  static int frames() { return static_cast<int>(s_frameHooks->count("RenderCallbacks::postSwap")); }
  static std::thread::id renderThread() {
    std::thread::id id;
    // The lambda fills a local by reference, so the call has to block until the render thread has
    // run it.
    orvane::testing::runOnRenderThread(world()->getRenderManager()->getRenderer(),
                                       [&id] { id = std::this_thread::get_id(); });
    return id;
  }
  static WorldManager* world() { return s_fixture->world(); }
  static ProcessorManager* processors() { return world()->getProcessorManager(); }

  static orvane::testing::OgreTestWorld* s_fixture;
  static orvane::testing::Sequence* s_frameHooks;
  static orvane::testing::RecordingCallbacks* s_frames;
};

orvane::testing::OgreTestWorld* ProcessorWorld::s_fixture = nullptr;
orvane::testing::Sequence* ProcessorWorld::s_frameHooks = nullptr;
orvane::testing::RecordingCallbacks* ProcessorWorld::s_frames = nullptr;

}  // namespace

TEST_F(ProcessorWorld, AnEveryFrameProcessorRunsOnTheProcessorThreadAtMostOncePerRenderFrame) {
  RunLog log;
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> processor(processors()->createProcessorComponent("EveryFrame", callbacks.get(), true));
  auto* object = new WorldObject("Processed");
  object->addComponent(processor.get());
  // Read before the object joins the world, so the frames that can fire this processor are counted
  // after it.
  const int framesBefore = frames();
  world()->addWorldObject(object);
  ASSERT_TRUE(log.waitFor(10));
  world()->removeWorldObject(object);
  auto runs = log.runs();
  const std::thread::id render = renderThread();
  // The extra one allows for a frame that fired the processor but had not reached postSwap when
  // counted. With 5 frames before and 15 now, up to 11 runs pass.
  EXPECT_LE(static_cast<int>(runs.size()), frames() - framesBefore + 1);
  EXPECT_EQ(callbacks->getInitializations(), 1);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_NE(runs[i].thread, std::this_thread::get_id());
    EXPECT_NE(runs[i].thread, render);
    EXPECT_EQ(runs[i].thread, runs[0].thread) << "one processor thread";
    // The first run has no predecessor to measure from. For later ones the debt is the time since
    // the previous run: runs at 2.000 and 2.016 need a debt of about 0.016.
    if (i > 0) {
      EXPECT_NEAR(runs[i].timeDebt, runs[i].time - runs[i - 1].time, 1e-3);
    }
  }
  object->removeReference();
}

TEST_F(ProcessorWorld, APostedEventRunsItsProcessorOnTheProcessorThread) {
  RunLog log;
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> processor(processors()->createProcessorComponent("OnEvent", callbacks.get(), false));
  Ref<PostEventCondition> condition(new PostEventCondition(processor.get()));
  // Only 12 is registered, which makes event 11 the negative case.
  condition->addEvent(12);
  processor->setArmingCondition(condition.get());
  auto* object = new WorldObject("Posted");
  object->addComponent(processor.get());
  world()->addWorldObject(object);
  // Posted once the object is in the world, so that silence comes from the condition and not from
  // an absent processor. The sleep gives a wrong run time to show up.
  world()->postEvent(11);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(log.size(), 0u);
  world()->postEvent(12);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_NE(log.runs()[0].thread, std::this_thread::get_id());
  world()->removeWorldObject(object);
  object->removeReference();
}
