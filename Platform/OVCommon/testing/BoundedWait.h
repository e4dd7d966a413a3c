// BoundedWait - runs a test step on its own thread and ends the test program when it waits for ever; test threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane {
namespace testing {

/// Runs step on a thread of its own and waits up to limit for it. A step still running then is
/// stuck (a self-wait, a lost wake-up): the program ends at once with what in its output, since
/// the stuck thread holds locks that the test's clean-up would wait for as well.
inline void runWithin(std::chrono::milliseconds limit, const char* what, std::function<void()> step) {
  struct State {
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  std::thread([state, step] {
    step();
    // Lock: the state's mutex, so that the waiter cannot miss the flag.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->condition.notify_all();
  }).detach();
  // Lock: the state's mutex.
  std::unique_lock<std::mutex> lock(state->mutex);
  if (state->condition.wait_for(lock, limit, [&] { return state->done; })) return;
  std::fprintf(stderr, "Stuck: %s did not finish within %lld ms\n", what, static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace testing
}  // namespace orvane
