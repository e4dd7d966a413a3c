// GeometrySet - the geometry list and the common bounds of a set.
#include "Engine/Render/GeometrySet.h"

#include <mutex>

#include "Engine/Render/DefaultRenderManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

GeometrySet::GeometrySet(const char* name) : ComponentElement(name ? name : "", DefaultRenderManager::get()) {}

GeometrySet::~GeometrySet() = default;

void GeometrySet::addGeometry(Geometry* geometry, unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  {
    std::lock_guard<common::Mutex> listLock(m_geometries);
    m_geometries.insert(geometry, index);
  }
  addChildElement(*geometry);
  setUpdateFlag(GEOMETRY_SET_UPDATE_FLAG_GEOMETRY_ADDED);
}

void GeometrySet::removeGeometry(Geometry* geometry) {
  // Lock: update lock (recursive: the removal by index takes it again).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  unsigned int index = m_geometries.indexOf(geometry);
  if (index != static_cast<unsigned>(-1)) GeometrySet::removeGeometryAtIndex(index);
}

void GeometrySet::removeGeometryAtIndex(unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  removeChildElement(*m_geometries.get(index));
  {
    std::lock_guard<common::Mutex> listLock(m_geometries);
    m_geometries.removeAt(index);
  }
  setUpdateFlag(GEOMETRY_SET_UPDATE_FLAG_GEOMETRY_REMOVED);
}

bool GeometrySet::calculateBounds(bool force, common::BoundingBox& box) const {
  // Lock: the list's.
  std::lock_guard<const common::Mutex> listLock(m_geometries);
  bool dirty = force;
  for (Geometry* geometry : m_geometries) dirty = dirty || geometry->isBoundsDirty();
  if (!dirty) return false;
  box.setEmpty();
  for (Geometry* geometry : m_geometries) {
    geometry->combineBounds(box);
    geometry->setBoundsDirty(false);
  }
  return true;
}

void GeometrySet::print() {
  ComponentElement::print();
  if (common::Log* log = common::Log::get())
    log->logText(common::Log::ENTRY_TYPE_INFORMATION, "      GeometrySet:  \n");
  for (Geometry* geometry : m_geometries) geometry->print();
}

}  // namespace engine
}  // namespace orvane
