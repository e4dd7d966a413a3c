// UpdateOp - deferred operation base and the producer/consumer protocol of its queues.
#include "Engine/World/UpdateOp.h"

#include <vector>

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
  // Lock: the queue's own lock while the operations are taken out. They are dropped after it: an
  // operation's last reference may free what it holds, and that may take locks that are held
  // elsewhere while pushing.
  std::vector<UpdateOp*> discarded;
  {
    auto locked = UpdateOpQueue::getLockedPtr(&queue);
    for (queue.swap(); !queue.isEmpty(); queue.swap()) {
      while (!queue.isEmpty()) {
        UpdateOp* op = queue.getFront();
        op->addReference();
        discarded.push_back(op);
        queue.pop();
      }
    }
  }
  for (UpdateOp* op : discarded) op->removeReference();
}

}  // namespace engine
}  // namespace orvane
