// UpdateOp - a deferred operation: pushed on a DualQueue by any thread, executed by the queue's owner.
#pragma once

#include "Common/Memory/DualQueue.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class UpdateOp;
using UpdateOpQueue = common::DualQueue<UpdateOp*>;

/// Subclasses hold what the operation needs, with a reference on each object they keep.
class UpdateOp : public common::ReferenceObject {
 public:
  ~UpdateOp() override;
  /// Runs on the owning manager's thread, without the queue's lock.
  virtual void execute() = 0;

  /// Producer side, any thread: pushes op under the queue's lock and hands the creator's
  /// reference to the queue; with keepReference the queue takes one of its own and the caller
  /// keeps its one.
  static void push(UpdateOpQueue& queue, UpdateOp* op, bool keepReference = false);
  /// Consumer side, the owning thread: swaps under the lock, then executes and drops every
  /// operation in push order without the lock. Operations pushed meanwhile run at the next drain.
  static void executeAll(UpdateOpQueue& queue);
  /// Shutdown of an owner: drops every pending operation without executing it.
  static void discardAll(UpdateOpQueue& queue);
};

}  // namespace engine
}  // namespace orvane
