// OgreOSMLoader in an explicit-mode world: the back end that draws nothing gives no scene manager, and no load.
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/OSM/OgreOSMLoader.h"
#include "Engine/World/WorldManager.h"

using namespace orvane::engine;

TEST(OgreOSMLoaderExplicit, EveryLoadIsNullWithoutTouchingOgre) {
  WorldManager world("OSMExplicit", Renderer::RENDER_IMPL_NULL, false, AudioManager::IMPLEMENTATION_NONE);
  // The cast on the next line shows that index 2 holds the OgreOSMLoader; the null results below
  // therefore come from that loader and not from an empty slot.
  ContentLoader* loader = world.getContentManager()->getContentLoader(2);
  ASSERT_NE(dynamic_cast<OgreOSMLoader*>(loader), nullptr);
  EXPECT_EQ(loader->load("Scene", "Media/Scenes/scene.osm"), nullptr);
  EXPECT_EQ(loader->load("Scene", "scene.zip"), nullptr);
  // getSingletonPtr gives null while no Ogre::Root exists, so neither building the world nor the
  // two loads created one.
  EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
}

TEST(OgreOSMLoaderExplicit, ALoaderWithoutAWorldLoadsNothing) {
  // Built directly, since a content manager would come with a world.
  OgreOSMLoader loader(nullptr);
  EXPECT_EQ(loader.load("Scene", "scene.osm"), nullptr);
}
