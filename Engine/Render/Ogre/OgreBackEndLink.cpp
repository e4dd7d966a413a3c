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
  // Lock: link lock; the back end's shutdown releases the links under it.
  std::lock_guard<std::recursive_mutex> linkLock(getLock());
  OgreRenderer* backEnd = m_backEnd.exchange(nullptr);
  if (!backEnd) return;
  backEnd->removeLink(this);
  if (giveUp) giveUp(*backEnd);
}

}  // namespace engine
}  // namespace orvane
