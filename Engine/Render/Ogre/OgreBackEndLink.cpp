// OgreBackEndLink - the tie of an element to its OGRE back end under one process-wide lock; any thread.
#include "Engine/Render/Ogre/OgreBackEndLink.h"

#include <utility>

#include "Engine/Render/Ogre/OgreRenderer.h"

namespace orvane {
namespace engine {

OgreBackEndLink::~OgreBackEndLink() { detach(); }

std::recursive_mutex& OgreBackEndLink::getLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::condition_variable_any& OgreBackEndLink::getReadyDone() {
  static std::condition_variable_any readyDone;
  return readyDone;
}

void OgreBackEndLink::attach(OgreRenderer* backEnd, std::function<void()> release, std::function<void()> ready,
                             ReadyStage stage) {
  if (!backEnd) return;
  // Lock: link lock.
  std::lock_guard<std::recursive_mutex> linkLock(getLock());
  m_release = std::move(release);
  m_ready = std::move(ready);
  m_stage = stage;
  m_backEnd = backEnd;
  backEnd->addLink(this);
}

void OgreBackEndLink::detach(const std::function<void(OgreRenderer&)>& giveUp) {
  // Lock: link lock; the back end's shutdown releases the links under it. A ready call on the
  // render thread uses the element: its destruction waits until the call is over.
  std::unique_lock<std::recursive_mutex> linkLock(getLock());
  getReadyDone().wait(linkLock, [this] { return !m_readyRunning; });
  OgreRenderer* backEnd = m_backEnd.exchange(nullptr);
  if (!backEnd) return;
  backEnd->removeLink(this);
  if (giveUp) giveUp(*backEnd);
}

}  // namespace engine
}  // namespace orvane
