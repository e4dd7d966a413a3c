// PickInfo - list of hits.
#include "Engine/Collision/PickInfo.h"

#include "Engine/Collision/PickDetails.h"

namespace orvane {
namespace engine {

PickInfo::~PickInfo() = default;

PickDetails* PickInfo::getPickDetails(unsigned int index) const {
  return index < m_pickDetails.getSize() ? m_pickDetails.get(index) : nullptr;
}

}  // namespace engine
}  // namespace orvane
