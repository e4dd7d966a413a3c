// ContentManager, ContentLoader and Content: loader table, locations, and the ownership contract.
#include <gtest/gtest.h>

#include "Engine/Resource/Collada/ColladaLoader.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/OSM/OgreOSMLoader.h"
#include "Engine/Resource/Ogre/OgreMeshLoader.h"
#include "Engine/World/WorldObject.h"

using namespace orvane::engine;

namespace {
// Reports its destruction through a pointer, because the test must see it after the loader is
// gone. The counted int has to outlive the loader.
struct TrackedLoader : ContentLoader {
  explicit TrackedLoader(int* deaths) : deaths(deaths) {}
  ~TrackedLoader() override { ++*deaths; }
  int* deaths;
};

// Builds a content with a single root and touches no file, so the ownership tests depend on
// reference counts alone.
struct OneObjectLoader : ContentLoader {
  Content* load(const char* name, const char*) override {
    auto* content = new Content();
    auto* root = new WorldObject(name);
    content->setWorldObject(root);
    // The content took its own reference in setWorldObject, so dropping the creator's leaves the
    // content as the sole owner.
    root->removeReference();
    return content;
  }
};
}  // namespace

TEST(ContentManager, RegistersTheDefaultLoadersUnderTheirIds) {
  ContentManager manager;
  EXPECT_EQ(manager.getContentLoader(0), nullptr);
  manager.initialize(nullptr);
  EXPECT_NE(dynamic_cast<ColladaLoader*>(manager.getContentLoader(0)), nullptr);
  EXPECT_NE(dynamic_cast<OgreMeshLoader*>(manager.getContentLoader(1)), nullptr);
  EXPECT_NE(dynamic_cast<OgreOSMLoader*>(manager.getContentLoader(2)), nullptr);
  EXPECT_EQ(manager.getContentLoader(3), nullptr);
  // A count of 1 means that the table is the only holder, and getContentLoader hands out a
  // borrowed pointer.
  EXPECT_EQ(manager.getContentLoader(0)->getReferenceCount(), 1);
  manager.shutdown();
  for (unsigned id = 0; id < 4; ++id) EXPECT_EQ(manager.getContentLoader(id), nullptr);
}

TEST(ContentManager, FirstRegistrationStaysAndUnregisteringReleasesTheLoader) {
  int deaths = 0;
  ContentManager manager;
  manager.initialize(nullptr);
  auto* second = new TrackedLoader(&deaths);
  // Id 0 is already taken by the COLLADA loader, so this call changes nothing and takes no
  // reference.
  manager.registerContentLoader(0, second);
  EXPECT_EQ(second->getReferenceCount(), 1);
  EXPECT_NE(manager.getContentLoader(0), second);
  manager.registerContentLoader(7, second);
  EXPECT_EQ(second->getReferenceCount(), 2);
  // Gives up the test's own reference. The entry under id 7 now holds the last one, so
  // unregistering it destroys the loader and deaths becomes 1.
  second->removeReference();
  // Nothing is registered under 9, which must leave the other entries and the death count alone.
  manager.unregisterContentLoader(9);
  manager.unregisterContentLoader(7);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(manager.getContentLoader(7), nullptr);
  manager.unregisterContentLoader(1);
  EXPECT_EQ(manager.getContentLoader(1), nullptr);
  manager.shutdown();
}

TEST(ContentManager, ResourceLocationsKeepTheirFirstRecord) {
  ContentManager manager;
  manager.addResourceLocation("A", "FileSystem");
  // Same name with a different type, group and flag: the call is ignored as a whole and does not
  // update the first record.
  manager.addResourceLocation("A", "Zip", "Other", true);
  ASSERT_EQ(manager.getNumResourceLocations(), 1u);
  const auto* record = manager.getResourceLocation("A");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->locationType, "FileSystem");
  EXPECT_EQ(record->group, "General");
  EXPECT_FALSE(record->recursive);
  manager.removeResourceLocation("never added");
  EXPECT_EQ(manager.getNumResourceLocations(), 1u);
  manager.shutdown();
  EXPECT_EQ(manager.getNumResourceLocations(), 0u);
}

TEST(Content, CallerKeepsTheRootAfterUnload) {
  OneObjectLoader loader;
  Content* content = loader.load("Box", "box.dae");
  ASSERT_NE(content, nullptr);
  WorldObject* root = content->getWorldObject();
  // The reference must be taken before unload, which releases the content and with it the
  // content's hold on the root: 2 becomes 1.
  root->addReference();
  EXPECT_EQ(root->getReferenceCount(), 2);
  loader.unload(content);
  EXPECT_EQ(root->getReferenceCount(), 1);
  root->removeReference();
}

TEST(Content, SettingTheSameRootAgainOrNullIsSafe) {
  auto* root = new WorldObject("Root");
  auto* content = new Content();
  content->setWorldObject(root);
  root->removeReference();
  // The content is the only owner here, so releasing the old root before referencing the new one
  // would destroy the object being set.
  content->setWorldObject(content->getWorldObject());
  EXPECT_EQ(content->getWorldObject()->getReferenceCount(), 1);
  content->setWorldObject(nullptr);
  EXPECT_EQ(content->getWorldObject(), nullptr);
  content->removeReference();
  ContentLoader base;
  EXPECT_EQ(base.load("x", "y"), nullptr);
}
