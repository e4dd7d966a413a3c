// Timer - steady-clock stopwatch.
#include "OVCommon/Timer.h"

namespace orvane {
namespace common {

// Measures intervals on a clock that changes to the system time do not move; m_running selects a
// live or a stored reading.
double Timer::getCurrentSeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void Timer::start() {
  m_start = Clock::now();
  m_running = true;
}

double Timer::getElapsedSeconds() const {
  if (!m_running) return m_stoppedSeconds;
  return std::chrono::duration<double>(Clock::now() - m_start).count();
}

double Timer::stop() {
  // Must precede clearing m_running, which switches getElapsedSeconds to the stored value.
  m_stoppedSeconds = getElapsedSeconds();
  m_running = false;
  return m_stoppedSeconds;
}

}  // namespace common
}  // namespace orvane
