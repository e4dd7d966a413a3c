// UpdateOp - deferred operation base and the producer/consumer protocol of its queues.
#include "Engine/World/UpdateOp.h"

namespace orvane {
namespace engine {

UpdateOp::~UpdateOp() = default;

void UpdateOp::push(UpdateOpQueue& queue, UpdateOp* op) {
  {
    // Lock: the queue's own lock, for the push only.
    auto locked = UpdateOpQueue::getLockedPtr(&queue);
    queue.push(op);
  }
  op->removeReference();
}

void UpdateOp::executeAll(UpdateOpQueue& queue) {
  {
    // Lock: the queue's own lock, for the swap only.
    auto locked = UpdateOpQueue::getLockedPtr(&queue);
    queue.swap();
  }
  while (!queue.isEmpty()) {
    queue.getFront()->execute();
    queue.pop();
  }
}

void UpdateOp::discardAll(UpdateOpQueue& queue) {
  // Lock: the queue's own lock.
  auto locked = UpdateOpQueue::getLockedPtr(&queue);
  queue.clear();
}

}  // namespace engine
}  // namespace orvane
