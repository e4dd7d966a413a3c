// Timer - steady-clock stopwatch and the process clock; any thread.
#pragma once

#include <chrono>

namespace orvane {
namespace common {

class Timer {
 public:
  /// Seconds on the steady clock since an arbitrary fixed origin.
  static double getCurrentSeconds();

  /// Starts (or restarts) measuring.
  void start();
  /// Seconds since start, or the measured interval after stop; 0 before the first start.
  double getElapsedSeconds() const;
  /// Ends measuring and returns the seconds since start.
  double stop();
  bool isRunning() const { return m_running; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_start{};
  double m_stoppedSeconds = 0.0;
  bool m_running = false;
};

}  // namespace common
}  // namespace orvane
