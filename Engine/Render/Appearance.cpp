// Appearance - the pass list, transparency and dump of a material; setters on any thread.
#include "Engine/Render/Appearance.h"

#include <mutex>

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

Appearance::Appearance(const char* name) : ComponentElement(name, DefaultRenderManager::get()) {
  setUpdateFlag(APPEARANCE_UPDATE_FLAG_CREATED);
}

Appearance::~Appearance() = default;

void Appearance::addRenderPass(RenderPass* pass, unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  {
    std::lock_guard<common::Mutex> listLock(m_renderPasses);
    m_renderPasses.insert(pass, index);
  }
  addChildElement(*pass);
  setUpdateFlag(APPEARANCE_UPDATE_FLAG_RENDER_PASS_ADDED);
}

void Appearance::removeRenderPass(RenderPass* pass) {
  // Lock: update lock (recursive: the removal by index takes it again).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  unsigned int index = m_renderPasses.indexOf(pass);
  if (index != static_cast<unsigned>(-1)) Appearance::removeRenderPassAtIndex(index);
}

void Appearance::removeRenderPassAtIndex(unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  removeChildElement(*m_renderPasses.get(index));
  {
    std::lock_guard<common::Mutex> listLock(m_renderPasses);
    m_renderPasses.removeAt(index);
  }
  setUpdateFlag(APPEARANCE_UPDATE_FLAG_RENDER_PASS_REMOVED);
}

void Appearance::setTransparent(bool transparent) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  m_transparent = transparent;
  setUpdateFlag(APPEARANCE_UPDATE_FLAG_TRANSPARENT);
}

void Appearance::print() {
  ElementDump dump(10, "Appearance");
  dump.value("isTransparent", m_transparent);
  dump.write();
  for (RenderPass* pass : m_renderPasses) pass->print();
}

}  // namespace engine
}  // namespace orvane
