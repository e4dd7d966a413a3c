// Sleep - Windows' millisecond sleep; any thread.
#pragma once

namespace orvane {
namespace win32 {

/// Suspends the calling thread for at least the given milliseconds; 0 gives up the rest of its time slice.
void Sleep(unsigned long milliseconds);

}  // namespace win32
}  // namespace orvane
