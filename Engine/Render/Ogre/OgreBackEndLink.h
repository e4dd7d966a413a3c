// OgreBackEndLink - ties an element that holds OGRE objects to the OGRE back end that made them; any thread, its calls
// from the back end on the render thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace orvane {
namespace engine {

class OgreRenderer;

/// Applications hold elements past the world's shutdown: when OGRE goes first, the back end tells
/// each linked element to forget its OGRE objects (OGRE destroys them itself), so that its
/// destructor touches nothing of OGRE. The back end also tells each element once the render system
/// has its first window, so that OGRE parts that need a GL context can be made after all. One
/// process-wide lock guards every link, so OGRE cannot go while an element gives its objects up.
/// The back end calls an element's ready without that lock (the element then takes its own locks);
/// the element's destructor waits until the call is over.
class OgreBackEndLink {
 public:
  /// When the back end replays its elements: their own OGRE objects first, then what is made of them.
  enum ReadyStage { READY_STAGE_NONE = -1, READY_STAGE_OWN_OBJECTS = 0, READY_STAGE_SCENE = 1, NUM_READY_STAGES };

  OgreBackEndLink() = default;
  OgreBackEndLink(const OgreBackEndLink&) = delete;
  OgreBackEndLink& operator=(const OgreBackEndLink&) = delete;
  /// Unties without giving anything up.
  ~OgreBackEndLink();

  /// Any thread: ties to backEnd (nothing for null). release runs on the render thread when OGRE
  /// shuts down while the element lives; ready, when set, once the render system has a window.
  void attach(OgreRenderer* backEnd, std::function<void()> release, std::function<void()> ready = {},
              ReadyStage stage = READY_STAGE_OWN_OBJECTS);
  /// Any thread; first thing in the element's destructor. giveUp runs with the back end when it
  /// still exists, under the link lock: the back end cannot shut down meanwhile. It must not wait
  /// for the render thread.
  void detach(const std::function<void(OgreRenderer&)>& giveUp = {});
  /// Null before attach and once OGRE has gone.
  OgreRenderer* getBackEnd() const { return m_backEnd; }

  /// The lock of every link and of the back ends' link lists.
  static std::recursive_mutex& getLock();
  /// Signalled, under the lock, when a ready call is over.
  static std::condition_variable_any& getReadyDone();

 private:
  friend class OgreRenderer;

  std::atomic<OgreRenderer*> m_backEnd{nullptr};
  std::function<void()> m_release;
  std::function<void()> m_ready;
  ReadyStage m_stage = READY_STAGE_OWN_OBJECTS;
  /// The back end is calling ready; guarded by the lock.
  bool m_readyRunning = false;
};

}  // namespace engine
}  // namespace orvane
