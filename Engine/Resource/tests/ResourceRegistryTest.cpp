// ResourceRegistry: references held per stored object, group lifetime, atomic get-then-add.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Engine/Resource/ResourceRegistry.h"

using orvane::common::ReferenceObject;
using orvane::engine::ResourceRegistry;

namespace {
struct Resource : ReferenceObject {
  explicit Resource(std::atomic<int>* deaths = nullptr) : deaths(deaths) {}
  ~Resource() override {
    if (deaths) ++*deaths;
  }
  std::atomic<int>* deaths;
};
}  // namespace

TEST(ResourceRegistry, FirstObjectUnderANameStaysAndTheSecondIsNotReferenced) {
  ResourceRegistry registry;
  EXPECT_EQ(registry.getSharedResource("a", "G"), nullptr);
  auto* first = new Resource();
  auto* second = new Resource();
  registry.addSharedResource("a", first, "G");
  registry.addSharedResource("a", second, "G");
  EXPECT_EQ(registry.getSharedResource("a", "G"), first);
  EXPECT_EQ(registry.getSharedResource("a", "H"), nullptr);
  // Two references: the creator's and the registry's. The rejected second object has only its
  // creator's.
  EXPECT_EQ(first->getReferenceCount(), 2);
  EXPECT_EQ(second->getReferenceCount(), 1);
  second->removeReference();
  first->removeReference();
}

TEST(ResourceRegistry, RemovingTheLastResourceOfAGroupDeletesTheGroupAndTheObject) {
  // Declared before the registry so that it is destroyed after it: the registry's destructor
  // releases "again", whose destructor still increments this counter.
  std::atomic<int> deaths{0};
  ResourceRegistry registry;
  auto* resource = new Resource(&deaths);
  registry.addSharedResource("a", resource, "G");
  // From here the registry holds the sole reference, so the counter shows exactly when the
  // registry lets go.
  resource->removeReference();
  registry.removeSharedResource("missing", "G");
  registry.removeSharedResource("a", "missing");
  EXPECT_EQ(deaths, 0);
  registry.removeSharedResource("a", "G");
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(registry.getSharedResource("a", "G"), nullptr);
  auto* again = new Resource(&deaths);
  registry.addSharedResource("a", again, "G");
  EXPECT_EQ(registry.getSharedResource("a", "G"), again);
  again->removeReference();
}

TEST(ResourceRegistry, RemoveAllAndDestructionDropOneReferenceEach) {
  std::atomic<int> deaths{0};
  auto* kept = new Resource(&deaths);
  {
    ResourceRegistry registry;
    auto* dropped = new Resource(&deaths);
    registry.addSharedResource("a", kept, "G");
    registry.addSharedResource("b", dropped, "H");
    dropped->removeReference();
    registry.removeAllSharedResources();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    EXPECT_EQ(registry.getSharedResource("a", "G"), nullptr);
    // Stored a second time so that the registry's destructor has something to release: the count
    // goes from 1 to 2 here and must be back at 1 after the scope.
    registry.addSharedResource("a", kept, "G");
  }
  EXPECT_EQ(kept->getReferenceCount(), 1);
  kept->removeReference();
  EXPECT_EQ(deaths, 2);
}

TEST(ResourceRegistry, LockedGetThenAddFromManyThreadsCreatesOneObject) {
  ResourceRegistry registry;
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        // The lock lasts for the whole iteration, so the lookup and the add form one step. With a
        // lock per call, two threads could both see null and both create: of the 800 lookups, only
        // one may find nothing.
        auto locked = ResourceRegistry::getLockedPtr(&registry);
        if (!locked->getSharedResource("shader", "Shaders")) {
          auto* made = new Resource();
          ++created;
          locked->addSharedResource("shader", made, "Shaders");
          made->removeReference();
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(created, 1);
}
