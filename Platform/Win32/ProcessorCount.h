// getProcessorCount - the number of processors the system reports; any thread.
#pragma once

namespace orvane {
namespace win32 {

/// The number of hardware threads, at least 1 (also when the system cannot tell).
unsigned getProcessorCount();

}  // namespace win32
}  // namespace orvane
