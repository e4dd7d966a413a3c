// Component::registerType: raced from several threads, every number is handed out once, from 15 on.
// The only test of this executable that registers types (each test runs in its own process under CTest).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "Engine/World/Component.h"

using orvane::engine::Component;

TEST(ComponentRegisterType, RacingThreadsGetFifteenToTwentyTwoExactlyOnce) {
  constexpr int THREADS = 8;
  std::vector<int> types(THREADS, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&types, t] { types[t] = static_cast<int>(Component::registerType()); });
  for (auto& thread : threads) thread.join();
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int>{15, 16, 17, 18, 19, 20, 21, 22}));
  EXPECT_EQ(static_cast<int>(Component::registerType()), 23);
}
