// MotionConstraint - reference-counted constraint base.
#include "Engine/Collision/MotionConstraint.h"

namespace orvane {
namespace engine {

MotionConstraint::~MotionConstraint() = default;

}  // namespace engine
}  // namespace orvane
