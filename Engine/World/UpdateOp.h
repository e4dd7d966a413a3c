// UpdateOp - a deferred operation: pushed on a DualQueue by any thread, executed by the queue's owner.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Subclasses hold what the operation needs, with a reference on each object they keep.
class UpdateOp : public common::ReferenceObject {
 public:
  ~UpdateOp() override;
  /// Runs on the owning manager's thread, without the queue's lock.
  virtual void execute() = 0;
};

}  // namespace engine
}  // namespace orvane
