// ComponentElement - update flags, live counting and child elements.
#include "Engine/World/ComponentElement.h"

#include <mutex>
#include <stdexcept>

#include "Engine/World/ComponentManager.h"
#include "Engine/World/LockRank.h"
#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

using common::List;
using common::Log;
using common::Mutex;
using common::StringUtil;

ComponentElement::ComponentElement(const std::string& name, ComponentManager& manager)
    : m_name(name), m_manager(manager) {
  m_updateLock.setRank(LockRank::ELEMENT_UPDATE);
  m_liveCountLock.setRank(LockRank::ELEMENT_LIVE_COUNT);
  m_childElements.setRank(LockRank::ELEMENT_CHILDREN);
}

ComponentElement::~ComponentElement() {
  // The children are released after the child list's lock: the last reference may go with them,
  // and a child's destructor takes locks (its back end's) that are held elsewhere while a child
  // list is locked.
  List<ComponentElement*> children;
  {
    // Lock: child list.
    auto locked = List<ComponentElement*>::getLockedPtr(&m_childElements);
    if (m_live) changeChildLiveCounts(false);
    children = m_childElements;
    m_childElements.clear();
  }
}

void ComponentElement::print() {
  Log* log = Log::get();
  if (!log) return;
  log->logText(Log::ENTRY_TYPE_INFORMATION, "    ComponentElement:\n            name: " + m_name +
                                                "\n            isLive: " + StringUtil::toString(isLive()) +
                                                "\n            liveCount: " + StringUtil::toString(m_liveCount) + "\n");
}

void ComponentElement::setUpdateFlag(unsigned n) {
  if (n >= NUM_FLAGS) throw std::out_of_range("invalid bitset<64> position");
  m_updateFlags.set(n);
  if (!m_live || m_updateFlags.test(UPDATE_FLAG_QUEUED)) return;
  m_updateFlags.set(UPDATE_FLAG_QUEUED);
  m_manager.updateComponentElement(*this);
}

void ComponentElement::setName(const char* name) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(m_updateLock);
  m_name = name;
  setUpdateFlag(UPDATE_FLAG_NAME_CHANGED);
}

void ComponentElement::update() {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(m_updateLock);
  updateImmediately();
}

void ComponentElement::updateImmediately() {
  updateImpl(m_updateFlags);
  m_updateFlags.reset();
}

void ComponentElement::updateImpl(const UpdateFlags& flags) {}

void ComponentElement::setLive(bool live) {
  if (live && !m_live) {
    // Lock: update lock.
    std::lock_guard<Mutex> updateLock(m_updateLock);
    m_updateFlags.set(UPDATE_FLAG_QUEUED);
    m_manager.updateComponentElement(*this);
  }
  // Lock: child list.
  auto locked = List<ComponentElement*>::getLockedPtr(&m_childElements);
  // Only a real change moves the children's counts, so that no transition counts twice.
  if (m_live.exchange(live) != live) changeChildLiveCounts(live);
}

void ComponentElement::changeChildLiveCounts(bool live) {
  for (ComponentElement* child : m_childElements) {
    if (live)
      child->incrementLiveCount();
    else
      child->decrementLiveCount();
  }
}

void ComponentElement::incrementLiveCount() {
  // Lock: live-count lock.
  std::lock_guard<Mutex> liveCountLock(m_liveCountLock);
  if (m_liveCount == 0) setLive(true);
  ++m_liveCount;
}

void ComponentElement::decrementLiveCount() {
  // Lock: live-count lock.
  std::lock_guard<Mutex> liveCountLock(m_liveCountLock);
  if (m_liveCount == 0) return;
  if (--m_liveCount == 0) setLive(false);
}

void ComponentElement::addChildElement(ComponentElement& child) {
  // Lock: child list.
  auto locked = List<ComponentElement*>::getLockedPtr(&m_childElements);
  m_childElements.insert(&child);
  if (m_live) child.incrementLiveCount();
}

void ComponentElement::removeChildElement(ComponentElement& child) {
  // Held past the child list's lock, so that the list's reference is never the last one dropped
  // under it (see the destructor).
  child.addReference();
  {
    // Lock: child list.
    auto locked = List<ComponentElement*>::getLockedPtr(&m_childElements);
    // Only a child that is held counts this element as an owner.
    if (m_childElements.contains(&child)) {
      if (m_live) child.decrementLiveCount();
      m_childElements.remove(&child);
    }
  }
  child.removeReference();
}

}  // namespace engine
}  // namespace orvane
