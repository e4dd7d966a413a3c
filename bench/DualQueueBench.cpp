// DualQueueBench - deferred operations pushed by producer threads and drained by one consumer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Common/Memory/DualQueue.h"
#include "Engine/World/UpdateOp.h"

namespace {

using orvane::common::DualQueue;
using orvane::engine::UpdateOp;
using OpQueue = DualQueue<UpdateOp*>;

class CountingOp : public UpdateOp {
 public:
  explicit CountingOp(std::atomic<long>* executed) : m_executed(executed) {}
  void execute() override { m_executed->fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<long>* m_executed;
};

void produce(OpQueue& queue, UpdateOp* op) {
  {
    auto locked = OpQueue::getLockedPtr(&queue);
    locked->push(op);
  }
  op->removeReference();
}

void drain(OpQueue& queue) {
  {
    auto locked = OpQueue::getLockedPtr(&queue);
    locked->swap();
  }
  while (!queue.isEmpty()) {
    queue.getFront()->execute();
    queue.pop();
  }
}

// Each iteration: range(0) producer threads push OPS_PER_ITERATION operations in all while the
// benchmark thread drains until every one has run. Items are operations pushed and executed.
void BM_DualQueuePushAndDrain(benchmark::State& state) {
  constexpr long OPS_PER_ITERATION = 100000;
  const int producers = static_cast<int>(state.range(0));
  const long perProducer = OPS_PER_ITERATION / producers;
  const long total = perProducer * producers;
  OpQueue queue;
  for (auto _ : state) {
    std::atomic<long> executed{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
      threads.emplace_back([&] {
        for (long i = 0; i < perProducer; ++i) produce(queue, new CountingOp(&executed));
      });
    while (executed.load(std::memory_order_relaxed) < total) drain(queue);
    for (auto& thread : threads) thread.join();
  }
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_DualQueuePushAndDrain)->Arg(1)->Arg(4)->ArgName("producers")->UseRealTime()->Unit(benchmark::kMillisecond);

// One thread alone: push one operation, drain it. The cost of the protocol without contention.
void BM_DualQueuePushAndDrainOneThread(benchmark::State& state) {
  OpQueue queue;
  std::atomic<long> executed{0};
  for (auto _ : state) {
    produce(queue, new CountingOp(&executed));
    drain(queue);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DualQueuePushAndDrainOneThread);

}  // namespace
