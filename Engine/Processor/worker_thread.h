// worker_thread - one thread of the fixed-size worker pool; created under the pool lock, joined by the pool.
#pragma once

#include <memory>
#include <thread>

namespace orvane {
namespace engine {

class pool_core;

/// Lives as long as its thread runs (the thread holds it) and until the pool has joined it.
class worker_thread {
 public:
  worker_thread(const worker_thread&) = delete;
  worker_thread& operator=(const worker_thread&) = delete;
  ~worker_thread();

  /// Starts one worker of core. Throws std::system_error when no thread can be created.
  static void create(const std::shared_ptr<pool_core>& core);
  /// Waits for the thread to end; never called on the thread itself.
  void join();

 private:
  explicit worker_thread(std::shared_ptr<pool_core> core);
  void run(const std::shared_ptr<worker_thread>& self);

  std::shared_ptr<pool_core> m_core;
  std::thread m_thread;
};

}  // namespace engine
}  // namespace orvane
