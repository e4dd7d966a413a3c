// OgreOSMLoader: OSM scenes loaded through the world's content manager into world objects, and drawn.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/OSM/tests/OsmTestWorld.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {
namespace {

using testing::OsmTestWorld;

// All tests share the one world and scene manager of the environment, and OGRE wants scene node
// and entity names unique within a scene manager. Each test therefore prefixes its names (Tree,
// Twice, Parallel, Bad and so on); a new test needs a prefix of its own.
class OgreOSMLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display there is no fixture, and env().onRenderThread would go through a null
    // pointer. SetUp makes the same check, so that the test bodies don't run either.
    if (!OsmTestWorld::available()) return;
    env().onRenderThread([] {
      // Lit, but red whatever lights the other tests leave: it glows.
      env().loadMaterialScript("loader.material", R"(material OsmRed
{
  technique
  {
    pass
    {
      ambient 0 0 0
      diffuse 0 0 0
      specular 0 0 0 1
      emissive 1 0 0
    }
  }
})");
      // At 1920 pixels over 0.5 m, 0.02 m is about 77 display pixels, less than the window's
      // height of 120.
      env().writeSquareMesh("square.mesh", 0.02f, "OsmRed");
    });
  }
  void SetUp() override {
    if (!OsmTestWorld::available()) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
  }
  static OsmTestWorld& env() { return OsmTestWorld::get(); }
  // Index 2 is the OSM loader's place in the content manager, which the explicit-mode test checks
  // with a cast.
  static ContentLoader* loader() { return env().world()->getContentManager()->getContentLoader(2); }

  /// Loads and keeps the root, handing the content back as every caller does.
  static testing::Ref<WorldObject> load(const char* name, const std::string& file) {
    Content* content = loader()->load(name, file.c_str());
    if (!content) return nullptr;
    WorldObject* root = content->getWorldObject();
    EXPECT_NE(root, nullptr);
    // The reference is taken before unload; in the other order the content's release could destroy
    // the root while it is still needed here.
    if (root) root->addReference();
    loader()->unload(content);
    return testing::Ref<WorldObject>(root);
  }

  // Looks at direct children only and returns the first match, or null. TreeB, which sits under
  // TreeA, can't be found this way from the root.
  static WorldObject* childNamed(WorldObject* object, const std::string& name) {
    for (unsigned i = 0; i < object->getNumChildren(); ++i)
      if (name == object->getChild(i)->getName()) return object->getChild(i);
    return nullptr;
  }
  static OgreRenderComponent* renderComponent(WorldObject* object) {
    // Null when the object has no render component as well as when it has one of another type, so
    // a null check covers both.
    return dynamic_cast<OgreRenderComponent*>(object->getComponent(Component::TYPE_RENDER));
  }
  static LightComponent* lightComponent(WorldObject* object) {
    return dynamic_cast<LightComponent*>(object->getComponent(Component::TYPE_LIGHT));
  }
};

// One file with an entity, two lights and a helper. The omni light names TreeA as its parent, the
// others name none, so the result must be a tree two levels deep under a root named after the
// load.
TEST_F(OgreOSMLoaderTest, NodesBecomeWorldObjectsWithRenderAndLightComponents) {
  env().write("tree.osm", R"(<oe_scene>
      <entities><entity name="TreeA" filename="square.mesh"><position x="1" y="0" z="0"/></entity></entities>
      <lights>
        <light name="TreeB" type="omni" on="true" parent="TreeA"><color r="1" g="0" b="0"/>
          <attenuation range="20" constant="1" linear="0.5" quadratic="0.25"/><position x="0" y="2" z="0"/></light>
        <light name="TreeSpot" type="spot" hotspot="30" falloff="40"/>
      </lights>
      <helpers><helper name="TreeH"><scale x="2" y="2" z="2"/></helper></helpers>
    </oe_scene>)");
  testing::Ref<WorldObject> root = load("Tree", "tree.osm");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->getName(), "Tree");
  ASSERT_NE(renderComponent(root.get()), nullptr);
  EXPECT_EQ(renderComponent(root.get())->getName(), "Tree");
  // TreeA, TreeSpot and TreeH; TreeB is the fourth node in the file but hangs under TreeA.
  ASSERT_EQ(root->getNumChildren(), 3u);

  WorldObject* a = childNamed(root.get(), "TreeA");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(renderComponent(a), nullptr);
  EXPECT_EQ(renderComponent(a)->getName(), "TreeA");
  EXPECT_EQ(a->getTransform().getPosition(), common::Vector3(1, 0, 0));
  ASSERT_EQ(a->getNumChildren(), 1u);
  WorldObject* b = a->getChild(0);
  EXPECT_STREQ(b->getName(), "TreeB");
  EXPECT_EQ(renderComponent(b), nullptr);
  LightComponent* point = lightComponent(b);
  ASSERT_NE(point, nullptr);
  // Only the light component's name carries the prefix; the world object above keeps the plain
  // name from the file.
  EXPECT_EQ(point->getName(), "OSMLoader:TreeB");
  EXPECT_EQ(point->getLightType(), LightComponent::LIGHT_TYPE_POINT);
  EXPECT_EQ(point->getDiffuseColor(), common::Vector4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(point->getAttenuationRange(), 20);
  EXPECT_FLOAT_EQ(point->getLinearAttenuation(), 0.5f);
  // The position stays relative to the parent: with TreeA at (1, 0, 0) it is still (0, 2, 0), not
  // (1, 2, 0).
  EXPECT_EQ(b->getTransform().getPosition(), common::Vector3(0, 2, 0));

  LightComponent* spot = lightComponent(childNamed(root.get(), "TreeSpot"));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->getLightType(), LightComponent::LIGHT_TYPE_SPOTLIGHT);
  // Hotspot and falloff come through as the inner and outer angle in the file's own units, neither
  // halved nor turned into radians.
  EXPECT_NEAR(spot->getSpotlightInnerAngle(), 30.0f, 1e-4);
  EXPECT_NEAR(spot->getSpotlightOuterAngle(), 40.0f, 1e-4);
  // The file gives this light no direction, so this is the default.
  EXPECT_EQ(spot->getDirection(), common::Vector3(0, 0, -1));

  // The empty helper still draws through its own node.
  WorldObject* helper = childNamed(root.get(), "TreeH");
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(renderComponent(helper), nullptr);
  EXPECT_EQ(helper->getTransform().getScale(), common::Vector3(2, 2, 2));
  env().onRenderThread([&] {
    Ogre::SceneManager* scene = env().scene();
    EXPECT_EQ(renderComponent(helper)->getSceneNode(), scene->getSceneNode("TreeH"));
    EXPECT_EQ(renderComponent(a)->getSceneNode(), scene->getSceneNode("TreeA"));
    // The world objects hold the hierarchy now.
    EXPECT_EQ(scene->getSceneNode("TreeA")->numChildren(), 0u);
    // An OGRE node still attached under TreeA would inherit its parent's transform on top of what
    // the world objects already work out.
    EXPECT_EQ(scene->getSceneNode("TreeB")->getParent(), nullptr);
    EXPECT_EQ(scene->getSceneNode("Tree")->numChildren(), 0u);
    EXPECT_EQ(scene->getEntity("TreeA")->getParentSceneNode(), scene->getSceneNode("TreeA"));
  });
}

// The first root is still held during the second load, so the node name Twice is taken. The
// helpers have different names, which leaves the scene's own node as the only clash.
TEST_F(OgreOSMLoaderTest, ASecondLoadUnderOneNameGetsANodeOfItsOwn) {
  env().write("twice1.osm", R"(<oe_scene><helpers><helper name="TwiceOne"/></helpers></oe_scene>)");
  env().write("twice2.osm", R"(<oe_scene><helpers><helper name="TwiceTwo"/></helpers></oe_scene>)");
  testing::Ref<WorldObject> first = load("Twice", "twice1.osm");
  testing::Ref<WorldObject> second = load("Twice", "twice2.osm");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The suffix goes to the OGRE node only; the world object keeps the name the caller asked for.
  EXPECT_STREQ(second->getName(), "Twice");
  EXPECT_NE(childNamed(second.get(), "TwiceTwo"), nullptr);
  env().onRenderThread([&] {
    EXPECT_EQ(renderComponent(first.get())->getSceneNode()->getName(), "Twice");
    EXPECT_EQ(renderComponent(second.get())->getSceneNode()->getName(), "Twice#1");
  });
  EXPECT_TRUE(env().log().contains("OgreOSMLoader: scene node 'Twice' exists, the scene goes under 'Twice#1'"));
}

TEST_F(OgreOSMLoaderTest, LoadsFromFourThreadsAtOnceEachBuildTheirOwnScene) {
  // All files are written before a thread starts, because each write removes and re-adds the media
  // folder in OGRE's index.
  for (int i = 0; i < 4; ++i)
    env().write("parallel" + std::to_string(i) + ".osm",
                "<oe_scene><helpers><helper name=\"ParallelHelper" + std::to_string(i) + "\"/></helpers></oe_scene>");
  // Sized up front: each thread assigns its own element and the vector never reallocates, so no
  // lock is needed.
  std::vector<testing::Ref<WorldObject>> roots(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&roots, i] { roots[i] = load("Parallel", "parallel" + std::to_string(i) + ".osm"); });
  // Joined before the first assertion, since an ASSERT that returned with a joinable thread would
  // end the process.
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> nodes;
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(roots[i], nullptr);
    EXPECT_NE(childNamed(roots[i].get(), "ParallelHelper" + std::to_string(i)), nullptr);
  }
  env().onRenderThread([&] {
    for (const auto& root : roots) nodes.insert(renderComponent(root.get())->getSceneNode()->getName());
  });
  // Which thread gets the plain name is left open, so the names are compared as a set. Two loads
  // sharing a node would leave fewer than four entries and fail.
  EXPECT_EQ(nodes, (std::set<std::string>{"Parallel", "Parallel#1", "Parallel#2", "Parallel#3"}));
}

TEST_F(OgreOSMLoaderTest, BadFilesGiveNullAndLeaveNothingBehind) {
  // The good entity comes first, so that the missing mesh stops a scene that may already be partly
  // built.
  env().write("bad-mesh.osm", R"(<oe_scene><entities><entity name="BadOk" filename="square.mesh"/>
      <entity name="BadMissing" filename="missing.mesh"/></entities></oe_scene>)");
  // The entities element is never closed, so the XML is malformed.
  env().write("bad-xml.osm", "<oe_scene><entities></oe_scene>");
  env().write("bad-empty.osm", "");
  struct Case {
    const char* name;
    const char* file;
  };
  // The last case names a file that was never written, next to a missing mesh, broken XML and an
  // empty file.
  for (const Case& c : {Case{"BadMesh", "bad-mesh.osm"}, Case{"BadXml", "bad-xml.osm"},
                        Case{"BadEmpty", "bad-empty.osm"}, Case{"BadNone", "no-such-scene.osm"}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(loader()->load(c.name, c.file), nullptr);
    EXPECT_TRUE(env().log().contains(std::string("OgreOSMLoader: failed to load '") + c.file + "'"));
    env().onRenderThread([&] { EXPECT_FALSE(env().scene()->hasSceneNode(c.name)); });
  }
  env().onRenderThread([] {
    // BadOk could have been created before BadMissing failed; neither its entity nor its node may
    // outlive the load.
    EXPECT_FALSE(env().scene()->hasEntity("BadOk"));
    EXPECT_FALSE(env().scene()->hasSceneNode("BadOk"));
  });
}

TEST_F(OgreOSMLoaderTest, AFolderOutsideOgresLocationsIsReportedAndTheFileFoundByName) {
  env().write("registry.osm", R"(<oe_scene><helpers><helper name="RegistryHelper"/></helpers></oe_scene>)");
  // The file lies in the media folder, which is registered under its real path. The folder asked
  // for is unknown to OGRE, so the load has to report it and then go by the bare file name.
  testing::Ref<WorldObject> root = load("Registry", "Media/Elsewhere/registry.osm");
  EXPECT_TRUE(
      env().log().contains("The requested path, \"Media/Elsewhere/\", is not in the OGRE registry.  Please "
                           "add it in setupAdditionalResources()."));
  ASSERT_NE(root, nullptr);
  EXPECT_NE(childNamed(root.get(), "RegistryHelper"), nullptr);
}

TEST_F(OgreOSMLoaderTest, TheLoadedSceneIsDrawnOnceInTheWorld) {
  env().write("pixels.osm", R"(<oe_scene sceneScale="1"><entities>
      <entity name="PixRed" filename="square.mesh"/></entities></oe_scene>)");
  testing::Ref<WorldObject> root = load("Pixels", "pixels.osm");
  ASSERT_NE(root, nullptr);
  // Waits for whole frames first, so that the pixels show the world as last changed, then returns
  // red, green and blue of the middle pixel without alpha.
  auto centre = [] {
    std::vector<unsigned char> pixels;
    env().waitForFrames();
    env().onRenderThread([&] { pixels = env().readWindow(); });
    // Four bytes a pixel, row by row: (60 * 160 + 80) * 4 = 38720.
    const size_t middle =
        (OsmTestWorld::WINDOW_HEIGHT / 2 * OsmTestWorld::WINDOW_WIDTH + OsmTestWorld::WINDOW_WIDTH / 2) * 4;
    return std::vector<unsigned char>(pixels.begin() + middle, pixels.begin() + middle + 3);
  };
  // Loaded but not yet in the world: the blue background must still show.
  EXPECT_EQ(centre(), (std::vector<unsigned char>{0, 0, 255}));
  env().world()->addWorldObject(root.get());
  EXPECT_EQ(centre(), (std::vector<unsigned char>{255, 0, 0}));
  // The root is still referenced here, so the blue that follows comes from the removal and not
  // from its destruction.
  env().world()->removeWorldObject(root.get());
  EXPECT_EQ(centre(), (std::vector<unsigned char>{0, 0, 255}));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
