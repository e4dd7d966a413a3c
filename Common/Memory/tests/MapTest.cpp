// Map: one reference per stored value, an existing key keeps its value, removal and copies.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Common/Memory/Map.h"
#include "Common/Memory/tests/TrackedObject.h"

using orvane::common::Map;
using orvane::testing::TrackedObject;

namespace {

using NameMap = Map<std::string, TrackedObject*>;

// Holds one reference on each of three objects, so a count above 1 shows how many map entries
// refer to the object.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto*& object : m_objects) object = new TrackedObject(&m_deaths);
  }
  void TearDown() override {
    for (auto* object : m_objects) object->removeReference();
  }
  TrackedObject* object(int i) const { return m_objects[i]; }

  std::atomic<int> m_deaths{0};
  TrackedObject* m_objects[3] = {};
};

}  // namespace

TEST_F(MapTest, InsertTakesAReferenceAndGetTakesNone) {
  NameMap map;
  map.insert("a", object(0));
  EXPECT_EQ(object(0)->getReferenceCount(), 2);
  EXPECT_EQ(map.get("a"), object(0));
  EXPECT_EQ(object(0)->getReferenceCount(), 2);
  EXPECT_EQ(map.get("absent"), nullptr);
  EXPECT_TRUE(map.contains("a"));
  EXPECT_FALSE(map.contains("absent"));
}

TEST_F(MapTest, ExistingKeyKeepsTheOldValueAndTakesNoReference) {
  NameMap map;
  map.insert("a", object(0));
  // insert() returns on the existing key before it takes a reference, so object 1 stays at the
  // fixture's count of 1.
  map.insert("a", object(1));
  EXPECT_EQ(map.get("a"), object(0));
  EXPECT_EQ(map.getSize(), 1u);
  EXPECT_EQ(object(0)->getReferenceCount(), 2);
  EXPECT_EQ(object(1)->getReferenceCount(), 1);
}

TEST_F(MapTest, IteratesInKeyOrder) {
  // Keys go in as 7, -1, 3 and must come out sorted, not in insertion order.
  Map<int, TrackedObject*> map;
  map.insert(7, object(0));
  map.insert(-1, object(1));
  map.insert(3, object(2));
  std::vector<int> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<int>{-1, 3, 7}));
}

TEST_F(MapTest, RemoveAndClearDeleteAtTheLastReference) {
  std::atomic<int> deaths{0};
  NameMap map;
  for (const char* key : {"a", "b", "c"}) {
    auto* owned = new TrackedObject(&deaths);
    map.insert(key, owned);
    // Leaves the map with the only reference, so removing an entry deletes its object.
    owned->removeReference();
  }
  // The iterator overload erases the given position directly; the key overload used below looks
  // the key up first and ignores an absent one.
  map.remove(map.find("b"));
  EXPECT_EQ(deaths, 1);
  map.remove(std::string("absent"));
  EXPECT_EQ(deaths, 1);
  map.remove(std::string("a"));
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(map.getSize(), 1u);
  map.clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(map.isEmpty());
}

TEST_F(MapTest, DestructionAndCopiesBalanceReferences) {
  auto source = std::make_unique<NameMap>();
  source->insert("a", object(0));
  source->insert("b", object(1));
  NameMap copy(*source);
  NameMap assigned;
  assigned.insert("z", object(2));
  // Drops the entry under "z" with its reference, then takes new references on the two copied
  // values.
  assigned = *source;
  // Fixture, source, copy and assigned hold one reference each.
  EXPECT_EQ(object(0)->getReferenceCount(), 4);
  EXPECT_EQ(object(2)->getReferenceCount(), 1);
  // Releases only the source's references, taking object 0 from 4 to 3; both copies must still
  // find their values.
  source.reset();
  EXPECT_EQ(object(0)->getReferenceCount(), 3);
  EXPECT_EQ(copy.get("b"), object(1));
  EXPECT_EQ(assigned.get("a"), object(0));
  EXPECT_EQ(assigned.get("z"), nullptr);
}
