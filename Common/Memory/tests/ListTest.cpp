// List: positions of insert and remove, one reference per held element, and copies with their own lock.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Memory/List.h"
#include "Common/Memory/tests/TrackedObject.h"

using orvane::common::List;
using orvane::testing::TrackedObject;

namespace {

// The value insert() treats as append and indexOf() returns for an absent element.
constexpr unsigned NONE = static_cast<unsigned>(-1);

// Holds one reference on each of four objects for the length of a test, so an object's count is 1
// plus the number of list entries that refer to it.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binds to the array slot by reference to pointer; a plain pointer would leave the array null.
    for (auto*& object : m_objects) object = new TrackedObject(&m_deaths);
  }
  void TearDown() override {
    // Runs after the test body, whose local lists have dropped their references by then, so this
    // normally deletes the objects while m_deaths still exists.
    for (auto* object : m_objects) object->removeReference();
  }
  TrackedObject* object(int i) const { return m_objects[i]; }
  std::vector<TrackedObject*> contents(const List<TrackedObject*>& list) const {
    return std::vector<TrackedObject*>(list.begin(), list.end());
  }

  std::atomic<int> m_deaths{0};
  TrackedObject* m_objects[4] = {};
};

}  // namespace

TEST_F(ListTest, InsertPositionsAndReferences) {
  struct Case {
    const char* label;
    unsigned index;
    std::vector<int> expected;  // indices into m_objects after inserting object 3 into [0, 1, 2]
  };
  // With three elements present, index 3, index 7 and NONE all satisfy index >= size and take the
  // append branch; 0 and 1 insert before that position.
  const Case cases[] = {
      {"minus one appends", NONE, {0, 1, 2, 3}},    {"the size appends", 3, {0, 1, 2, 3}},
      {"beyond the size appends", 7, {0, 1, 2, 3}}, {"zero prepends", 0, {3, 0, 1, 2}},
      {"middle inserts before", 1, {0, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      // The inner block destroys the list before the second count check, which expects each count
      // to fall from 2 back to 1.
      List<TrackedObject*> list;
      for (int i = 0; i < 3; ++i) list.insert(object(i), NONE);
      list.insert(object(3), c.index);
      std::vector<TrackedObject*> expected;
      for (int i : c.expected) expected.push_back(object(i));
      EXPECT_EQ(contents(list), expected);
      EXPECT_EQ(list.getSize(), 4u);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(object(i)->getReferenceCount(), 2);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(object(i)->getReferenceCount(), 1);
  }
  EXPECT_EQ(m_deaths, 0);
}

TEST_F(ListTest, DuplicatesHoldOneReferenceEachAndRemoveTakesTheFirst) {
  List<TrackedObject*> list;
  list.insert(object(0), NONE);
  list.insert(object(1), NONE);
  list.insert(object(0), NONE);
  // One reference from the fixture and one for each of the two entries.
  EXPECT_EQ(object(0)->getReferenceCount(), 3);
  EXPECT_EQ(list.indexOf(object(0)), 0u);

  // Turns [0, 1, 0] into [1, 0]: only the first match goes, along with one reference, so the count
  // falls from 3 to 2.
  list.remove(object(0));
  EXPECT_EQ(object(0)->getReferenceCount(), 2);
  EXPECT_EQ(contents(list), (std::vector<TrackedObject*>{object(1), object(0)}));
  EXPECT_EQ(list.indexOf(object(0)), 1u);
}

TEST_F(ListTest, AbsentElementChangesNothing) {
  List<TrackedObject*> list;
  list.insert(object(0), NONE);
  list.remove(object(1));
  EXPECT_EQ(list.getSize(), 1u);
  EXPECT_EQ(object(0)->getReferenceCount(), 2);
  EXPECT_EQ(object(1)->getReferenceCount(), 1);
  EXPECT_EQ(list.indexOf(object(1)), NONE);
  EXPECT_FALSE(list.contains(object(1)));
  EXPECT_TRUE(list.contains(object(0)));
}

TEST_F(ListTest, RemoveAtAndClearDeleteAtTheLastReference) {
  // A separate counter, because these objects are owned by the list alone and the fixture's four
  // must not mix into the totals.
  std::atomic<int> deaths{0};
  List<TrackedObject*> list;
  for (int i = 0; i < 3; ++i) {
    auto* owned = new TrackedObject(&deaths);
    list.insert(owned, NONE);
    owned->removeReference();  // the list holds the only reference
  }
  // A borrowed pointer, kept to show that the element at index 1 moves to index 0 after the
  // removal.
  TrackedObject* second = list.get(1);
  list.removeAt(0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(list.get(0), second);
  list.clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.getSize(), 0u);
}

TEST_F(ListTest, CopyKeepsElementsAliveAfterTheSourceIsGone) {
  std::atomic<int> deaths{0};
  auto source = std::make_unique<List<TrackedObject*>>();
  for (int i = 0; i < 2; ++i) {
    auto* owned = new TrackedObject(&deaths);
    source->insert(owned, NONE);
    owned->removeReference();
  }
  List<TrackedObject*> copy(*source);
  // One reference from the source and one from the copy; the creator's was dropped in the loop.
  EXPECT_EQ(copy.get(0)->getReferenceCount(), 2);
  // Destroying the source takes each count from 2 to 1, so the copy alone keeps the elements
  // alive.
  source.reset();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(copy.getSize(), 2u);
  EXPECT_EQ(copy.get(0)->getReferenceCount(), 1);
  copy.clear();
  EXPECT_EQ(deaths, 2);
}

TEST_F(ListTest, AssignmentReplacesContentsAndReferences) {
  List<TrackedObject*> target;
  target.insert(object(0), NONE);
  target.insert(object(1), NONE);
  List<TrackedObject*> source;
  source.insert(object(1), NONE);
  source.insert(object(2), NONE);

  // Assignment clears the target before copying. Object 1 is in both lists and survives that step
  // through the references of the source and the fixture. Afterwards it counts fixture, source and
  // target, which makes 3, while object 0 is back to the fixture's 1.
  target = source;
  EXPECT_EQ(contents(target), (std::vector<TrackedObject*>{object(1), object(2)}));
  EXPECT_EQ(object(0)->getReferenceCount(), 1);
  EXPECT_EQ(object(1)->getReferenceCount(), 3);
  EXPECT_EQ(object(2)->getReferenceCount(), 3);

  List<TrackedObject*>& self = target;
  // Exercises the self-assignment check in operator=; without it, clear() would empty the list
  // before its elements were copied.
  target = self;
  EXPECT_EQ(contents(target), (std::vector<TrackedObject*>{object(1), object(2)}));
  EXPECT_EQ(object(1)->getReferenceCount(), 3);
}

TEST_F(ListTest, CopyHasItsOwnLock) {
  List<TrackedObject*> source;
  source.insert(object(0), NONE);
  // Held to the end of the test, so the copy is made while the source is locked.
  auto held = List<TrackedObject*>::getLockedPtr(&source);
  List<TrackedObject*> copy(source);
  // Both flags start at the opposite of the expected result, so the test cannot pass unless the
  // thread sets them.
  bool copyFree = false;
  bool sourceFree = true;
  // The attempts come from a second thread because only another thread can show whether the holder
  // of the source's lock shuts others out.
  std::thread other([&] {
    copyFree = copy.tryLock();
    // A successful attempt has taken the lock, so it is released before the thread ends.
    if (copyFree) copy.unlock();
    sourceFree = source.tryLock();
    if (sourceFree) source.unlock();
  });
  other.join();
  EXPECT_TRUE(copyFree);
  EXPECT_FALSE(sourceFree);
}

TEST_F(ListTest, LockedInsertsFromThreadsKeepEveryReference) {
  List<TrackedObject*> list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) {
        // Locked anew for each insert, so the four threads interleave. Without the lock,
        // concurrent push_back calls would race on the vector's storage.
        auto locked = List<TrackedObject*>::getLockedPtr(&list);
        locked->insert(object(t), NONE);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(list.getSize(), 4000u);
  // 1000 entries per object plus the fixture's own reference.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(object(t)->getReferenceCount(), 1001);
}
