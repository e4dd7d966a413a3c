// OSMScene and OSMAnimSerializer: OSM files and oFusion animations written by the tests, built in the world's OGRE
// scene manager on its render thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Resource/OSM/OSMAnimSerializer.h"
#include "Engine/Resource/OSM/OSMScene.h"
#include "Engine/Resource/OSM/tests/OsmTestWorld.h"

// Debian's Codec_STBI frees what stb_image_write allocated with delete[]; that mismatch is OGRE's.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace orvane {
namespace engine {
namespace {

using testing::OsmTestWorld;

// Tells whether the exception is of Kind or derived from it. The pointer cast gives null on a
// mismatch instead of throwing, and each instance is a plain function that a case table can hold
// by pointer.
template <class Kind>
bool isKind(const Ogre::Exception& exception) {
  return dynamic_cast<const Kind*>(&exception) != nullptr;
}

::testing::Environment* const osmWorld = ::testing::AddGlobalTestEnvironment(new OsmTestWorld);

// The tests share one world and one scene manager, so what a scene builds is still there for later
// tests. Files and nodes therefore need names of their own, and changed global settings have to be
// put back.
class OSMSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp() also keeps the test body from running, so the bodies may use the world
    // without asking again.
    if (!OsmTestWorld::available()) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
  }
  static OsmTestWorld& env() { return OsmTestWorld::get(); }
  static Ogre::SceneManager* scene() { return env().scene(); }

  /// Runs on the render thread; an OGRE exception fails the test unless the caller catches it.
  static void run(const std::function<void()>& function) { env().onRenderThread(function); }

  /// Reads file with a reader of the world's scene manager and window and builds it under a new node
  /// named after the file, outside the drawn scene; returns the node.
  static Ogre::SceneNode* build(const std::string& file, OSMScene* reader = nullptr) {
    // Holds a reader for this call when the caller brings none. It is gone on return, while the
    // nodes stay in the scene manager; a test that asks the reader for its lights or entities must
    // pass its own.
    std::unique_ptr<OSMScene> own;
    if (!reader) {
      own = std::make_unique<OSMScene>(scene(), env().renderWindow());
      reader = own.get();
    }
    // OGRE refuses a second node of the same name, so a file can be built once through this
    // helper.
    Ogre::SceneNode* node = scene()->createSceneNode("under-" + file);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a node.
    EXPECT_TRUE(reader->initialise(file.c_str(), nullptr));
    EXPECT_TRUE(reader->createScene(node));
    return node;
  }

  /// What OGRE's log received since the last call.
  static std::vector<std::string> ogreMessages() { return env().ogreLog().take(); }

  static bool logged(const std::vector<std::string>& messages, const std::string& part) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(part) != std::string::npos; });
  }

  /// Puts back what a scene file may change of the shared scene manager.
  static void resetScene() {
    // Covers shadows, fog and the three kinds of sky. The ambient light and the viewport's
    // background are not among them; a test that changes those saves them itself.
    scene()->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    scene()->setFog(Ogre::FOG_NONE);
    scene()->setSkyBox(false, "");
    scene()->setSkyDome(false, "");
    scene()->setSkyPlane(false, Ogre::Plane(), "");
  }
};

// An explicit sceneScale wins over the units: 0.01 stands although inches and 7 are given too.
// Otherwise 100 units to the meter give 1/100 = 0.01, while zero units, an unhandled unit name or
// a missing one leave the scale at 1.
TEST_F(OSMSceneTest, TheRootNodeTakesTheSceneScale) {
  struct Case {
    const char* attributes;
    float scale;
    const char* note;
  };
  const Case cases[] = {
      {"sceneScale=\"0.01\" masterScaleRef=\"inches\" unitsPerMasterRef=\"7\"", 0.01f, nullptr},
      {"masterScaleRef=\"meters\" unitsPerMasterRef=\"100\"", 0.01f, nullptr},
      {"masterScaleRef=\"meters\" unitsPerMasterRef=\"0\"", 1.0f, nullptr},
      {"masterScaleRef=\"feet\" unitsPerMasterRef=\"100\"", 1.0f, nullptr},
      {"unitsPerMasterRef=\"100\"", 1.0f, "Missing attribute 'masterScaleRef'"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::string file = "scale" + std::to_string(index++) + ".osm";
    // The helper's name comes from the file name, so the cases do not meet in the shared scene
    // manager. Finding that node shows that the content was built as well as the scale read.
    env().write(file, std::string("<oe_scene ") + c.attributes + "><helpers><helper name=\"" + file +
                          "-h\"/></helpers></oe_scene>");
    run([&] {
      // Empties the captured log, so that a note found below was written by this case.
      ogreMessages();
      Ogre::SceneNode* node = build(file);
      EXPECT_EQ(node->getScale(), Ogre::Vector3(c.scale));
      EXPECT_TRUE(scene()->hasSceneNode(file + "-h"));
      if (c.note) EXPECT_TRUE(logged(ogreMessages(), c.note));
    });
  }
}

TEST_F(OSMSceneTest, LightsTakeTypeVisibilityIntensityAndAngles) {
  // The lights differ in one point or another: Off lacks the on attribute, On uses capitals for
  // type and on, Dark has a negative intensity, Spot has no colour, one has no name and Aimed has
  // a target.
  env().write("lights.osm", R"(<oe_scene><lights>
      <light name="Off" type="omni"><color r="1" g="0.5" b="0.25"/></light>
      <light name="On" type="OMNI" on="TRUE" intensity="3"><color r="1" g="0.5" b="0.25"/>
        <specular r="0.5" g="0.5" b="0.5"/><attenuation range="50" constant="1" linear="0.5" quadratic="0.25"/>
        <position x="1" y="2" z="3"/></light>
      <light name="Dark" type="directional" on="true" intensity="-2"><color r="1" g="1" b="1"/></light>
      <light name="Spot" type="spot" hotspot="30" falloff="60" on="true"/>
      <light type="omni"/>
      <light name="Aimed" type="omni"><target name="AimedTarget"><position x="0" y="0" z="-5"/></target></light>
    </lights></oe_scene>)");
  run([&] {
    ogreMessages();
    OSMScene reader(scene(), env().renderWindow());
    build("lights.osm", &reader);
    // Six light elements are in the file; the nameless one is left out, which makes five.
    EXPECT_EQ(reader.getLights().size(), 5u);
    Ogre::Light* off = scene()->getLight("Off");
    EXPECT_FALSE(off->getVisible());
    EXPECT_EQ(off->getType(), Ogre::Light::LT_POINT);
    EXPECT_EQ(off->getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0.25f));
    Ogre::Light* on = scene()->getLight("On");
    EXPECT_TRUE(on->getVisible());
    // Intensity 3 leaves the colour as written instead of tripling it, and Dark's -2 below gives
    // black rather than negative channels: in both cases the factor acts as if held between 0 and
    // 1.
    EXPECT_EQ(on->getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0.25f));
    EXPECT_EQ(on->getSpecularColour(), Ogre::ColourValue(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(on->getAttenuationRange(), 50);
    EXPECT_FLOAT_EQ(on->getAttenuationQuadric(), 0.25f);
    // The light hangs from a node of its own name, and the position of the file goes to that node,
    // not to the light.
    EXPECT_EQ(on->getParentSceneNode()->getName(), "On");
    EXPECT_EQ(on->getParentSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    Ogre::Light* dark = scene()->getLight("Dark");
    EXPECT_EQ(dark->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_EQ(dark->getDiffuseColour(), Ogre::ColourValue(0, 0, 0));
    EXPECT_EQ(dark->getSpecularColour(), Ogre::ColourValue(0, 0, 0));
    Ogre::Light* spot = scene()->getLight("Spot");
    EXPECT_EQ(spot->getType(), Ogre::Light::LT_SPOTLIGHT);
    // The file gives whole cone angles in degrees: hotspot 30 is pi/6, about 0.524, and falloff 60
    // is pi/3, about 1.047.
    EXPECT_NEAR(spot->getSpotlightInnerAngle().valueRadians(), Ogre::Math::PI / 6, 1e-5);
    EXPECT_NEAR(spot->getSpotlightOuterAngle().valueRadians(), Ogre::Math::PI / 3, 1e-5);
    // The file's falloff is the outer angle; OGRE's falloff exponent is another value and keeps
    // its 1.
    EXPECT_FLOAT_EQ(spot->getSpotlightFalloff(), 1.0f);
    // A light without a name is skipped with a note; its missing attributes were never read.
    EXPECT_TRUE(logged(ogreMessages(), "oSceneLoader: Element 'light' has no name, skipped"));
    // The target element becomes a scene node of its own, and the light's node, not the light,
    // tracks it.
    Ogre::SceneNode* aimed = scene()->getSceneNode("Aimed");
    EXPECT_EQ(aimed->getAutoTrackTarget(), scene()->getSceneNode("AimedTarget"));
  });
}

TEST_F(OSMSceneTest, ShadowsFogAndSkyFollowTheirSections) {
  // The check is a function because it has to read the live scene on the render thread, after the
  // build and before the settings are put back.
  struct Case {
    const char* label;
    const char* body;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"shadow type 7 is none", R"(<sceneManager type="0"/><shadowTechnique type="7" tex_size="256" tex_count="1"/>)",
       [] { EXPECT_EQ(scene()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE); }},
      {"shadow type 17 is passed on",
       R"(<sceneManager type="0"/><shadowTechnique type="17" tex_size="256" tex_count="1">
          <color r="0.5" g="0.25" b="0"/></shadowTechnique>)",
       [] {
         // Compared as a number, since the point is that the file's 17 arrives unchanged, whereas
         // 3 in the next case is translated to a named technique.
         EXPECT_EQ(static_cast<int>(scene()->getShadowTechnique()), 17);
         EXPECT_EQ(scene()->getShadowColour(), Ogre::ColourValue(0.5f, 0.25f, 0));
       }},
      {"shadow type 3 is texture modulative",
       R"(<sceneManager type="0"/><shadowTechnique type="3" tex_size="256" tex_count="2"/>
          <fogMode type="3" density="0.5" linearStart="1" linearEnd="9"><color r="0" g="1" b="0"/></fogMode>)",
       [] {
         EXPECT_EQ(scene()->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
         // The fog is tested together with a shadow section because, as the following case shows,
         // it is not read without one.
         EXPECT_EQ(scene()->getFogMode(), Ogre::FOG_LINEAR);
         EXPECT_EQ(scene()->getFogColour(), Ogre::ColourValue(0, 1, 0));
         EXPECT_FLOAT_EQ(scene()->getFogEnd(), 9);
       }},
      {"fog without a shadow section is not read",
       R"(<sceneManager type="0"/><fogMode type="1" density="0.5" linearStart="1" linearEnd="9"/>)",
       [] { EXPECT_EQ(scene()->getFogMode(), Ogre::FOG_NONE); }},
      {"a blank sky material sets no sky", R"(<skyTechnique type="2" material=" "/>)",
       [] { EXPECT_FALSE(scene()->isSkyBoxEnabled()); }},
      {"a sky of a missing material is left out",
       R"(<skyTechnique type="2" material="NoSuchSky" drawFirst="true" tiling="1" scale="1" dist="50" bow="0"
          xSegments="4" ySegments="4"/>)",
       [] { EXPECT_FALSE(scene()->isSkyBoxEnabled()); }},
      {"the ambient light and the window's background",
       R"(<lightColor r="0.25" g="0.5" b="0.75"/><bkgcolor r="1" g="0" b="0"/>)",
       [] {
         EXPECT_EQ(scene()->getAmbientLight(), Ogre::ColourValue(0.25f, 0.5f, 0.75f));
         // The background belongs to the viewport of the window handed to the reader, not to the
         // scene manager.
         EXPECT_EQ(env().renderWindow()->getViewport(0)->getBackgroundColour(), Ogre::ColourValue(1, 0, 0));
       }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = "environment" + std::to_string(index++) + ".osm";
    env().write(file, std::string("<oe_scene>") + c.body + "</oe_scene>");
    run([&] {
      // Saved before the build because resetScene() does not restore these two, and the last case
      // changes both.
      const Ogre::ColourValue ambient = scene()->getAmbientLight();
      const Ogre::ColourValue background = env().renderWindow()->getViewport(0)->getBackgroundColour();
      build(file);
      // Has to come before resetScene(), which would wipe out what is checked. The reset in turn
      // matters to the next case: the fog expected to be absent there was switched on by the case
      // before it.
      c.check();
      resetScene();
      scene()->setAmbientLight(ambient);
      env().renderWindow()->getViewport(0)->setBackgroundColour(background);
    });
  }
}

TEST_F(OSMSceneTest, NodesAreSharedByNameAndMovedByTheLaterParent) {
  // Dup comes twice: first under the root at (1,0,0), then with Holder as parent at (0,2,0).
  // Orphan names a parent that no element has defined, and the second Holder asks to go under Dup,
  // which by then is its own child.
  env().write("nodes.osm", R"(<oe_scene><helpers>
      <helper name="Dup"><position x="1" y="0" z="0"/></helper>
      <helper name="Holder"/>
      <helper name="Dup" parent="Holder"><position x="0" y="2" z="0"/>
        <properties><property GuiType="button"/></properties>
        <animations><animation name="Slide" length="2"><key time="0"><position x="0" y="0" z="0"/></key>
          <key time="2"><position x="4" y="0" z="0"/></key></animation></animations></helper>
      <helper name="Orphan" parent="NewParent"/>
      <helper name="Holder" parent="Dup"/>
      <helper/>
    </helpers></oe_scene>)");
  run([&] {
    ogreMessages();
    OSMScene reader(scene(), env().renderWindow());
    Ogre::SceneNode* root = build("nodes.osm", &reader);
    Ogre::SceneNode* dup = scene()->getSceneNode("Dup");
    Ogre::SceneNode* holder = scene()->getSceneNode("Holder");
    // One node results from the two Dup elements; the later one sets both its parent and its
    // position.
    EXPECT_EQ(dup->getParent(), holder);
    // Had the move under Dup been made, the two nodes would be each other's parent. Holder stays
    // where its first element put it.
    EXPECT_EQ(holder->getParent(), root);
    EXPECT_EQ(dup->getPosition(), Ogre::Vector3(0, 2, 0));
    EXPECT_EQ(scene()->getSceneNode("Orphan")->getParent(), scene()->getSceneNode("NewParent"));
    // The unknown parent is created on demand and placed under the root.
    EXPECT_EQ(scene()->getSceneNode("NewParent")->getParent(), root);
    // The GuiType property puts the node on this list. ASSERT guards the index on the next line.
    ASSERT_EQ(reader.getGuiNodes().size(), 1u);
    EXPECT_EQ(reader.getGuiNodes()[0], dup);
    ASSERT_TRUE(scene()->hasAnimation("Slide"));
    Ogre::Animation* slide = scene()->getAnimation("Slide");
    EXPECT_FLOAT_EQ(slide->getLength(), 2);
    EXPECT_EQ(slide->getInterpolationMode(), Ogre::Animation::IM_LINEAR);
    ASSERT_EQ(slide->getNumNodeTracks(), 1u);
    // getNodeTrack() takes a handle, not an index; the single track has handle 1.
    EXPECT_EQ(slide->getNodeTrack(1)->getAssociatedNode(), dup);
    EXPECT_EQ(slide->getNodeTrack(1)->getNumKeyFrames(), 2u);
    // A node cannot go under its own child; a node element without a name makes no node.
    const std::vector<std::string> messages = ogreMessages();
    EXPECT_TRUE(logged(messages, "oSceneLoader: Node 'Holder' cannot move under 'Dup'"));
    EXPECT_TRUE(logged(messages, "oSceneLoader: Element 'helper' has no name, skipped"));
    // The animation belongs to the shared scene manager and would otherwise stay there with a
    // track on this test's node.
    scene()->destroyAnimation("Slide");
  });
}

TEST_F(OSMSceneTest, CamerasAreMadeOnlyWithWorldGeometry) {
  // A template with two name slots. The second camera has no attributes beyond its name and shows
  // the defaults.
  const char* cameras =
      R"(<cameras><camera name="%s" FOV="1.2"><clipPlane NEAR="0.5" FAR="300"/></camera>
         <camera name="%s2"/></cameras>)";
  auto withNames = [&](const std::string& name) {
    // Works on a copy, so the template serves both files. The first replace uses up the first
    // slot, which lets the second search find the other: "PlainCam" yields PlainCam and PlainCam2.
    std::string text = cameras;
    text.replace(text.find("%s"), 2, name);
    text.replace(text.find("%s"), 2, name);
    return text;
  };
  env().write("cameras-plain.osm",
              "<oe_scene><sceneManager type=\"0\"/><shadowTechnique type=\"0\" tex_size=\"64\" "
              "tex_count=\"1\"/>" +
                  withNames("PlainCam") + "</oe_scene>");
  // Differs from the plain file in the worldGeometry attribute and the camera names; the shadow
  // section is the same, so the attribute accounts for the different result.
  env().write("cameras-world.osm",
              "<oe_scene><sceneManager type=\"0\" worldGeometry=\"terrain.cfg\"/>"
              "<shadowTechnique type=\"0\" tex_size=\"64\" tex_count=\"1\"/>" +
                  withNames("WorldCam") + "</oe_scene>");
  run([&] {
    build("cameras-plain.osm");
    EXPECT_FALSE(scene()->hasCamera("PlainCam"));
    // A reader of its own instead of build(), because createScene() is expected to throw here and
    // the cameras are asked for afterwards.
    OSMScene reader(scene(), env().renderWindow());
    ASSERT_TRUE(reader.initialise("cameras-world.osm", nullptr));
    // The generic scene manager has no world geometry: OGRE says so once the cameras are made.
    EXPECT_THROW(reader.createScene(scene()->createSceneNode("under-world")), Ogre::Exception);
    // The exception comes after the cameras were made and does not take them back. ASSERT is used
    // because getCamera() throws for an unknown name.
    ASSERT_TRUE(scene()->hasCamera("WorldCam"));
    ASSERT_EQ(reader.getCameras().size(), 2u);
    Ogre::Camera* camera = scene()->getCamera("WorldCam");
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.5f);
    EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 300);
    // The cast avoids an integer division, which would cut a ratio such as 4/3 down to 1.
    const float aspect = static_cast<float>(OsmTestWorld::WINDOW_WIDTH) / OsmTestWorld::WINDOW_HEIGHT;
    // The file's FOV is horizontal and OGRE's is vertical. Half of 1.2 is 0.6; its tangent, about
    // 0.684, is divided by the aspect ratio and turned back into an angle. A 4:3 window would give
    // about 0.95.
    EXPECT_NEAR(camera->getFOVy().valueRadians(), 2 * std::atan(std::tan(0.6f) / aspect), 1e-5);
    // WorldCam2 has no clipPlane element, so its near distance is the default of 5.
    EXPECT_FLOAT_EQ(scene()->getCamera("WorldCam2")->getNearClipDistance(), 5.0f);
    resetScene();
  });
}

TEST_F(OSMSceneTest, BadFilesThrowTheReadersExceptions) {
  env().write("empty.osm", "");
  // The helpers element is not closed before oe_scene ends, which makes the XML parser stop.
  env().write("broken.osm", "<oe_scene><helpers></oe_scene>");
  struct Case {
    const char* file;
    bool (*isKind)(const Ogre::Exception&);
    std::string description;
  };
  for (const Case& c : {Case{"empty.osm", isKind<Ogre::ItemIdentityException>, "oSceneLoader: Empty scene file"},
                        Case{"broken.osm", isKind<Ogre::InvalidParametersException>,
                             "oSceneLoader: Failed to load scene file, Error reading end tag."}}) {
    SCOPED_TRACE(c.file);
    run([&] {
      OSMScene reader(scene(), env().renderWindow());
      // A try block instead of EXPECT_THROW, because the description and the source of the
      // exception are checked along with its type.
      try {
        reader.initialise(c.file, nullptr);
        ADD_FAILURE() << "no exception";
      } catch (const Ogre::Exception& exception) {
        EXPECT_TRUE(c.isKind(exception)) << exception.what();
        // The comparison is exact. For the broken file the end of the text is the XML parser's own
        // message, so a change in its wording fails the test too.
        EXPECT_EQ(exception.getDescription(), c.description);
        EXPECT_EQ(exception.getSource(), "OSMScene::initialise");
      }
      // Nothing parsed: nothing to build.
      EXPECT_FALSE(reader.createScene(nullptr));
    });
  }
}

TEST_F(OSMSceneTest, AMissingAttributeIsLoggedAndReadAsItsDefault) {
  // Leaves out two attributes at different depths: type on the light and linear on its
  // attenuation. The neighbours that are present must still be read, as the range of 7 shows.
  env().write("missing.osm", R"(<oe_scene><lights><light name="NoType"><attenuation range="7" constant="1"
      quadratic="0"/></light></lights></oe_scene>)");
  run([&] {
    ogreMessages();
    build("missing.osm");
    Ogre::Light* light = scene()->getLight("NoType");
    // A light without a type is taken as a point light.
    EXPECT_EQ(light->getType(), Ogre::Light::LT_POINT);
    EXPECT_FLOAT_EQ(light->getAttenuationLinear(), 0);
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), 7);
    const std::vector<std::string> messages = ogreMessages();
    EXPECT_TRUE(logged(messages, "oSceneLoader: Missing attribute 'type' in element 'light'"));
    EXPECT_TRUE(logged(messages, "oSceneLoader: Missing attribute 'linear' in element 'attenuation'"));
  });
}

TEST_F(OSMSceneTest, TheLogTellsTheStepsInOrder) {
  env().write("banner.osm", "<oe_scene/>");
  run([&] {
    ogreMessages();
    OSMScene reader(scene(), env().renderWindow());
    ASSERT_TRUE(reader.initialise("banner.osm", nullptr));
    // The null parent is deliberate: it leads to the 'Root' wording in the log and to the root
    // node checked at the end.
    ASSERT_TRUE(reader.createScene(nullptr));
    std::vector<std::string> messages = ogreMessages();
    const std::vector<std::string> expected = {"********************************",
                                               "**     oScene Loader Lib      **",
                                               "********************************",
                                               "oSceneLoader: Loading 'banner.osm' file",
                                               "oSceneLoader: Creating scene on 'Root' node",
                                               "********************************",
                                               "** oSceneLoader: Scene loaded **",
                                               "********************************"};
    // Drops whatever else reached the log and keeps the order and the repeats. The line of
    // asterisks is expected four times, so one too many or too few still fails.
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](const std::string& message) {
                                    return std::find(expected.begin(), expected.end(), message) == expected.end();
                                  }),
                   messages.end());
    EXPECT_EQ(messages, expected);
    // Without a parent the scene has a root node of its own.
    EXPECT_TRUE(scene()->hasSceneNode("OSM_banner_1"));
  });
}

TEST_F(OSMSceneTest, AZippedSceneIsReadFromItsArchive) {
  const std::string zip = env().folder() + "zipped.zip";
  env().write("zipped.osm", R"(<oe_scene><helpers><helper name="FromZip"/></helpers></oe_scene>)");
  // The scene file is deleted after it has been packed, so it can be found in the archive alone.
  // The && chain stops at the first failing step, and the exit status then fails the ASSERT below.
  const std::string command = "cd '" + env().folder() +
                              "' && python3 -c \"import zipfile; "
                              "zipfile.ZipFile('zipped.zip', 'w').write('zipped.osm')\" && rm zipped.osm";
  ASSERT_EQ(std::system(command.c_str()), 0);
  run([&] {
    OSMScene reader(scene(), env().renderWindow());
    // The reader gets the full path of the archive, not the name of the scene inside it.
    ASSERT_TRUE(reader.initialise(zip.c_str(), nullptr));
    ASSERT_TRUE(reader.createScene(scene()->createSceneNode("under-zip")));
    EXPECT_TRUE(scene()->hasSceneNode("FromZip"));
  });
}

// Inherits the skip without a display and the render thread helpers. Skeletons are registered by
// file name in OGRE's shared manager, so tests use different names.
class OFusionTest : public OSMSceneTest {
 protected:
  /// Render thread: a skeleton of bones bones loaded by OGRE from a file.
  static Ogre::SkeletonPtr loadSkeleton(const std::string& file, int bones) {
    // Written without animations, so that what a test counts later came from the animation files.
    env().writeSkeleton(file, bones, {});
    Ogre::SkeletonPtr skeleton =
        Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().load(file, Ogre::RGN_DEFAULT));
    EXPECT_EQ(skeleton->getNumBones(), bones);
    return skeleton;
  }
  /// Render thread: an oFusion file for bones bones with the named animations in the stream version.
  static std::string animationFile(const std::string& file, int bones, const std::vector<std::string>& animations,
                                   Ogre::SkeletonVersion version, bool keepBones = false,
                                   const std::string& header = "[oFusion_Serializer_v1.0]") {
    // Works in two steps: an ordinary skeleton goes to a ".source" file, then its stream is
    // wrapped with the oFusion header and a 16-bit bone count. keepBones decides whether the bone
    // chunk stays in that stream.
    env().writeSkeleton(file + ".source", bones, animations, version);
    env().writeOFusion(file, header, static_cast<uint16_t>(bones), env().skeletonStream(file + ".source", keepBones));
    // Returned so that the call can stand as the argument of addAnimation().
    return file;
  }
};

TEST_F(OFusionTest, AnimationsOfBothStreamVersionsAreAdded) {
  run([&] {
    Ogre::SkeletonPtr skeleton = loadSkeleton("both.skeleton", 3);
    OSMAnimSerializer serializer;
    serializer.addAnimation(skeleton, animationFile("walk.anim", 3, {"Walk"}, Ogre::SKELETON_VERSION_1_0));
    serializer.addAnimation(skeleton, animationFile("run.anim", 3, {"Run", "Jump"}, Ogre::SKELETON_VERSION_1_8));
    // One animation from the first file and two from the second; the bone count of 3 fits the
    // skeleton in both.
    EXPECT_EQ(skeleton->getNumAnimations(), 3u);
    EXPECT_TRUE(skeleton->hasAnimation("Walk"));
    EXPECT_TRUE(skeleton->hasAnimation("Run"));
    EXPECT_TRUE(skeleton->hasAnimation("Jump"));
    EXPECT_EQ(skeleton->getAnimation("Run")->getNodeTrack(0)->getNumKeyFrames(), 2u);
    // The same animation again is OGRE's duplicate.
    EXPECT_THROW(serializer.addAnimation(skeleton, "walk.anim"), Ogre::Exception);
  });
}

TEST_F(OFusionTest, BadFilesThrowAndLeaveTheSkeletonAlone) {
  struct Case {
    const char* label;
    int bones;
    bool keepBones;
    const char* header;
    bool (*isKind)(const Ogre::Exception&);
    const char* description;
  };
  // The first file says 24 bones for a skeleton of 23 and must fail with the reader's own error.
  // The second has the right count but another header; there the kind is widened to the OGRE base
  // class and the text is left open by a null description.
  const Case cases[] = {
      {"24 bones for 23", 24, false, "[oFusion_Serializer_v1.0]", isKind<Ogre::RuntimeAssertionException>,
       "oSceneLoader: Animation not valid for skeleton: bad.skeleton"},
      {"a plain skeleton header", 23, false, "[Serializer_v1.10]", isKind<Ogre::Exception>, nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    run([&] {
      // Both cases use one skeleton: the first loads it and the second finds it by name. The
      // counts at the end of the second case therefore also cover what the first failure might
      // have left behind.
      Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().getByName("bad.skeleton", Ogre::RGN_DEFAULT);
      if (!skeleton) skeleton = loadSkeleton("bad.skeleton", 23);
      const std::string file = "bad" + std::to_string(index++) + ".anim";
      animationFile(file, c.bones, {"Bad"}, Ogre::SKELETON_VERSION_1_8, c.keepBones, c.header);
      try {
        OSMAnimSerializer().addAnimation(skeleton, file);
        ADD_FAILURE() << "no exception";
      } catch (const Ogre::Exception& exception) {
        EXPECT_TRUE(c.isKind(exception)) << exception.what();
        // Null means that the text and source are not compared, just the kind above.
        if (c.description) {
          EXPECT_EQ(exception.getDescription(), c.description);
          // The expected source names OSMScene although the call went to OSMAnimSerializer; the
          // string is compared as it stands.
          EXPECT_EQ(exception.getSource(), "OSMScene::addAnimation");
        }
      }
      // Placed after the handler, so the skeleton is looked at once the failed call has unwound.
      EXPECT_EQ(skeleton->getNumAnimations(), 0u);
      EXPECT_EQ(skeleton->getNumBones(), 23u);
    });
  }
}

TEST_F(OFusionTest, AnEmbeddedBoneChunkIsOgresDuplicateError) {
  run([&] {
    Ogre::SkeletonPtr skeleton = loadSkeleton("dupbones.skeleton", 2);
    // The bone counts agree, two for two, so the file passes the count test and the error comes
    // from the bones kept in the stream.
    animationFile("dupbones.anim", 2, {"Wave"}, Ogre::SKELETON_VERSION_1_8, true);
    EXPECT_THROW(OSMAnimSerializer().addAnimation(skeleton, "dupbones.anim"), Ogre::Exception);
    EXPECT_EQ(skeleton->getNumBones(), 2u);
  });
}

TEST_F(OFusionTest, AnEntityOfTheSceneGainsTheAddedAnimationStates) {
  run([&] {
    // The resources are prepared before the scene is built. The mesh names both the material and
    // the skeleton, so these two come first.
    env().loadMaterialScript("rigged.material",
                             "material OsmRigged\n{\n technique\n {\n  pass\n  {\n   lighting off\n  }\n }\n}\n");
    env().writeSkeleton("rigged.skeleton", 2, {"Idle"});
    env().writeSquareMesh("rigged.mesh", 0.01f, "OsmRigged", "rigged.skeleton");
    animationFile("rigged-walk.anim", 2, {"Walk"}, Ogre::SKELETON_VERSION_1_0);
    animationFile("rigged-run.anim", 2, {"Run"}, Ogre::SKELETON_VERSION_1_8);
  });
  // Riding hangs from bone1 of Rigged through a tag point. The last skeleton does not exist, and
  // build() still expects the scene to succeed.
  env().write("rigged.osm", R"(<oe_scene><entities>
      <entity name="Rigged" filename="rigged.mesh" CastShadows="no"/>
      <entity name="Riding" filename="rigged.mesh" tagPoint="bone1" parent="Rigged">
        <position x="0" y="1" z="0"/></entity>
    </entities>
    <skeletal_animations><skeleton name="rigged.skeleton"><animation name="rigged-walk.anim"/>
      <animation name="rigged-run.anim"/></skeleton><skeleton name="no-such.skeleton"/></skeletal_animations>
    </oe_scene>)");
  run([&] {
    OSMScene reader(scene(), env().renderWindow());
    build("rigged.osm", &reader);
    Ogre::Entity* rigged = scene()->getEntity("Rigged");
    EXPECT_FALSE(rigged->getCastShadows());
    ASSERT_NE(rigged->getAllAnimationStates(), nullptr);
    // Idle comes with the skeleton; Walk and Run come from the two animation files, one for each
    // stream version.
    for (const char* name : {"Idle", "Walk", "Run"}) EXPECT_TRUE(rigged->hasAnimationState(name)) << name;
    Ogre::Entity* riding = scene()->getEntity("Riding");
    EXPECT_TRUE(riding->isAttached());
    // The parent node is the tag point and its parent the bone, so a parent above it shows that
    // the tag point is linked into the skeleton. The file's position is the offset on that tag
    // point.
    EXPECT_TRUE(riding->getParentNode()->getParent() != nullptr);
    EXPECT_EQ(riding->getParentNode()->getPosition(), Ogre::Vector3(0, 1, 0));
    EXPECT_EQ(reader.getEntities().size(), 2u);
  });
}

}  // namespace
}  // namespace engine
}  // namespace orvane
