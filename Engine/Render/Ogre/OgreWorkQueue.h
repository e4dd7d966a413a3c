// OgreWorkQueue - OGRE's work queue without worker threads; requests run on the thread that adds them, the render
// thread.
#pragma once

#include <OgreWorkQueue.h>

namespace orvane {
namespace engine {

/// Installed with Ogre::Root::setWorkQueue before Root::initialise, in place of OGRE's
/// DefaultWorkQueue. That queue wakes its workers without holding the lock they wait under, so a
/// shutdown can miss a worker that is about to wait and then join it for ever; its workers would
/// also touch OGRE beside the render thread, which OGRE here is not built for. This queue starts
/// no thread: every request, background resource loading included, is processed at once on the
/// thread that adds it, and its response is handled there before addRequest returns. The Root
/// deletes it.
class OgreWorkQueue : public Ogre::DefaultWorkQueueBase {
 public:
  explicit OgreWorkQueue(const Ogre::String& name = "Root") : DefaultWorkQueueBase(name) { setWorkerThreadCount(0); }
  ~OgreWorkQueue() override { shutdown(); }

  // WorkQueue
  void startup(bool forceRestart = true) override {
    mShuttingDown = false;
    mIsRunning = true;
  }
  void shutdown() override {
    if (!mIsRunning) return;
    mShuttingDown = true;
    abortAllRequests();
    mIsRunning = false;
  }
  RequestID addRequest(Ogre::uint16 channel, Ogre::uint16 requestType, const Ogre::Any& data,
                       Ogre::uint8 retryCount = 0, bool forceSynchronous = false, bool idleThread = false) override {
    return DefaultWorkQueueBase::addRequest(channel, requestType, data, retryCount, true, false);
  }

  // DefaultWorkQueueBase
  void _threadMain() override {}

 protected:
  // DefaultWorkQueueBase
  void notifyWorkers() override {}
};

}  // namespace engine
}  // namespace orvane
