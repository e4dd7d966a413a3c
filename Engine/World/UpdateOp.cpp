// UpdateOp - deferred operation base and the producer/consumer protocol of its queues.
#include "Engine/World/UpdateOp.h"

#include <vector>

namespace orvane {
namespace engine {

namespace {

/// Drops the reference on an operation taken for its execution, also when it throws.
class Hold {
 public:
  explicit Hold(UpdateOp* op) : m_op(op) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { m_op->removeReference(); }

 private:
  UpdateOp* m_op;
};

}  // namespace

UpdateOp::~UpdateOp() = default;

void UpdateOp::push(UpdateOpQueue& queue, UpdateOp* op, bool keepReference) {
  {
    // Lock: the queue's own lock, for the push only.
    auto locked = UpdateOpQueue::getLockedPtr(&queue);
    queue.push(op);
  }
  if (!keepReference) op->removeReference();
}

void UpdateOp::executeAll(UpdateOpQueue& queue) {
  {
    // Lock: the queue's own lock, for the swap only.
    auto locked = UpdateOpQueue::getLockedPtr(&queue);
    queue.swap();
  }
  while (!queue.isEmpty()) {
    // Out of the queue before it runs, with a reference of its own: an operation that shuts its
    // owner down (clearing the queue) or drains the queue again stays alive and runs once. The
    // queue's reference becomes that one.
    UpdateOp* op = queue.take();
    Hold hold(op);
    op->execute();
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
