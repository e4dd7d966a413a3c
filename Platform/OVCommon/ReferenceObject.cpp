// ReferenceObject - intrusive reference counting.
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace common {

// Counts references atomically, so threads can share an object without taking its lock.
ReferenceObject::~ReferenceObject() = default;

void ReferenceObject::addReference() const { m_referenceCount.fetch_add(1, std::memory_order_relaxed); }

void ReferenceObject::removeReference() const {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int ReferenceObject::getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

}  // namespace common
}  // namespace orvane
