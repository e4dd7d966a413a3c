// PickInfo - list of hits.
#include "Engine/Collision/PickInfo.h"

#include "Engine/Collision/PickDetails.h"

namespace orvane {
namespace engine {

// Keeps a pick's hits in the order they were added and answers an index past the end with null.
PickInfo::PickInfo(bool isGeometryPick) : m_isGeometryPick(isGeometryPick) {}

PickInfo::~PickInfo() = default;

void PickInfo::addPickDetails(PickDetails* details) { m_pickDetails.insert(details); }

void PickInfo::clearPickDetails() { m_pickDetails.clear(); }

PickDetails* PickInfo::getPickDetails(unsigned int index) const {
  // The index is unsigned, so -1 wraps high and gives null too.
  return index < m_pickDetails.getSize() ? m_pickDetails.get(index) : nullptr;
}

}  // namespace engine
}  // namespace orvane
