// Renderer in threaded mode: the render thread's identity, render updaters, pausing, render callbacks while the world
// runs, an exception ending the loop, and worlds started and shut down under load.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/BufferController.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/tests/RecordingRendererImpl.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "Engine/World/ManagerTrace.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/BoundedWait.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::CameraComponent;
using orvane::engine::ManagerTrace;
using orvane::engine::RenderBuffer;
using orvane::engine::Renderer;
using orvane::engine::RendererImpl;
using orvane::engine::RenderManager;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::awaitThreadCount;
using orvane::testing::settledThreadCount;
using orvane::testing::FunctionUpdater;
using orvane::testing::installBackEnd;
using orvane::testing::LogCapture;
using orvane::testing::makeRenderWorld;
using orvane::testing::RecordingCallbacks;
using orvane::testing::RecordingFrameRateListener;
using orvane::testing::RecordingRendererImpl;
using orvane::testing::RendererTestAccess;
using orvane::testing::Sequence;
using Call = RecordingRendererImpl::Call;

namespace {

/// Counts the render thread's frames through a frame-rate listener that reports every frame.
class FrameCounter : public RecordingFrameRateListener {
 public:
  FrameCounter() { setFrequency(1); }
  // FrameRateListener
  void currentFrameRate(float frameRate) override { ++m_frames; }
  int frames() const { return m_frames; }
  /// Returns once n more frames have run.
  void waitFrames(int n) const {
    const int target = m_frames + n;
    while (m_frames < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::atomic<int> m_frames{0};
};

class ThrowingRendererImpl : public RendererImpl {
 public:
  // RendererImpl
  void endFrame(Renderer* renderer) override { throw std::length_error("frame too long"); }
};

/// Checks that every hook call sees the world running.
class RunningCheckCallbacks : public RecordingCallbacks {
 public:
  RunningCheckCallbacks(Sequence* sequence, WorldManager* world) : RecordingCallbacks(sequence), m_world(world) {}
  // RenderCallbacks
  void preRender(double time, double delta) override {
    if (!m_world->isRunning()) ++m_callsWhileStopped;
    RecordingCallbacks::preRender(time, delta);
  }
  void postSwap(double time, double delta) override {
    if (!m_world->isRunning()) ++m_callsWhileStopped;
    RecordingCallbacks::postSwap(time, delta);
  }
  int callsWhileStopped() const { return m_callsWhileStopped; }

 private:
  WorldManager* m_world;
  std::atomic<int> m_callsWhileStopped{0};
};

/// A render thread over the base back end and the managers of an explicit world.
class ThreadedRendererTest : public ::testing::Test {
 protected:
  explicit ThreadedRendererTest(bool withManagers = true)
      : m_world(makeRenderWorld(Renderer::RENDER_IMPL_NULL)),
        m_renderer(RendererTestAccess::startThreaded(m_world.get(), new RendererImpl, withManagers)),
        m_counter(new FrameCounter) {
    RendererTestAccess::addFrameRateListener(m_renderer.get(), m_counter);
  }
  ~ThreadedRendererTest() override {
    m_renderer.reset();
    m_world.reset();
    m_counter->removeReference();
  }

  std::unique_ptr<WorldManager> m_world;
  std::unique_ptr<Renderer> m_renderer;
  FrameCounter* m_counter;
};

/// The render thread with the world manager alone, so that its frames call no other manager.
class WorldOnlyRendererTest : public ThreadedRendererTest {
 protected:
  WorldOnlyRendererTest() : ThreadedRendererTest(false) {}
};

}  // namespace

TEST_F(ThreadedRendererTest, UpdatersRunOnTheRenderThreadAndWaitingCallersBlockUntilTheyRan) {
  ASSERT_NE(m_renderer, nullptr);
  EXPECT_FALSE(m_renderer->isCurrentThreadRenderer());
  std::thread::id renderThread;
  bool onRenderThread = false;
  int nestedRuns = 0;
  FunctionUpdater nested([&] { ++nestedRuns; });
  FunctionUpdater job([&] {
    renderThread = std::this_thread::get_id();
    onRenderThread = m_renderer->isCurrentThreadRenderer();
    // On the render thread a waiting job runs at once instead of waiting for a frame.
    m_renderer->addRenderUpdater(&nested, true);
  });
  m_renderer->addRenderUpdater(&job, true);
  EXPECT_TRUE(onRenderThread);
  EXPECT_NE(renderThread, std::this_thread::get_id());
  EXPECT_EQ(nestedRuns, 1);

  // Jobs from several threads, waiting and not, each run once.
  std::atomic<int> runs{0};
  FunctionUpdater counting([&] { ++runs; });
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) m_renderer->addRenderUpdater(&counting, (i + t) % 2 == 0);
    });
  for (std::thread& caller : callers) caller.join();
  m_counter->waitFrames(2);
  EXPECT_EQ(runs, 100);
}

TEST_F(ThreadedRendererTest, AFailingJobIsLoggedAndTheLoopAndTheOtherJobsGoOn) {
  LogCapture log;
  int after = 0;
  FunctionUpdater failing([] { throw std::invalid_argument("duplicate name"); });
  FunctionUpdater next([&] { ++after; });
  m_renderer->addRenderUpdater(&failing, false);
  m_renderer->addRenderUpdater(&next, false);
  m_renderer->addRenderUpdater(&failing, true);
  m_counter->waitFrames(2);
  EXPECT_EQ(after, 1) << "the job after the failing one in the same frame";
  EXPECT_FALSE(m_renderer->isDone()) << "the render loop goes on";
  bool ran = false;
  FunctionUpdater probe([&] { ran = true; });
  m_renderer->addRenderUpdater(&probe, true);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.contains("Render updater failed: duplicate name")) << log.text();
}

TEST_F(ThreadedRendererTest, APausedLoopRunsNoFrameAndShutdownStillEndsItAndItsWaiters) {
  m_counter->waitFrames(1);
  m_renderer->setRunning(false);
  EXPECT_FALSE(m_renderer->isRunning());
  m_counter->waitFrames(0);
  const int paused = m_counter->frames() + 1;  // a frame under way when pausing may still end
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(m_counter->frames(), paused);

  m_renderer->setRunning(true);
  m_counter->waitFrames(2);

  m_renderer->setRunning(false);
  bool ran = false;
  FunctionUpdater job([&] { ran = true; });
  std::thread waiter([&] { m_renderer->addRenderUpdater(&job, true); });
  while (m_renderer->getNumWaitingRenderUpdaters() == 0) std::this_thread::yield();
  RendererTestAccess::shutdown(m_renderer.get());
  waiter.join();
  EXPECT_TRUE(m_renderer->isDone());
  EXPECT_EQ(m_renderer->getBufferController(), nullptr) << "released on the way out";
  EXPECT_FALSE(ran) << "a paused loop ran no frame before it ended";
}

TEST_F(ThreadedRendererTest, ComponentsFromOtherThreadsRegisterOnTheRenderThread) {
  std::vector<Call> calls;
  std::mutex callsLock;
  std::atomic<bool> registeredOnRenderThread{false};
  std::atomic<bool> destroyedOnRenderThread{false};
  installBackEnd(m_renderer.get(), new RecordingRendererImpl(&calls, &callsLock, [&](const std::string& call) {
                   if (call == "addCameraComponent") registeredOnRenderThread = m_renderer->isCurrentThreadRenderer();
                   if (call == "destroyRenderer") destroyedOnRenderThread = m_renderer->isCurrentThreadRenderer();
                 }));
  auto* camera = new CameraComponent("Camera");
  auto* window = new RenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, 32, 32, 0);
  camera->setRenderBuffer(window);
  RendererTestAccess::addComponent(m_renderer.get(), camera);
  m_counter->waitFrames(2);
  EXPECT_TRUE(registeredOnRenderThread);
  EXPECT_EQ(m_renderer->getBufferController()->getCurrentOnscreenBuffer(), window);

  RendererTestAccess::shutdown(m_renderer.get());
  {
    std::lock_guard<std::mutex> lock(callsLock);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<Call>(calls.end() - 2, calls.end()),
              (std::vector<Call>{{"destroyRenderer", nullptr}, {"~RecordingRendererImpl", nullptr}}));
  }
  EXPECT_TRUE(destroyedOnRenderThread);
  EXPECT_EQ(camera->getReferenceCount(), 1) << "the renderer's lists let go";
  EXPECT_EQ(window->getReferenceCount(), 2) << "held by the camera and by this test";
  camera->removeReference();
  window->removeReference();
}

TEST_F(WorldOnlyRendererTest, CallbacksRunUnderTheRunningLockAndOnlyWhileTheWorldRuns) {
  Sequence sequence;
  auto* callbacks = new RunningCheckCallbacks(&sequence, m_world.get());
  RendererTestAccess::addRenderCallbacks(m_renderer.get(), callbacks);
  m_counter->waitFrames(3);
  EXPECT_EQ(sequence.count("RenderCallbacks::initialize"), 1u);
  EXPECT_GE(sequence.count("RenderCallbacks::preRender"), 1u);

  {
    // Holding the running lock holds the render thread before its callbacks.
    std::lock_guard<orvane::common::Mutex> runningLock(m_world->getRunningLock());
    const size_t calls = sequence.entries().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(sequence.entries().size(), calls + 1) << "at most the postSwap of a frame under way";
  }
  m_counter->waitFrames(2);

  // Frames go on once the world has stopped running (its shutdown has cleared the flag when it
  // shuts the event dispatcher down); none of them calls the callbacks.
  ManagerTrace::setRecorder([this](const char* call) {
    if (std::string(call) != "EventDispatcher::shutdown") return;
    m_counter->waitFrames(3);
    m_renderer.reset();
  });
  m_world->shutdown();
  ManagerTrace::setRecorder(nullptr);
  EXPECT_EQ(callbacks->callsWhileStopped(), 0);
  EXPECT_EQ(callbacks->getReferenceCount(), 1) << "the renderer's release dropped its reference";
  callbacks->removeReference();
}

TEST_F(ThreadedRendererTest, AStandardExceptionEndsTheRenderLoopAfterItIsLogged) {
  LogCapture log;
  installBackEnd(m_renderer.get(), new ThrowingRendererImpl);
  while (!m_renderer->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(log.text(), "Exception caught: frame too long\n");
  FunctionUpdater job([] {});
  m_renderer->addRenderUpdater(&job, true);  // returns: no loop will run it
  RendererTestAccess::shutdown(m_renderer.get());
  EXPECT_EQ(m_renderer->getRendererImpl(), nullptr);
}

TEST_F(ThreadedRendererTest, TheDesiredFrameRateCapsTheLoop) {
  auto* listener = new RecordingFrameRateListener;
  listener->setFrequency(5);
  RendererTestAccess::setDesiredFrameRate(m_renderer.get(), 25.0f);
  RendererTestAccess::addFrameRateListener(m_renderer.get(), listener);
  while (listener->rates().size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Each frame sleeps out at least 39 whole milliseconds of its 40. The first report counts from
  // the listener's addition, which may fall just before a frame.
  const std::vector<float> rates = listener->rates();
  for (size_t i = 1; i < rates.size(); ++i) EXPECT_LE(rates[i], 5.0f / (5 * 0.039f) + 0.5f) << i;
  RendererTestAccess::removeFrameRateListener(m_renderer.get(), listener);
  listener->removeReference();
}

TEST(RenderThreadLifecycle, TwoHundredThreadedRenderersUnderLoadLeaveNoThreadBehind) {
  {
    auto warmUp = makeRenderWorld(Renderer::RENDER_IMPL_NULL, "WarmUp");
    RendererTestAccess::startThreaded(warmUp.get(), new RendererImpl);
  }
  const int threadsBefore = settledThreadCount();
  ASSERT_GT(threadsBefore, 0);
  Sequence sequence;
  std::atomic<int> jobs{0};
  FunctionUpdater job([&] { ++jobs; });
  for (int round = 0; round < 200; ++round) {
    auto world = makeRenderWorld(Renderer::RENDER_IMPL_NULL, "Stress");
    std::unique_ptr<Renderer> renderer = RendererTestAccess::startThreaded(world.get(), new RendererImpl);
    auto* callbacks = new RecordingCallbacks(&sequence);
    RendererTestAccess::addRenderCallbacks(renderer.get(), callbacks);
    callbacks->removeReference();
    renderer->addRenderUpdater(&job, false);
    // A caller waiting while the renderer shuts down: it returns, whether its job ran or not. It is
    // let in first (counted as waiting, or back already), as a caller must not enter a renderer
    // that is being destroyed.
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
      renderer->addRenderUpdater(&job, true);
      returned = true;
    });
    if (round % 2) renderer->setRunning(false);
    while (!returned && renderer->getNumWaitingRenderUpdaters() == 0) std::this_thread::yield();
    renderer.reset();
    waiter.join();
  }
  EXPECT_EQ(awaitThreadCount(threadsBefore), threadsBefore);
  EXPECT_GT(jobs, 0);
}

TEST_F(ThreadedRendererTest, AStopEndsALongFrameRateSleepAtOnce) {
  m_counter->waitFrames(1);
  // A hundred seconds a frame: the loop falls asleep after the next frame.
  RendererTestAccess::setDesiredFrameRate(m_renderer.get(), 0.01f);
  m_counter->waitFrames(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  orvane::testing::runWithin(std::chrono::seconds(20), "shutdown during the frame-rate sleep",
                             [&] { RendererTestAccess::shutdown(m_renderer.get()); });
}

TEST_F(ThreadedRendererTest, RatesThatAreNotPositiveAndFiniteSetNoCap) {
  for (float rate : {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(rate);
    RendererTestAccess::setDesiredFrameRate(m_renderer.get(), rate);
    m_counter->waitFrames(1);
    orvane::testing::runWithin(std::chrono::seconds(20), "frames without a cap", [&] { m_counter->waitFrames(20); });
  }
}

TEST_F(ThreadedRendererTest, TheDesiredFrameRateMayChangeOnAnyThreadWhileFramesRun) {
  std::thread setter([&] {
    for (int i = 0; i < 2000; ++i) RendererTestAccess::setDesiredFrameRate(m_renderer.get(), i % 2 ? 5000.0f : 0.0f);
  });
  m_counter->waitFrames(5);
  setter.join();
}
