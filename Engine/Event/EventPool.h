// EventPool - size-classed free lists behind Event's operator new and delete; any thread.
#pragma once

#include <cstddef>

namespace orvane {
namespace engine {

/// Keeps the blocks of deleted events for the next ones: a dispatcher frees a whole update's events
/// at once, more than the global allocator's per-thread cache holds. Each thread keeps its own free
/// lists and takes or hands back whole batches through a locked shared list, so events made on one
/// thread and deleted on another need the lock once per batch. Blocks stay in the pool for the
/// life of the process; sizes above the largest class go to the global allocator.
class EventPool {
 public:
  EventPool() = delete;

  static void* allocate(std::size_t size);
  /// size is the one given to allocate for this block.
  static void release(void* object, std::size_t size);

  /// The largest size the pool serves itself.
  static std::size_t getLargestPooledSize();
};

}  // namespace engine
}  // namespace orvane
