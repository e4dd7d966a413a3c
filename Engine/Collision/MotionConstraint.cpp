// MotionConstraint - limits, pivots and their update flags.
#include "Engine/Collision/MotionConstraint.h"

#include <mutex>

#include "Engine/Physics/PhysicsManager.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Mutex;

// Both components and the system are kept as plain pointers, with no reference taken here. The
// breaking threshold starts at infinity, which no finite impulse exceeds.
MotionConstraint::MotionConstraint(const char* name, ConstraintSystem& system, PhysicsComponent& a, PhysicsComponent& b)
    : ComponentElement("", PhysicsManager::getElementManager()),
      m_physicsComponentA(&a),
      m_physicsComponentB(&b),
      m_breakingImpulseThreshold(common::Math::POS_INFINITY()),
      m_constraintSystem(&system) {
  // All bits start raised, so the first update covers the defaults too; later each setter raises
  // only its own.
  for (unsigned bit = 0; bit < NUM_FLAGS; ++bit) setUpdateFlag(bit);
}

MotionConstraint::~MotionConstraint() = default;

template <class Store>
void MotionConstraint::change(unsigned bit, Store store) {
  // Lock: update lock.
  std::lock_guard<Mutex> updateLock(getUpdateLock());
  // The store runs inside this call, so the setters' lambdas may capture their arguments by
  // reference. It comes before the bit, and both happen under the lock, so a raised bit goes with
  // the new value.
  store();
  setUpdateFlag(bit);
}

void MotionConstraint::setMinPosition(const common::Vector3& position) {
  change(CONSTRAINT_UPDATE_FLAG_MIN_POSITION, [&] { m_minPosition = position; });
}

void MotionConstraint::setMaxPosition(const common::Vector3& position) {
  change(CONSTRAINT_UPDATE_FLAG_MAX_POSITION, [&] { m_maxPosition = position; });
}

void MotionConstraint::setMinRotation(const common::Quaternion& rotation) {
  change(CONSTRAINT_UPDATE_FLAG_MIN_ROTATION, [&] { m_minRotation = rotation; });
}

void MotionConstraint::setMaxRotation(const common::Quaternion& rotation) {
  change(CONSTRAINT_UPDATE_FLAG_MAX_ROTATION, [&] { m_maxRotation = rotation; });
}

void MotionConstraint::setPivotA(const common::Transform& pivot) {
  // Both pivots share one bit, so it does not tell which of the two changed; setting A alone marks
  // B as well.
  change(CONSTRAINT_UPDATE_FLAG_PIVOTS, [&] { m_pivotA = pivot; });
}

void MotionConstraint::setPivotB(const common::Transform& pivot) {
  change(CONSTRAINT_UPDATE_FLAG_PIVOTS, [&] { m_pivotB = pivot; });
}

}  // namespace engine
}  // namespace orvane
