// worker_thread - a worker's loop and the end of its thread.
#include "Engine/Processor/worker_thread.h"

#include <exception>

#include "Engine/Processor/pool_core.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

worker_thread::worker_thread(std::shared_ptr<pool_core> core) : m_core(std::move(core)) {}

worker_thread::~worker_thread() = default;

void worker_thread::create(const std::shared_ptr<pool_core>& core) {
  std::shared_ptr<worker_thread> worker(new worker_thread(core));
  // The caller holds the pool lock, and the thread takes it before it can end, so the thread
  // object is stored before anyone can join it.
  worker->m_thread = std::thread([worker] { worker->run(worker); });
}

void worker_thread::join() {
  if (m_thread.joinable()) m_thread.join();
}

void worker_thread::run(const std::shared_ptr<worker_thread>& self) {
  try {
    while (m_core->executeTask(self)) {
    }
    return;
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Worker pool: a task threw: %s\n", exception.what());
  } catch (...) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Worker pool: a task threw an unknown exception\n");
  }
  m_core->workerThrew(self);
}

}  // namespace engine
}  // namespace orvane
