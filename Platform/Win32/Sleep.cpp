// Sleep - millisecond sleep on std::this_thread; any thread.
#include "Win32/Sleep.h"

#include <chrono>
#include <thread>

namespace orvane {
namespace win32 {

void Sleep(unsigned long milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace win32
}  // namespace orvane
