// WorkerPool - creation and the finishing shutdown of the pool.
#include "Engine/Processor/WorkerPool.h"

namespace orvane {
namespace engine {

WorkerPool::WorkerPool(size_t workerCount) : m_core(std::make_shared<pool_core>()) { m_core->resize(workerCount); }

WorkerPool::~WorkerPool() {
  m_core->wait(0);
  m_core->terminateAllWorkers();
}

}  // namespace engine
}  // namespace orvane
