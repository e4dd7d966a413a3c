// RenderComponent - geometry sets, visibility, highlights and the bounds of the current set.
#include "Engine/Render/RenderComponent.h"

#include <mutex>

#include "Engine/Render/RenderManager.h"
#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

using common::StringUtil;

RenderComponent::RenderComponent(const std::string& name, RenderTechnique::Type const& techniqueType,
                                 bool useSceneGraph)
    : Component(name, TYPE_RENDER), m_useSceneGraph(useSceneGraph), m_renderTechniqueType(techniqueType) {}

RenderComponent::~RenderComponent() {
  if (!isLive()) return;
  // Lock: the set list's.
  std::lock_guard<common::Mutex> listLock(m_geometrySets);
  for (GeometrySet* set : m_geometrySets) set->decrementLiveCount();
}

template <class Change>
void RenderComponent::change(unsigned bit, Change change) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  change();
  setUpdateFlag(bit);
}

void RenderComponent::setVisible(bool visible) {
  change(RENDER_UPDATE_FLAG_VISIBLE, [&] {
    m_visible = visible;
    setBoundsDirty(true);
  });
}

void RenderComponent::addGeometrySet(GeometrySet* set, unsigned int index) {
  change(RENDER_UPDATE_FLAG_GEOMETRY_SET_ADDED, [&] {
    // Lock: the set list's, inside the update lock.
    std::lock_guard<common::Mutex> listLock(m_geometrySets);
    if (isLive()) set->incrementLiveCount();
    m_geometrySets.insert(set, index);
    setBoundsDirty(true);
  });
}

void RenderComponent::removeGeometrySet(GeometrySet* set) {
  // Lock: update lock, then the set list's.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  std::lock_guard<common::Mutex> listLock(m_geometrySets);
  setBoundsDirty(true);
  unsigned int index = m_geometrySets.indexOf(set);
  if (index == static_cast<unsigned>(-1)) return;
  if (isLive()) set->decrementLiveCount();
  m_geometrySets.removeAt(index);
  setUpdateFlag(RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED);
}

void RenderComponent::removeGeometrySetAtIndex(unsigned int index) {
  change(RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED, [&] {
    // Lock: the set list's, inside the update lock.
    std::lock_guard<common::Mutex> listLock(m_geometrySets);
    if (isLive()) m_geometrySets.get(index)->decrementLiveCount();
    m_geometrySets.removeAt(index);
    setBoundsDirty(true);
  });
}

void RenderComponent::setCurrentGeometrySetIndex(unsigned int index) {
  change(RENDER_UPDATE_FLAG_CURRENT_GEOMETRY_SET, [&] {
    m_currentGeometrySetIndex.store(index, std::memory_order_relaxed);
    setBoundsDirty(true);
  });
}

GeometrySet* RenderComponent::getCurrentGeometrySet() const {
  const unsigned int index = getCurrentGeometrySetIndex();
  return index < m_geometrySets.getSize() ? m_geometrySets.get(index) : nullptr;
}

void RenderComponent::setHighlighted(const char* name, bool active) {
  // Lock: update lock, then the highlight lock. The highlight lock is let go before the flag: on the
  // render thread the update runs at once and reads the highlights under the scene-node lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  {
    std::lock_guard<common::Mutex> highlightLock(m_highlightLock);
    const std::string key = name ? name : "";
    if (!active && m_highlights.find(key) == m_highlights.end()) return;
    m_highlights[key] = active;
  }
  setUpdateFlag(RENDER_UPDATE_FLAG_HIGHLIGHT);
}

bool RenderComponent::isHighlighted(const char* name) const {
  // Lock: the highlight lock.
  std::lock_guard<const common::Mutex> highlightLock(m_highlightLock);
  if (name) {
    auto found = m_highlights.find(name);
    return found != m_highlights.end() && found->second;
  }
  for (const auto& highlight : m_highlights)
    if (highlight.second) return true;
  return false;
}

std::map<std::string, bool> RenderComponent::getHighlights() const {
  // Lock: the highlight lock.
  std::lock_guard<const common::Mutex> highlightLock(m_highlightLock);
  return m_highlights;
}

void RenderComponent::setHighlightColor(const common::Vector4& color) {
  change(RENDER_UPDATE_FLAG_HIGHLIGHT, [&] { m_highlightColor = color; });
}

void RenderComponent::setHighlightDiffuse(const common::Vector4& diffuse) {
  change(RENDER_UPDATE_FLAG_HIGHLIGHT, [&] { m_highlightDiffuse = diffuse; });
}

void RenderComponent::setHighlightWidth(float width) {
  change(RENDER_UPDATE_FLAG_HIGHLIGHT, [&] { m_highlightWidth = width; });
}

void RenderComponent::setCollidable(bool collidable) {
  change(RENDER_UPDATE_FLAG_COLLIDABLE, [&] { m_collidable = collidable; });
}

void RenderComponent::setPassDepthBias(float bias) {
  // Lock: the set list's.
  std::lock_guard<common::Mutex> listLock(m_geometrySets);
  for (GeometrySet* set : m_geometrySets)
    for (unsigned int g = 0; g < set->getNumGeometries(); ++g) {
      Geometry* geometry = set->getGeometry(g);
      for (unsigned int a = 0; a < geometry->getNumAppearances(); ++a) {
        Appearance* appearance = geometry->getAppearance(a);
        for (unsigned int p = 0; p < appearance->getNumRenderPasses(); ++p)
          appearance->getRenderPass(p)->setConstantDepthBias(bias);
      }
    }
}

void RenderComponent::setLive(bool live) {
  {
    // Lock: the set list's.
    std::lock_guard<common::Mutex> listLock(m_geometrySets);
    if (live != isLive())
      for (GeometrySet* set : m_geometrySets) live ? set->incrementLiveCount() : set->decrementLiveCount();
  }
  Component::setLive(live);
}

Component* RenderComponent::clone(const char* namePrefix, bool withGeometry) {
  auto* manager = dynamic_cast<RenderManager*>(getManager());
  if (!manager) return nullptr;
  const std::string name = namePrefix ? std::string(namePrefix) + ":" + getName() : getName();
  RenderComponent* copy = manager->createRenderComponent(name.c_str(), RenderTechnique::TYPE_DEFAULT, m_useSceneGraph);
  if (!copy) return nullptr;
  if (withGeometry) {
    // Lock: this component's set list (the copy takes its own locks).
    std::lock_guard<common::Mutex> listLock(m_geometrySets);
    for (GeometrySet* set : m_geometrySets) copy->addGeometrySet(set, APPEND);
  }
  copy->setCurrentGeometrySetIndex(getCurrentGeometrySetIndex());
  cloneSubComponents(namePrefix, copy, withGeometry);
  return copy;
}

void RenderComponent::print() {
  common::Log* log = common::Log::get();
  if (!log) return;
  const std::string indent(10, ' ');
  log->logText(common::Log::ENTRY_TYPE_INFORMATION,
               "  RenderComponent:\n" + indent + "isCollidable: " + StringUtil::toString(bool(m_collidable)) + "\n" +
                   indent + "useSceneGraph: " + StringUtil::toString(m_useSceneGraph) + "\n" + indent +
                   "currentGeometrySetIndex: " + StringUtil::toString(getCurrentGeometrySetIndex()) + "\n" + indent +
                   "isRenderedInHudEnabled: " + StringUtil::toString(bool(m_renderedInHud)) + "\n");
}

void RenderComponent::printGeometrySets() const {
  // Lock: the set list's.
  std::lock_guard<const common::Mutex> listLock(m_geometrySets);
  for (GeometrySet* set : m_geometrySets) set->print();
}

bool RenderComponent::getLocalBounds(common::BoundingBox& bounds) {
  const bool measured = calculateBounds(true, bounds);
  // The measurement used up the geometries' dirty flags; the cached bounds must still follow them.
  if (measured) setBoundsDirty(true);
  return measured;
}

bool RenderComponent::calculateBounds(bool force, common::BoundingBox& bounds) {
  // Lock: the set list's, so that the set stays while it is measured.
  std::lock_guard<common::Mutex> listLock(m_geometrySets);
  GeometrySet* set = getCurrentGeometrySet();
  if (!set) return false;
  if (!m_boundsDirty && !force) return set->calculateBounds(false, bounds);
  set->calculateBounds(true, bounds);
  clearBoundsDirty();
  return true;
}

void RenderComponent::setBoundsDirty(bool dirty) {
  m_boundsDirty = true;
  // The frame's walk leaves unflagged objects alone: it must come by to refresh these bounds.
  flagWorldObjectChanged();
}

}  // namespace engine
}  // namespace orvane
