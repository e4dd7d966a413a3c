// ClipPlanesComponent - the plane list and its enabled flags.
#include "Engine/Render/ClipPlanesComponent.h"

#include <algorithm>

namespace orvane {
namespace engine {

// Keeps planes and their enabled flags in two parallel vectors, where the same index means the
// same plane. Insertions and removals therefore touch both vectors at the same position.
ClipPlanesComponent::ClipPlanesComponent(const char* name) : Component(name ? name : "", TYPE_CLIP_PLANES) {}

ClipPlanesComponent::~ClipPlanesComponent() = default;

void ClipPlanesComponent::addPlane(common::Plane* plane, unsigned int index) {
  // Clamping keeps the iterator within the vector: with 3 planes, index 1 inserts before the
  // second, while 5 or APPEND becomes 3, the end.
  const size_t position = std::min<size_t>(index, m_planes.size());
  m_planes.insert(m_planes.begin() + position, plane);
  m_planeEnabled.insert(m_planeEnabled.begin() + position, true);
}

// Compares pointers, not plane values; a plane added twice keeps its later entry.
void ClipPlanesComponent::removePlane(common::Plane* plane) {
  auto found = std::find(m_planes.begin(), m_planes.end(), plane);
  if (found != m_planes.end()) removePlaneAtIndex(static_cast<unsigned>(found - m_planes.begin()));
}

void ClipPlanesComponent::removePlaneAtIndex(unsigned int index) {
  if (index >= m_planes.size()) return;
  // Planes behind the removed one move down by one index.
  m_planes.erase(m_planes.begin() + index);
  m_planeEnabled.erase(m_planeEnabled.begin() + index);
}

common::Plane* ClipPlanesComponent::getPlane(unsigned int index) {
  return index < m_planes.size() ? m_planes[index] : nullptr;
}

unsigned int ClipPlanesComponent::getNumPlanes() { return static_cast<unsigned>(m_planes.size()); }

void ClipPlanesComponent::setPlaneEnabled(unsigned int index, bool enabled) {
  if (index < m_planeEnabled.size()) m_planeEnabled[index] = enabled;
}

bool ClipPlanesComponent::isPlaneEnabled(unsigned int index) {
  return index < m_planeEnabled.size() && m_planeEnabled[index];
}

}  // namespace engine
}  // namespace orvane
