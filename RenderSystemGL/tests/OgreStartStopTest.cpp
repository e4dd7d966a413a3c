// OGRE started and shut down back to back under load: the work queue starts no thread and never hangs a shutdown.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Engine/Render/Ogre/OgreWorkQueue.h"
#include "OVCommon/testing/BoundedWait.h"
#include "RenderSystemGL/tests/OgreRootFixture.h"

namespace orvane {
namespace testing {
namespace {

/// Answers every request of its channel and records, on which thread, each request and response ran.
class RecordingHandler : public Ogre::WorkQueue::RequestHandler, public Ogre::WorkQueue::ResponseHandler {
 public:
  // RequestHandler
  Ogre::WorkQueue::Response* handleRequest(const Ogre::WorkQueue::Request* request, const Ogre::WorkQueue*) override {
    requestThread = std::this_thread::get_id();
    return OGRE_NEW Ogre::WorkQueue::Response(request, true, Ogre::Any());
  }
  // ResponseHandler
  void handleResponse(const Ogre::WorkQueue::Response*, const Ogre::WorkQueue*) override {
    responseThread = std::this_thread::get_id();
  }

  std::thread::id requestThread;
  std::thread::id responseThread;
};

/// Keeps every core busy for its lifetime, so that thread start and wake-up races show.
class MachineLoad {
 public:
  explicit MachineLoad(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      m_threads.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (m_running.load(std::memory_order_relaxed)) ++spin;
      });
  }
  ~MachineLoad() {
    m_running = false;
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  std::atomic<bool> m_running{true};
  std::vector<std::thread> m_threads;
};

class OgreStartStopTest : public OgreRootFixture {};

TEST_F(OgreStartStopTest, TheWorkQueueIsOursAndRunsBackgroundRequestsAtOnceOnTheCallersThread) {
  auto* queue = dynamic_cast<engine::OgreWorkQueue*>(m_root->getWorkQueue());
  ASSERT_NE(queue, nullptr);
  ASSERT_NE(createWindow(), nullptr);
  m_root->renderOneFrame();
  EXPECT_EQ(queue->getWorkerThreadCount(), 0u);

  RecordingHandler handler;
  const Ogre::uint16 channel = queue->getChannel("OgreStartStopTest");
  queue->addRequestHandler(channel, &handler);
  queue->addResponseHandler(channel, &handler);
  EXPECT_NE(queue->addRequest(channel, 1, Ogre::Any()), 0u);
  EXPECT_EQ(handler.requestThread, std::this_thread::get_id());
  EXPECT_EQ(handler.responseThread, std::this_thread::get_id());
  queue->removeRequestHandler(channel, &handler);
  queue->removeResponseHandler(channel, &handler);
}

TEST_F(OgreStartStopTest, ManyStartsAndShutdownsUnderLoadEachReturn) {
  // A few spinning threads are enough to preempt the starting workers at random points.
  MachineLoad load(std::min(4u, std::max(2u, std::thread::hardware_concurrency())));
  runWithin(std::chrono::seconds(240), "OGRE starts and shutdowns", [&] {
    // Shut down right after the first window, when OGRE's own queue would have just started its
    // workers: the moment its lost wake-up needs.
    for (int round = 0; round < 60; ++round) {
      ASSERT_NE(createWindow(), nullptr);
      TearDown();
      SetUp();
    }
  });
}

}  // namespace
}  // namespace testing
}  // namespace orvane
