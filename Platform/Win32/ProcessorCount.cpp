// getProcessorCount - hardware threads from the standard library; any thread.
#include "Win32/ProcessorCount.h"

#include <algorithm>
#include <thread>

namespace orvane {
namespace win32 {

unsigned getProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace win32
}  // namespace orvane
