// Sleep and getProcessorCount: the small system services.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Win32/ProcessorCount.h"
#include "Win32/Sleep.h"

using namespace orvane::win32;

TEST(Sleep, WaitsAtLeastTheGivenMillisecondsAndZeroOnlyYields) {
  const auto start = std::chrono::steady_clock::now();
  Sleep(20);
  // Only a lower bound is checked, since a sleeping thread may wake late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  Sleep(0);
}

TEST(ProcessorCount, IsAtLeastOneAndTheHardwareThreadsWhenKnown) {
  const unsigned count = getProcessorCount();
  EXPECT_GE(count, 1u);
  // The library returns 0 when it cannot tell; then only the minimum of one is checked.
  if (std::thread::hardware_concurrency() != 0) {
    EXPECT_EQ(count, std::thread::hardware_concurrency());
  }
}
