// Queue: first-in-first-out order, one reference per queued element, pop and getFront on an empty queue.
#include <gtest/gtest.h>

#include <atomic>

#include "Common/Memory/Queue.h"
#include "Common/Memory/tests/TrackedObject.h"
#include "OVCommon/Error.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::Queue;
using orvane::testing::TrackedObject;

TEST(Queue, FirstInFirstOutWithOneReferenceEach) {
  std::atomic<int> deaths{0};
  auto* first = new TrackedObject(&deaths);
  auto* second = new TrackedObject(&deaths);
  {
    Queue<TrackedObject*> queue;
    queue.push(first);
    queue.push(second);
    queue.push(first);
    // The creator's reference plus one for each of the two queued entries.
    EXPECT_EQ(first->getReferenceCount(), 3);
    EXPECT_EQ(queue.getFront(), first);
    EXPECT_EQ(first->getReferenceCount(), 3);  // getFront leaves it queued
    queue.pop();
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_EQ(queue.getFront(), second);
    // Gives up the creator's reference while the object is still queued, so the pop below deletes
    // it.
    second->removeReference();  // the queue now holds the last one
    queue.pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(queue.getFront(), first);
    EXPECT_FALSE(queue.isEmpty());
  }
  // The block ended with one entry for this object still queued. The queue's destructor dropped
  // that reference, taking the count from 2 to 1.
  EXPECT_EQ(first->getReferenceCount(), 1);
  first->removeReference();
  EXPECT_EQ(deaths, 2);
}

TEST(Queue, PopOnEmptyDoesNothingAndClearEmpties) {
  std::atomic<int> deaths{0};
  Queue<TrackedObject*> queue;
  // On an empty queue pop() returns early, unlike getFront(), whose precondition check reports the
  // call.
  queue.pop();
  EXPECT_TRUE(queue.isEmpty());
  for (int i = 0; i < 3; ++i) {
    auto* owned = new TrackedObject(&deaths);
    queue.push(owned);
    // The queue keeps the only reference, so clear() must bring deaths to 3.
    owned->removeReference();
  }
  queue.clear();
  EXPECT_TRUE(queue.isEmpty());
  EXPECT_EQ(deaths, 3);
  queue.pop();
  EXPECT_TRUE(queue.isEmpty());
}

TEST(Queue, GetFrontOnEmptyIsReported) {
#if defined(ORVANE_CHECKS)
  orvane::testing::LogCapture capture;
  Queue<TrackedObject*> queue;
  // The check throws before the empty deque is read, so the message is what proves the right
  // precondition fired.
  EXPECT_THROW(queue.getFront(), orvane::common::AssertionFailure);
  EXPECT_TRUE(capture.contains("Do not call getFront() on an empty Queue"));
#else
  GTEST_SKIP() << "checks are compiled out of this configuration";
#endif
}
