// ReferenceObject: counting, deletion at zero, copies, and the per-object recursive lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "OVCommon/ReferenceObject.h"

using orvane::common::ReferenceObject;

namespace {
// Counts destructions through a pointer, so the result can be read once the object is gone. Copies
// share the counter.
struct Counted : ReferenceObject {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};
}  // namespace

TEST(ReferenceObject, LastReferenceDeletes) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  // The creator holds the first reference and must give it up with removeReference.
  EXPECT_EQ(object->getReferenceCount(), 1);
  object->addReference();
  EXPECT_EQ(object->getReferenceCount(), 2);
  object->removeReference();
  EXPECT_EQ(deaths, 0);
  object->removeReference();
  EXPECT_EQ(deaths, 1);
}

TEST(ReferenceObject, CopyStartsWithItsOwnCount) {
  int deaths = 0;
  // Lives on the stack, so its count must never reach zero. Its destructor still runs at the end
  // of the test, after deaths was declared and so before it goes away.
  Counted original(&deaths);
  original.addReference();
  auto* copy = new Counted(original);
  // The original stands at 2; the copy must not inherit that, or one removeReference would not
  // delete it.
  EXPECT_EQ(copy->getReferenceCount(), 1);
  copy->removeReference();
  EXPECT_EQ(deaths, 1);
}

TEST(ReferenceObject, CountsStayExactUnderThreads) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([object] {
      for (int i = 0; i < 10000; ++i) {
        // The creator's reference keeps the count at 1 or more, so none of the 80000 pairs can
        // delete the object.
        object->addReference();
        object->removeReference();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(object->getReferenceCount(), 1);
  object->removeReference();
  EXPECT_EQ(deaths, 1);
}

TEST(ReferenceObject, LockedPtrIsRecursiveAndExcludesOtherThreads) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  std::atomic<bool> otherGotIt{false};
  {
    auto outer = ReferenceObject::getLockedPtr(object);
    auto inner = ReferenceObject::getLockedPtr(object);  // same thread: no deadlock
    std::thread other([&] {
      // tryLock gives up at once where a blocking lock would hang the join below.
      if (object->tryLock()) {
        otherGotIt = true;
        object->unlock();
      }
    });
    other.join();
  }
  EXPECT_FALSE(otherGotIt);
  std::thread after([&] {
    auto locked = ReferenceObject::getLockedPtr(object);
    otherGotIt = true;
  });
  // Completes only if both scoped locks were released.
  after.join();
  EXPECT_TRUE(otherGotIt);
  EXPECT_FALSE(ReferenceObject::getLockedPtr(static_cast<ReferenceObject*>(nullptr)));
  object->removeReference();
}
