// EventPool - per-thread free lists with batched hand-back to locked shared lists.
#include "Engine/Event/EventPool.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVANE_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORVANE_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORVANE_POOL_POISON(address, size) ((void)(address), (void)(size))
#define ORVANE_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace orvane {
namespace engine {

namespace {

/// The links live in a header before the object, so that a freed object can stay poisoned for
/// AddressSanitizer while it waits in a list. The header keeps the object's alignment.
struct alignas(alignof(std::max_align_t)) Block {
  Block* next;       ///< within a batch or a thread's list
  Block* nextBatch;  ///< between batches in the shared list; valid on a batch's first block
};

constexpr std::size_t HEADER = sizeof(Block);
constexpr std::size_t CLASSES = 4;
constexpr std::size_t CLASS_SIZES[CLASSES] = {128, 256, 512, 1024};  // object sizes
constexpr int BATCH = 256;
/// A thread hands a batch back once it holds this many free blocks of a class.
constexpr int THREAD_LIMIT = 4 * BATCH;

int classOf(std::size_t size) {
  for (std::size_t c = 0; c < CLASSES; ++c)
    if (size <= CLASS_SIZES[c]) return static_cast<int>(c);
  return -1;
}

Block* headerOf(void* object) { return reinterpret_cast<Block*>(static_cast<char*>(object) - HEADER); }
void* objectOf(Block* block) { return reinterpret_cast<char*>(block) + HEADER; }

/// Batches no thread holds, per class. Never destroyed: events may be deleted during exit.
struct SharedLists {
  std::mutex lock;
  Block* batches[CLASSES] = {};
};

SharedLists& shared() {
  static SharedLists* lists = new SharedLists;
  return *lists;
}

// Lock: SharedLists::lock
void handBack(int sizeClass, Block* first, Block* last) {
  SharedLists& lists = shared();
  std::lock_guard<std::mutex> guard(lists.lock);
  last->next = nullptr;
  first->nextBatch = lists.batches[sizeClass];
  lists.batches[sizeClass] = first;
}

// Lock: SharedLists::lock
Block* takeBatch(int sizeClass) {
  SharedLists& lists = shared();
  std::lock_guard<std::mutex> guard(lists.lock);
  Block* first = lists.batches[sizeClass];
  if (first != nullptr) lists.batches[sizeClass] = first->nextBatch;
  return first;
}

/// Trivially destructible, so that a delete after the thread's flush still finds valid storage.
struct ThreadLists {
  Block* heads[CLASSES];
  int counts[CLASSES];
  bool flushed;
};

thread_local ThreadLists t_lists{};

/// Hands a thread's blocks to the shared lists when the thread ends; frees after that go straight
/// to the shared lists.
struct ThreadFlush {
  ThreadFlush() = default;
  ThreadFlush(const ThreadFlush&) = delete;
  ThreadFlush& operator=(const ThreadFlush&) = delete;
  ~ThreadFlush() {
    t_lists.flushed = true;
    for (std::size_t c = 0; c < CLASSES; ++c) {
      Block* first = t_lists.heads[c];
      if (first == nullptr) continue;
      Block* last = first;
      while (last->next != nullptr) last = last->next;
      handBack(static_cast<int>(c), first, last);
      t_lists.heads[c] = nullptr;
      t_lists.counts[c] = 0;
    }
  }
};

thread_local ThreadFlush t_flush;

void touchFlush() {
  // Odr-use so the thread's flusher is constructed (and later run) on a thread that uses the pool.
  (void)&t_flush;
}

/// Takes a batch's worth of blocks off the thread's list, leaving the rest.
void handBackBatch(int sizeClass) {
  Block* first = t_lists.heads[sizeClass];
  Block* last = first;
  for (int i = 1; i < BATCH; ++i) last = last->next;
  t_lists.heads[sizeClass] = last->next;
  t_lists.counts[sizeClass] -= BATCH;
  handBack(sizeClass, first, last);
}

void refill(int sizeClass) {
  Block* first = takeBatch(sizeClass);
  if (first == nullptr) return;
  int count = 0;
  Block* last = first;
  for (Block* block = first; block != nullptr; block = block->next) {
    last = block;
    ++count;
  }
  last->next = t_lists.heads[sizeClass];
  t_lists.heads[sizeClass] = first;
  t_lists.counts[sizeClass] += count;
}

}  // namespace

void* EventPool::allocate(std::size_t size) {
  const int sizeClass = classOf(size);
  if (sizeClass < 0) return ::operator new(size);
  const std::size_t objectSize = CLASS_SIZES[sizeClass];
  if (t_lists.heads[sizeClass] == nullptr && !t_lists.flushed) {
    touchFlush();
    refill(sizeClass);
  }
  Block* block = t_lists.heads[sizeClass];
  if (block == nullptr) {
    block = static_cast<Block*>(::operator new(HEADER + objectSize));
  } else {
    t_lists.heads[sizeClass] = block->next;
    --t_lists.counts[sizeClass];
    ORVANE_POOL_UNPOISON(objectOf(block), objectSize);
  }
  return objectOf(block);
}

void EventPool::release(void* object, std::size_t size) {
  if (object == nullptr) return;
  const int sizeClass = classOf(size);
  if (sizeClass < 0) {
    ::operator delete(object);
    return;
  }
  Block* block = headerOf(object);
  ORVANE_POOL_POISON(object, CLASS_SIZES[sizeClass]);
  if (t_lists.flushed) {
    block->next = nullptr;
    handBack(sizeClass, block, block);
    return;
  }
  if (t_lists.heads[sizeClass] == nullptr) touchFlush();
  block->next = t_lists.heads[sizeClass];
  t_lists.heads[sizeClass] = block;
  if (++t_lists.counts[sizeClass] >= THREAD_LIMIT) handBackBatch(sizeClass);
}

std::size_t EventPool::getLargestPooledSize() { return CLASS_SIZES[CLASSES - 1]; }

}  // namespace engine
}  // namespace orvane
