// MotionConstraint - joins two bodies within limits; made and committed on the physics thread, events read it on the
// render thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// So far only what constraint events need: a reference-counted object that outlives its events.
/// The bodies, limits, pivots and the constraint system come with the constraints themselves.
class MotionConstraint : public common::ReferenceObject {
 public:
  MotionConstraint() = default;
  MotionConstraint(const MotionConstraint&) = delete;
  MotionConstraint& operator=(const MotionConstraint&) = delete;
  ~MotionConstraint() override;
};

}  // namespace engine
}  // namespace orvane
