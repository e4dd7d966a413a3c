// UpdateOp: an operation is a reference-counted object whose execute runs its work.
#include <gtest/gtest.h>

#include "Engine/World/UpdateOp.h"

namespace {
struct CountingOp : orvane::engine::UpdateOp {
  explicit CountingOp(int* runs) : runs(runs) {}
  void execute() override { ++*runs; }
  int* runs;
};
}  // namespace

TEST(UpdateOp, ExecutesThroughTheBase) {
  int runs = 0;
  orvane::engine::UpdateOp* op = new CountingOp(&runs);
  op->execute();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(op->getReferenceCount(), 1);
  op->removeReference();
}
