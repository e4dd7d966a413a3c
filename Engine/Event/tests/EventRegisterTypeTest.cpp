// Event::registerType and EventCallbacks::registerType raced from threads: every value handed out once, from 28 and 8.
// Each test runs in its own process under CTest, so each sees its counter fresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "Engine/Event/Event.h"
#include "Engine/Event/EventCallbacks.h"

using orvane::engine::Event;
using orvane::engine::EventCallbacks;

namespace {

/// Calls registerType once from each of eight threads started together; the values, sorted.
std::vector<int> raceRegistrations(const std::function<int()>& registerType) {
  constexpr int THREADS = 8;
  constexpr int CALLS_PER_THREAD = 50;
  std::vector<std::vector<int>> values(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&values, &registerType, t] {
      for (int i = 0; i < CALLS_PER_THREAD; ++i) values[t].push_back(registerType());
    });
  for (auto& thread : threads) thread.join();
  std::vector<int> all;
  for (const auto& v : values) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  return all;
}

std::vector<int> range(int first, int count) {
  std::vector<int> values(count);
  for (int i = 0; i < count; ++i) values[i] = first + i;
  return values;
}

}  // namespace

TEST(EventRegisterType, RacingThreadsGetEveryValueFromTwentyEightOnce) {
  std::vector<int> values = raceRegistrations([] { return static_cast<int>(Event::registerType()); });
  EXPECT_EQ(values, range(28, 400));
  EXPECT_EQ(Event::registerType(), 428);
}

TEST(EventCallbacksRegisterType, RacingThreadsGetEveryValueFromEightOnce) {
  std::vector<int> values = raceRegistrations([] { return static_cast<int>(EventCallbacks::registerType()); });
  EXPECT_EQ(values, range(8, 400));
  EXPECT_EQ(EventCallbacks::registerType(), 408);
}
