// DefaultApplicationTest - the application skeleton's set-up, scene, input and shutdown in one running application;
// test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Utility/DefaultApplicationFrameRateListener.h"
#include "Engine/Utility/DefaultApplicationKeyboardCallbacks.h"
#include "Engine/Utility/DefaultApplicationMouseCallbacks.h"
#include "Engine/Utility/FpsCameraUpdateCallbacks.h"
#include "Engine/Utility/OgreWindowEventListener.h"
#include "Engine/Utility/tests/ApplicationTesting.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Degree.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Transform;
using common::Vector3;
using common::Vector4;
using testing::ApplicationEnvironment;
using testing::Pixels;
using testing::RecordingApplication;
using testing::Ref;
using testing::Rgb;
using Keys = DefaultApplication::DefaultApplicationKeyboardCallbacks;
using Mouse = DefaultApplication::DefaultApplicationMouseCallbacks;
using CameraCallbacks = DefaultApplication::FpsCameraUpdateCallbacks;

// Absolute tolerance for lengths, quaternion components and radians alike; wider or tighter ones
// are passed where a test needs them.
constexpr float TOLERANCE = 1e-4f;

// Checks each axis on its own, so a failure tells which component is off. A NaN component fails
// too, because no comparison with NaN holds.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = TOLERANCE) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Makes an audio device, environment and listener active before the skeleton's own audio set-up.
class PreactivatedAudioApplication : public RecordingApplication {
 public:
  // Plain pointers for the tests to compare with; they hold no reference and stay null until
  // setupAdditional() has run.
  AudioEnvironment* environment = nullptr;
  AudioListener* listener = nullptr;
  int device = AudioRenderer::NO_DEVICE;

 protected:
  // DefaultApplication
  void setupAdditional() override {
    // The base class's hook still has to run; replacing it outright would drop what
    // RecordingApplication does there.
    RecordingApplication::setupAdditional();
    AudioRenderer* renderer = m_audioManager->getAudioRenderer();
    renderer->findDevices();
    renderer->setActiveDevice(renderer->getDefaultDevice());
    // Takes what the renderer reports as active rather than the device asked for, so the audio
    // test compares with the real state. Devices are searched for before the default one is
    // requested.
    device = renderer->getActiveDevice();
    auto* object = new WorldObject("Test:AudioObject");
    environment = m_audioManager->createEnvironment("Test:AudioEnvironment");
    listener = m_audioManager->createListener("Test:AudioListener");
    object->addComponent(environment);
    object->addComponent(listener);
    m_worldManager->addWorldObject(object);
    // Activation has to happen in this hook because setupAudio comes after setupAdditional; the
    // later set-up then meets an environment and a listener that are active already.
    m_audioManager->setActiveEnvironment(environment);
    m_audioManager->setActiveListener(listener);
    // The creation references are given up last, once the object carries both components and the
    // world has the object. Released any earlier, the pointers used above could dangle.
    environment->removeReference();
    listener->removeReference();
    object->removeReference();
  }
};

// One application serves a whole suite, so each test inherits the state the previous one left and
// has to put back what it changes. GoogleTest runs suite by suite and calls the inherited
// SetUpTestSuite() for DefaultApplicationInputTest as well. In the default order the release test
// at the end of the file therefore runs before the input tests, which begin with a start of their
// own.
class DefaultApplicationTest : public testing::SharedApplicationTest<PreactivatedAudioApplication> {
 protected:
  static void SetUpTestSuite() { startApplication("DefaultApplicationTest", {}); }

  // Dereferences s_application unchecked, as screen() does, so neither may be used after the
  // release test has set it to null.
  static WorldManager& world() { return *s_application->getWorldManager(); }
  static WorldObject& screen() { return *s_application->getScreenObject(); }
  // Callers capture locals by reference and read the results on the next line, so they depend on
  // the function having finished when this returns.
  static void onRenderThread(const std::function<void()>& function) {
    testing::runOnRenderThread(testing::rendererOf(app()), function);
  }
  // Reads the file afresh at each call, so call it after the action whose message is wanted.
  static std::string logText() { return ApplicationEnvironment::readFile("DefaultApplication.log"); }
};

TEST_F(DefaultApplicationTest, SetUpRunsItsHooksInOrderAndBuildsTheDefaultScene) {
  EXPECT_EQ(app().getName(), "Orvane Default Application");
  // The order matters beyond this test: PreactivatedAudioApplication depends on setupAdditional
  // coming before setupAudio.
  EXPECT_EQ(app().hooks,
            (std::vector<std::string>{"setupAdditionalResources", "setupAdditional", "setupAudio", "setupLighting",
                                      "setupRenderComponents", "setupProcessors", "setupInputComponents", "setupUI",
                                      "setupTools", "setupSkyBox", "setupTerrain", "enableHeadTracking"}));
  std::vector<std::string> roots;
  // The world is walked on the render thread; the names are copied into strings there, so the
  // comparison afterwards touches no world object.
  onRenderThread([&] {
    for (unsigned i = 0; i < world().getNumWorldObjects(); ++i)
      roots.push_back(world().getWorldObject(int(i))->getName());
  });
  // Roots appear in the order they were added. The test's audio object sits before the lights
  // because setupAdditional precedes setupLighting, and audio set-up adds no root because its
  // defaults hang on the screen.
  EXPECT_EQ(roots,
            (std::vector<std::string>{"DefaultScreen", "CoordinateAxes", "RenderGrid", "FrameRate", "Test:AudioObject",
                                      "Default:AmbientLight", "Default:DirectionalLight", "Head Object"}));
  EXPECT_FLOAT_EQ(app().getCameraSpeed(), 0.5f);
  EXPECT_FLOAT_EQ(app().getSpeedStep(), 0.1f);
  EXPECT_FALSE(app().isFreeLookEnabled());
  EXPECT_FALSE(app().isQuitRequested());
  EXPECT_TRUE(ApplicationEnvironment::readFile("DefaultApplication.log").size() > 0)
      << "the log is written beside Media/";

  // The grid of plane 0.8 and major size 0.2 in 4 divisions: lines 0.05 apart, 17 of each set.
  WorldObject* grid = world().getWorldObject("RenderGrid");
  ASSERT_NE(grid, nullptr);
  int horizontal = 0, vertical = 0;
  // Both start outside the expected range of -0.4 to 0.4, so the first line found replaces them.
  // The 16 gaps of 0.05 across 0.8 need 17 lines, the outermost at half the plane's size on either
  // side.
  float lowest = 1.0f, highest = -1.0f;
  for (unsigned i = 0; i < grid->getNumChildren(); ++i) {
    const std::string name = grid->getChild(i)->getName();
    if (name.find("HorizontalRay") != std::string::npos) {
      ++horizontal;
      lowest = std::min(lowest, grid->getChild(i)->getTransform().getPosition().z);
      highest = std::max(highest, grid->getChild(i)->getTransform().getPosition().z);
    }
    // The comparison adds 1 for a match and 0 otherwise.
    vertical += name.find("VerticalRay") != std::string::npos;
  }
  EXPECT_EQ(horizontal, 17);
  EXPECT_EQ(vertical, 17);
  EXPECT_NEAR(lowest, -0.4f, TOLERANCE);
  EXPECT_NEAR(highest, 0.4f, TOLERANCE);
  ASSERT_NE(world().getWorldObject("CoordinateAxes"), nullptr);
  EXPECT_EQ(world().getWorldObject("CoordinateAxes")->getNumChildren(), 3u);

  // The lights.
  auto* ambient =
      static_cast<LightComponent*>(world().getWorldObject("Default:AmbientLight")->getComponent(Component::TYPE_LIGHT));
  // The cast above is unchecked and passes null through, so this assertion has to precede any use
  // of the light.
  ASSERT_NE(ambient, nullptr);
  EXPECT_EQ(ambient->getLightType(), LightComponent::LIGHT_TYPE_AMBIENT);
  EXPECT_EQ(ambient->getAmbientColor(), Vector4(0.1f, 0.1f, 0.1f, 0.0f));
  auto* directional = static_cast<LightComponent*>(
      world().getWorldObject("Default:DirectionalLight")->getComponent(Component::TYPE_LIGHT));
  ASSERT_NE(directional, nullptr);
  EXPECT_EQ(directional->getLightType(), LightComponent::LIGHT_TYPE_DIRECTIONAL);
  EXPECT_EQ(directional->getDiffuseColor(), Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(directional->getSpecularColor(), Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  // The direction is kept as it was given, not normalised: this vector is about 1.118 long.
  expectNear(directional->getDirection(), Vector3(0.0f, -0.5f, -1.0f));
}

TEST_F(DefaultApplicationTest, TheCameraLooksFromInFrontOfTheDisplayAtTheOriginThroughTheWindow) {
  CameraComponent* camera = app().getCameraComponent();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->getName(), "Default Camera");
  // Integer division would give 1 here; 1920 / 1080 is 1.77778, within the tolerance of 1.7778.
  EXPECT_NEAR(camera->getAspectRatio(), 1.7778f, TOLERANCE) << "1920 / 1080 in floating point";
  EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.01f);
  EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 1000.0f);
  EXPECT_EQ(camera->getWorldObject(), &screen());
  EXPECT_STREQ(screen().getName(), "DefaultScreen");
  ASSERT_NE(camera->getRenderBuffer(), nullptr);
  // The camera draws into the application's own buffer, which is the window the pixel tests read
  // back.
  EXPECT_EQ(camera->getRenderBuffer(), app().getRenderBuffer());
  EXPECT_STREQ(app().getRenderBuffer()->getName(), "Orvane Default Application");
  EXPECT_EQ(app().getRenderBuffer()->getWidth(), 1920u);
  EXPECT_EQ(app().getRenderBuffer()->getHeight(), 1080u);
  EXPECT_NE(app().getRenderBuffer()->getWindowHandle(), 0ul);

  // Zero offset and tilt: half the display's height up and in front, looking at the origin, +Y up.
  const float h = testing::DISPLAY_HEIGHT * 0.5f;
  const Transform transform = screen().getTransform();
  // From (0, h, h) the origin lies along (0, -h, -h), which is the 45 degree downward view checked
  // next. The camera looks along its local negative Z, so rotating that axis gives the view
  // direction.
  expectNear(transform.getPosition(), Vector3(0.0f, h, h));
  expectNear(transform.getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3(0.0f, -1.0f, -1.0f).normalisedCopy());
  const Vector3 up = transform.getOrientation() * Vector3::UNIT_Y;
  // An up vector without an X part means the view has no roll.
  EXPECT_NEAR(up.x, 0.0f, TOLERANCE);
  EXPECT_GT(up.y, 0.0f);
  // The application reports a screen orientation of its own; here it has to equal the screen
  // object's exactly.
  EXPECT_EQ(app().getScreenOrientation(), transform.getOrientation());
}

TEST_F(DefaultApplicationTest, TheTrackedHeadDrivesTheCameraAndTheAudioListener) {
  WorldObject* head = world().getWorldObject("Head Object");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(app().getHeadTracker(), nullptr);
  // The same tracker pointer is expected in three places: on the head object, in the camera and in
  // the audio manager. A second tracker would leave picture and sound following different heads.
  EXPECT_EQ(head->getComponent(Component::TYPE_INPUT), app().getHeadTracker());
  EXPECT_EQ(app().getCameraComponent()->getHeadInputComponent(), app().getHeadTracker());
  EXPECT_EQ(world().getAudioManager()->getHeadTracker(), app().getHeadTracker()) << "$TQ_NO_HEADPHONES is unset";
}

TEST_F(DefaultApplicationTest, AudioSetUpKeepsWhatIsActiveAlready) {
  AudioManager* audio = world().getAudioManager();
  ASSERT_NE(audio->getAudioRenderer(), nullptr);
  // Checked before the comparison below, which would also hold if both sides were NO_DEVICE.
  EXPECT_NE(app().device, AudioRenderer::NO_DEVICE) << "OpenAL Soft's null driver";
  EXPECT_EQ(audio->getAudioRenderer()->getActiveDevice(), app().device);
  // The test's own objects have to be active still, although set-up makes default ones as well.
  EXPECT_EQ(audio->getActiveEnvironment(), app().environment);
  EXPECT_EQ(audio->getActiveListener(), app().listener);
  // The defaults are made and carried by the screen all the same.
  ASSERT_NE(app().getAudioEnvironment(), nullptr);
  ASSERT_NE(app().getAudioListener(), nullptr);
  EXPECT_EQ(app().getAudioEnvironment()->getName(), "Default:AudioEnvironment");
  EXPECT_EQ(app().getAudioListener()->getName(), "Default:AudioListener");
  EXPECT_EQ(screen().getComponent(Component::TYPE_AUDIO_ENVIRONMENT), app().getAudioEnvironment());
  EXPECT_EQ(screen().getComponent(Component::TYPE_AUDIO_LISTENER), app().getAudioListener());
}

// One channel must be strong and both others weak, so a shade such as (200, 60, 60) counts as red
// while the grid's white lines, strong in all three channels, do not.
bool isRed(const Rgb& p) { return p.r > 180 && p.g < 80 && p.b < 80; }
bool isBlue(const Rgb& p) { return p.b > 180 && p.r < 80 && p.g < 80; }

TEST_F(DefaultApplicationTest, TheWindowShowsTheGridsRedAndBlueCentreLines) {
  const Pixels pixels = testing::readApplicationWindow(app());
  ASSERT_EQ(pixels.width(), 1920);
  ASSERT_EQ(pixels.height(), 1080);
  // The centre lines cross the view; the axes' arrows are only a few pixels long.
  int redLeft = pixels.width(), redRight = -1, blueTop = pixels.height(), blueBottom = -1;
  // The extents start inverted, left at the width and right at -1. If no red pixel is found, the
  // span is -1 - 1920 = -1921 and the check fails instead of passing on leftover values.
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      const Rgb& p = pixels.at(x, y);
      // The comma operator puts both updates under the one condition; splitting them into two
      // statements would need braces.
      if (isRed(p)) redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
      if (isBlue(p)) blueTop = std::min(blueTop, y), blueBottom = std::max(blueBottom, y);
    }
  }
  // The red line has to span more than 960 columns and the blue one more than 540 rows, which the
  // short axis arrows cannot reach.
  EXPECT_GT(redRight - redLeft, pixels.width() / 2) << "the red line along X";
  EXPECT_GT(blueBottom - blueTop, pixels.height() / 2) << "the blue line along Z";
}

/// Whether shown is clearly lighter and grey-white where hidden is not: the text's antialiased white ink.
bool isInkOver(const Rgb& shown, const Rgb& hidden) {
  // All three channels must rise by more than 60, so a change in one colour alone is not ink.
  // White text in front of a white grid line gives a difference of 0 and goes uncounted.
  return shown.r - hidden.r > 60 && shown.g - hidden.g > 60 && shown.b - hidden.b > 60;
}

TEST_F(DefaultApplicationTest, TheFrameRateFloatsInFrontOfTheScreenAndItsInkShows) {
  DefaultApplicationFrameRateListener* frameRate = app().getFrameRateListener();
  ASSERT_NE(frameRate, nullptr);
  EXPECT_EQ(frameRate->getApplication(), &app());
  EXPECT_EQ(frameRate->getFrequency(), 60u);
  EXPECT_EQ(world().getRenderManager()->getNumFrameRateListeners(), 1);
  EXPECT_EQ(world().getRenderManager()->getFrameRateListener(0), frameRate);
  ASSERT_NE(frameRate->getWorldObject(), nullptr);
  EXPECT_EQ(world().getWorldObject("FrameRate"), frameRate->getWorldObject());
  const Transform text = frameRate->getWorldObject()->getTransform();
  expectNear(text.getScale(), Vector3(0.2f, 0.2f, 0.2f));
  expectNear(text.getPosition(), Vector3(0.0f, 0.02f, 0.12f));
  // 1.3089969 radians are 75 degrees.
  const Quaternion tilted = Quaternion::FromAngleAxis(common::Radian(1.3089969f), Vector3::NEGATIVE_UNIT_X);
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
  // its absolute value accepts both.
  EXPECT_NEAR(std::fabs(text.getOrientation().dot(tilted)), 1.0f, TOLERANCE) << "75 degrees toward the viewer";

  // The text's white ink is what goes when the text is hidden (the grid's white lines stay).
  const Pixels shown = testing::readApplicationWindow(app());
  // Visibility changes on the render thread between the two readings of the window, and it is
  // switched on again before any assertion can leave the test.
  onRenderThread([&] { frameRate->setVisible(false); });
  const Pixels hidden = testing::readApplicationWindow(app());
  onRenderThread([&] { frameRate->setVisible(true); });
  // The loop indexes both images with one counter, so a difference in size has to stop the test
  // here.
  ASSERT_EQ(shown.all().size(), hidden.all().size());
  int ink = 0;
  int changed = 0;
  for (std::size_t i = 0; i < shown.all().size(); ++i) {
    ink += isInkOver(shown.all()[i], hidden.all()[i]);
    // Counted for the failure message alone: many changed pixels with little ink would point to
    // the colour or the threshold rather than to hidden text.
    changed += shown.all()[i].r != hidden.all()[i].r;
  }
  EXPECT_GT(ink, 100) << "pixels of white text; " << changed << " changed";
}

TEST_F(DefaultApplicationTest, OrientObjectKeepsTheOrientationWhereNoFacingIsDefined) {
  Ref<WorldObject> object(new WorldObject("Oriented"));
  const Quaternion turned = Quaternion::FromAngleAxis(common::Degree(30.0f), Vector3::UNIT_Y);
  // The arguments are position, scale and orientation. The uneven starting values, scale 2 and a
  // 30 degree turn, make a silent reset to the defaults visible.
  object->setTransform(Transform(Vector3::ZERO, Vector3(2, 2, 2), turned));
  const Quaternion screenOrientation = app().getScreenOrientation();
  struct Case {
    const char* what;
    Vector3 target, up, position;
  };
  // In the first case target minus position is zero; in the second it is (0, 4, 0), parallel to
  // up, so no sideways axis can be derived from the two.
  for (const Case& c : {Case{"on its target", Vector3(1, 1, 1), Vector3::UNIT_Y, Vector3(1, 1, 1)},
                        Case{"looking along up", Vector3(0, 5, 0), Vector3::UNIT_Y, Vector3(0, 1, 0)}}) {
    onRenderThread([&] { app().orientObject(object.get(), c.target, c.up, c.position); });
    EXPECT_EQ(object->getTransform().getOrientation(), turned) << c.what;
    // The position is applied even when the orientation is refused.
    expectNear(object->getTransform().getPosition(), c.position);
    // A refused call must leave the application's screen orientation alone too.
    EXPECT_EQ(app().getScreenOrientation(), screenOrientation) << c.what;
    EXPECT_FALSE(std::isnan(object->getTransform().getOrientation().w));
  }
  EXPECT_NE(logText().find("DefaultApplication::orientObject() 'Oriented' has no direction to face; its "
                           "orientation is kept.\n"),
            std::string::npos);
  // A defined facing turns the object and keeps its scale.
  onRenderThread([&] { app().orientObject(object.get(), Vector3(0, 0, -1), Vector3::UNIT_Y, Vector3::ZERO); });
  EXPECT_EQ(object->getTransform().getScale(), Vector3(2, 2, 2));
  // Looking from the origin to (0, 0, -1) is the unrotated view, so the earlier 30 degree turn has
  // to be gone.
  expectNear(object->getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::NEGATIVE_UNIT_Z);
  // A successful call also updates the application's screen orientation, although this object is
  // not the screen.
  EXPECT_EQ(app().getScreenOrientation(), object->getTransform().getOrientation());
}

TEST_F(DefaultApplicationTest, LoadMeshGivesAKinematicRootOutsideTheWorldOrNullWhenTheFileFails) {
  const std::string file = s_environment->folder() + "/Square.mesh";
  onRenderThread([&] {
    // Scene and resource work with OGRE stays on the render thread, inside this one function, so
    // the file is complete and its folder registered before loadMesh() is called.
    auto* ogre = dynamic_cast<OgreRenderer*>(testing::rendererOf(app())->getRendererImpl());
    Ogre::ManualObject* square = ogre->getSceneManager()->createManualObject("DefaultApplicationTestSquare");
    square->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) square->position(corner[0], corner[1], 0.0f);
    // The quad becomes two triangles over the four corners, which run counter-clockwise as seen
    // from +Z.
    square->quad(0, 1, 2, 3);
    square->end();
    Ogre::MeshPtr mesh = square->convertToMesh("DefaultApplicationTestSquare.mesh");
    Ogre::MeshSerializer().exportMesh(mesh.get(), file);
    // Removed after the export, so the mesh in memory is not left registered when the file is
    // loaded.
    Ogre::MeshManager::getSingleton().remove(mesh);
    ogre->getSceneManager()->destroyManualObject(square);
    // The OGRE mesh loader finds meshes in the registered folders only, indexed when they are added.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(s_environment->folder() + "/", "FileSystem");
  });
  // The root belongs to no world, so the Ref is what holds it until the test ends.
  Ref<WorldObject> square(app().loadMesh("Square", file));
  ASSERT_NE(square, nullptr) << logText();
  EXPECT_FALSE(square->isLive()) << "the caller adds it";
  // The cast is unchecked; it relies on the component stored under TYPE_COLLISION being a
  // CollisionComponent.
  auto* collision = static_cast<CollisionComponent*>(square->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->getName(), "Collision Component");
  EXPECT_EQ(collision->getFilterInfo(), CollisionComponent::FilterInfo::WORLD());
  EXPECT_EQ(collision->getMotionType(), CollisionComponent::MOTION_TYPE_KINEMATIC);
  ASSERT_NE(square->getComponent(Component::TYPE_PHYSICS), nullptr);
  EXPECT_EQ(square->getComponent(Component::TYPE_PHYSICS)->getName(), "Physics Component");

  // Failure is reported by null and a log line naming both object and file, so callers have to
  // test the result before using it.
  EXPECT_EQ(app().loadMesh("Missing", "Missing.mesh"), nullptr);
  EXPECT_NE(logText().find("DefaultApplication::loadMesh() 'Missing' could not be loaded from 'Missing.mesh'.\n"),
            std::string::npos)
      << logText();
}

/// The camera callbacks leave the frame loop, so that every move is one the test makes with a fixed time.
class DefaultApplicationInputTest : public DefaultApplicationTest {
 protected:
  void SetUp() override {
    DefaultApplicationTest::SetUp();
    // A skip in the base SetUp() returns from that function alone, so it has to be asked for here
    // before the application is touched.
    if (IsSkipped()) return;
    world().getRenderManager()->removeRenderCallbacks(camera());
    // Two empty round trips let the render thread get past work it had begun before the callbacks
    // were removed; otherwise a frame's own camera move could still change the transform saved
    // below.
    onRenderThread([] {});
    onRenderThread([] {});
    m_start = screen().getTransform();
  }
  void TearDown() override {
    // GoogleTest calls TearDown() after a skipped set-up as well, when there may be no
    // application.
    if (!s_application) return;
    // The transform is restored before the callbacks rejoin the frame loop.
    onRenderThread([&] { screen().setTransform(m_start); });
    world().getRenderManager()->addRenderCallbacks(camera());
  }
  static CameraCallbacks* camera() { return app().getCameraCallbacks(); }
  // Index 0 is taken to be the skeleton's own callbacks; the cast is unchecked, so another
  // keyboard callback registered ahead of them would break every test using this. mouse() rests on
  // the same order.
  static Keys* keys() { return static_cast<Keys*>(app().getEventCallbacks(EventCallbacks::TYPE_KEYBOARD, 0)); }
  static Mouse* mouse() { return static_cast<Mouse*>(app().getEventCallbacks(EventCallbacks::TYPE_MOUSE, 0)); }
  /// One frame of seconds on the render thread.
  static void step(float seconds) {
    // The elapsed time is passed in microseconds: step(2.0f) hands over 2,000,000.
    onRenderThread([&] { camera()->preRender(0.0, seconds * 1e6); });
  }
  /// Queued only: settle() before looking at what the moves did.
  static void moveMouse(float x, float y, float wheel = 0.0f) {
    // The wheel travels as the z component of the mouse position.
    testing::post(app(), new MouseMoveEvent(Vector3(x, y, wheel)));
  }
  static void settle() { testing::settle(app()); }
  static void pressKeys(unsigned int key, int times) {
    // Sends presses without releases and waits once at the end, so it suits keys that act on each
    // press.
    for (int i = 0; i < times; ++i) testing::post(app(), new KeyboardEvent(Event::TYPE_KEY_PRESSED, key));
    settle();
  }
  static void placeCamera(const Vector3& position) {
    // Replaces the whole transform, so any earlier orientation of the screen is lost as well.
    onRenderThread([&] { screen().setTransform(Transform(position)); });
  }
  // The screen's transform as the test found it; TearDown() puts it back, and the mouse-look test
  // also returns to it halfway.
  Transform m_start;
};

TEST_F(DefaultApplicationInputTest, MovementKeysSetTheirAxisWhileHeldAndTheCameraMovesAlongItsOwnAxes) {
  struct Case {
    unsigned int key;
    Vector3 velocity;
  };
  for (const Case& c :
       {Case{Keys::KEY_A, {-0.5f, 0, 0}}, Case{Keys::KEY_D, {0.5f, 0, 0}}, Case{Keys::KEY_Q, {0, 0.5f, 0}},
        Case{Keys::KEY_Z, {0, -0.5f, 0}}, Case{Keys::KEY_W, {0, 0, -0.5f}}, Case{Keys::KEY_S, {0, 0, 0.5f}}}) {
    // The key stays down through the step, since its release sets the velocity back to zero.
    testing::pressKey(app(), c.key);
    EXPECT_EQ(camera()->getVelocity(), c.velocity) << c.key;
    const Transform before = screen().getTransform();
    step(2.0f);
    // The velocity is in the camera's axes and is rotated into the world. For W, (0, 0, -0.5) over
    // 2 seconds is (0, 0, -1) locally; with the 45 degree downward start view that is about (0,
    // -0.707, -0.707) in the world.
    expectNear(screen().getTransform().getPosition(),
               before.getPosition() + before.getOrientation() * (c.velocity * 2.0f));
    testing::releaseKey(app(), c.key);
    EXPECT_EQ(camera()->getVelocity(), Vector3::ZERO) << c.key;
  }
  // W and S together: the last pressed wins; releasing S stops the axis although W is held.
  testing::pressKey(app(), Keys::KEY_W);
  testing::pressKey(app(), Keys::KEY_S);
  EXPECT_EQ(camera()->getVelocity(), Vector3(0, 0, 0.5f));
  testing::releaseKey(app(), Keys::KEY_S);
  EXPECT_EQ(camera()->getVelocity(), Vector3::ZERO);
  const Vector3 before = screen().getTransform().getPosition();
  // A full second with W still down shows that the stopped axis does not start again by itself.
  step(1.0f);
  expectNear(screen().getTransform().getPosition(), before);
  testing::releaseKey(app(), Keys::KEY_W);
}

TEST_F(DefaultApplicationInputTest, KeypadChangesTheSpeedBetweenItsLimits) {
  testing::pressKey(app(), Keys::KEY_NUMPAD_PLUS);
  EXPECT_NEAR(app().getCameraSpeed(), 0.6f, 1e-6f);
  // From 0.6 four presses reach 1.0, and the other four must change nothing.
  pressKeys(Keys::KEY_NUMPAD_PLUS, 8);
  EXPECT_NEAR(app().getCameraSpeed(), 1.0f, 1e-5f) << "it stops at 1";
  // From 1.0 eight presses reach 0.2, and the remaining four test the floor.
  pressKeys(Keys::KEY_NUMPAD_MINUS, 12);
  EXPECT_NEAR(app().getCameraSpeed(), 0.2f, 1e-5f) << "twice the step is the floor, whatever the float steps";
  // The speed is taken at the next press of a movement key.
  testing::pressKey(app(), Keys::KEY_D);
  EXPECT_NEAR(camera()->getVelocity().x, 0.2f, 1e-5f);
  testing::releaseKey(app(), Keys::KEY_D);
  // Three steps of 0.1 bring the speed from 0.2 back to the default 0.5 for the tests that follow,
  // as it belongs to the shared application.
  pressKeys(Keys::KEY_NUMPAD_PLUS, 3);
  EXPECT_NEAR(app().getCameraSpeed(), 0.5f, 1e-5f);
}

TEST_F(DefaultApplicationInputTest, EscapeQuitsAndResetRunsOnReleaseWhileTheTogglesActOnPress) {
  // Escape stays down until the end of the test; pressing it must not request anything yet.
  testing::pressKey(app(), Keys::KEY_ESCAPE);
  EXPECT_FALSE(app().isQuitRequested());
  // Toggles are compared with the state found here, not with an assumed default.
  const bool wireFrame = app().getCameraComponent()->isWireFrameModeEnabled();
  testing::pressKey(app(), Keys::KEY_R);
  EXPECT_NE(app().getCameraComponent()->isWireFrameModeEnabled(), wireFrame);
  // R does two things: the press toggles wire frame, the release runs the reset, so the count is
  // still 0 while the key is down.
  EXPECT_EQ(app().resets, 0);
  testing::releaseKey(app(), Keys::KEY_R);
  EXPECT_EQ(app().resets, 1);
  // The second press and release returns wire frame to its first state.
  testing::pressKey(app(), Keys::KEY_R);
  testing::releaseKey(app(), Keys::KEY_R);
  EXPECT_EQ(app().getCameraComponent()->isWireFrameModeEnabled(), wireFrame);

  testing::pressKey(app(), Keys::KEY_F);
  EXPECT_TRUE(app().isFreeLookEnabled());
  testing::pressKey(app(), Keys::KEY_F);
  EXPECT_FALSE(app().isFreeLookEnabled());

  auto* directional = static_cast<LightComponent*>(
      world().getWorldObject("Default:DirectionalLight")->getComponent(Component::TYPE_LIGHT));
  const bool visualized = directional->isVisualizationEnabled();
  testing::pressKey(app(), Keys::KEY_L);
  EXPECT_NE(directional->isVisualizationEnabled(), visualized);
  testing::pressKey(app(), Keys::KEY_L);
  EXPECT_EQ(directional->isVisualizationEnabled(), visualized);

  testing::releaseKey(app(), Keys::KEY_ESCAPE);
  EXPECT_TRUE(app().isQuitRequested());
}

TEST_F(DefaultApplicationInputTest, MouseLookTurnsWithTheLeftButtonWithinItsLimits) {
  const Quaternion start = screen().getTransform().getOrientation();
  // The first move gives the next one a known starting point; turning depends on the difference
  // between two positions.
  moveMouse(500, 500);
  moveMouse(530, 500);
  settle();
  EXPECT_EQ(screen().getTransform().getOrientation(), start) << "no button, no free look";
  // Free look turns without the button.
  testing::pressKey(app(), Keys::KEY_F);
  // The last position was 530, so this is a move of 30 pixels, small enough to be accepted.
  moveMouse(500, 500);
  settle();
  EXPECT_NE(screen().getTransform().getOrientation(), start) << "free look";
  testing::pressKey(app(), Keys::KEY_F);
  onRenderThread([&] { screen().setTransform(m_start); });
  // Sets the starting point before the button goes down, so the move after the press is exactly 30
  // pixels.
  moveMouse(530, 500);

  deliver(app(), new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_PRESSED, 0));
  EXPECT_TRUE(mouse()->isButtonHeld());
  moveMouse(500, 500);
  settle();
  // 30 pixels to the left: 10 degrees about the world's up.
  const Quaternion yawed = Quaternion::FromAngleAxis(common::Degree(10.0f), Vector3::UNIT_Y) * start;
  // Three pixels make one degree. The turn is multiplied on the left of the start orientation,
  // which makes it a turn about the world's up rather than the tilted camera's. View directions
  // are compared, so the sign of the quaternion does not matter.
  expectNear(screen().getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, yawed * Vector3::NEGATIVE_UNIT_Z);

  struct Refused {
    const char* what;
    Vector3 from, to;
  };
  for (const Refused& r : {Refused{"a jump of 50 pixels", {500, 500, 0}, {550, 500, 0}},
                           Refused{"a move from the window's edge", {0, 500, 0}, {10, 500, 0}}}) {
    // This approach may itself turn the view, so the reference orientation is taken after it has
    // settled.
    moveMouse(r.from.x, r.from.y);
    settle();
    const Quaternion before = screen().getTransform().getOrientation();
    moveMouse(r.to.x, r.to.y);
    settle();
    EXPECT_EQ(screen().getTransform().getOrientation(), before) << r.what;
  }

  // Pitching 10 degrees a move, up and then down: refused once past 80 degrees, so the view never turns over.
  for (float sign : {1.0f, -1.0f}) {
    // This start is a pixel row and hides the quaternion of the same name. The 29 moves run from
    // row 1000 to 130 and then from 100 to 970, clear of the window's edges. The approach to row
    // 100 comes from 130, an upward move of 10 degrees, which is refused at 75 like the ones
    // before it.
    const float start = sign > 0 ? 1000.0f : 100.0f;
    moveMouse(500, start);
    for (int i = 1; i < 30; ++i) moveMouse(500, start - sign * 30.0f * i);
    settle();
    const float pitch = common::Degree(app().getScreenOrientation().getPitch()).valueDegrees();
    // Upwards, twelve steps lead from -45 to 75 and the next would give 85. Downwards, fifteen
    // steps lead from 75 to -75 and the next would give -85.
    EXPECT_NEAR(pitch, sign * 75.0f, 1e-2f) << "from -45 in steps of 10, the step past 80 refused";
    EXPECT_GT((screen().getTransform().getOrientation() * Vector3::UNIT_Y).y, 0.0f) << "not over the top";
  }
  // Yaw is free: 36 turns of 10 degrees come round.
  const Vector3 facing = screen().getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z;
  moveMouse(100, 500);
  // The moves end at x = 1180, still inside the 1920 pixel window, so none is lost to the edge
  // rule.
  for (int i = 1; i <= 36; ++i) moveMouse(100 + 30.0f * i, 500);
  settle();
  // The tolerance is wider because rounding adds up over 36 turns.
  expectNear(screen().getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, facing, 1e-3f);

  // Releases the button so that the next test's mouse moves do not turn the view.
  deliver(app(), new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_RELEASED, 0));
  EXPECT_FALSE(mouse()->isButtonHeld());
}

TEST_F(DefaultApplicationInputTest, TheWheelMovesFiveCentimetresAlongTheView) {
  const Transform before = screen().getTransform();
  moveMouse(500, 500);
  // The pointer stays at the same place, so the wheel is the sole change; 120 moves 0.05 forward,
  // along the local negative Z.
  moveMouse(500, 500, 120);
  settle();
  expectNear(screen().getTransform().getPosition(),
             before.getPosition() + before.getOrientation() * Vector3(0, 0, -0.05f));
  // Two steps back from 0.05 in front leave the camera 0.05 behind its start, which shows that
  // both were counted.
  moveMouse(500, 500, -120);
  moveMouse(500, 500, -120);
  settle();
  expectNear(screen().getTransform().getPosition(),
             before.getPosition() + before.getOrientation() * Vector3(0, 0, 0.05f));
}

TEST_F(DefaultApplicationInputTest, OrbitCirclesTheOriginAtTheCamerasDistance) {
  // Leaves the camera unrotated at a distance of sqrt(0.5) = 0.70711; switching orbit on has to
  // derive yaw 0 and pitch -45 from the position.
  placeCamera(Vector3(0.0f, 0.5f, 0.5f));
  testing::pressKey(app(), Keys::KEY_O);
  ASSERT_TRUE(camera()->isOrbitEnabled());
  EXPECT_NEAR(camera()->getYaw(), 0.0f, TOLERANCE);
  EXPECT_NEAR(common::Degree(camera()->getPitch()).valueDegrees(), -45.0f, 1e-3f);

  // Mouse look is off in orbit mode.
  const Quaternion orientation = screen().getTransform().getOrientation();
  // Moves of 20 and 10 pixels with the button held would be small enough to turn the view outside
  // orbit mode.
  testing::post(app(), new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_PRESSED, 0));
  moveMouse(500, 500);
  moveMouse(520, 510);
  settle();
  EXPECT_EQ(screen().getTransform().getOrientation(), orientation);
  deliver(app(), new MouseButtonEvent(Event::TYPE_MOUSE_BUTTON_RELEASED, 0));

  // Opposite keys follow each other. W and S change the distance in free movement, but here they
  // must keep to the sphere as A and D do.
  for (unsigned int key : {Keys::KEY_D, Keys::KEY_A, Keys::KEY_S, Keys::KEY_W}) {
    testing::pressKey(app(), key);
    for (int i = 0; i < 10; ++i) {
      step(0.1f);
      const Transform t = screen().getTransform();
      EXPECT_NEAR(t.getPosition().length(), 0.70711f, 1e-4f) << key;
      // It keeps looking at the centre.
      expectNear(t.getOrientation() * Vector3::NEGATIVE_UNIT_Z, -t.getPosition().normalisedCopy(), 1e-3f);
    }
    testing::releaseKey(app(), key);
  }
  testing::pressKey(app(), Keys::KEY_O);
  EXPECT_FALSE(camera()->isOrbitEnabled());

  // Straight above the centre there is no heading: the yaw stays and nothing turns into NaN.
  placeCamera(Vector3(0.3f, 0.0f, -0.3f));
  onRenderThread([] { camera()->setOrbitEnabled(true); });
  const float yaw = camera()->getYaw();
  // The yaw is measured from +Z toward +X: (0, 0.5, 0.5) gave 0 above, and x = 0.3 with z = -0.3
  // gives 135 degrees.
  EXPECT_NEAR(common::Degree(common::Radian(yaw)).valueDegrees(), 135.0f, 1e-3f);
  placeCamera(Vector3(0.0f, 0.4f, 0.0f));
  // Orbit is on already; the second call takes its angles from the new position.
  onRenderThread([] { camera()->setOrbitEnabled(true); });
  EXPECT_EQ(camera()->getYaw(), yaw);
  EXPECT_NEAR(common::Degree(camera()->getPitch()).valueDegrees(), -90.0f, 1e-3f);
  testing::pressKey(app(), Keys::KEY_D);
  // A step from straight above is where a missing heading would spread into the position.
  step(0.1f);
  const Vector3 position = screen().getTransform().getPosition();
  EXPECT_FALSE(std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z));
  EXPECT_NEAR(position.length(), 0.4f, 1e-4f);
  testing::releaseKey(app(), Keys::KEY_D);
  // The mode lives in the shared camera callbacks, so it is switched off for the next test.
  onRenderThread([] { camera()->setOrbitEnabled(false); });
}

TEST_F(DefaultApplicationInputTest, TWritesEveryRootsTransformToSceneTransforms) {
  Ref<WorldObject> box(new WorldObject("Box"));
  world().addWorldObject(box.get());
  // Deletes any file from an earlier run, so old contents cannot satisfy the checks; a missing
  // file is no error here.
  std::remove(Keys::SCENE_TRANSFORMS_FILE);
  testing::pressKey(app(), Keys::KEY_T);
  const std::string text = ApplicationEnvironment::readFile(Keys::SCENE_TRANSFORMS_FILE);
  // Taken out of the world before the first check, so a failed assertion cannot leave an extra
  // root behind.
  world().removeWorldObject(box.get());
  EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
  // Searching backwards from position 0 can match at the very start alone, so this is a test of
  // the file's beginning. It stops at the opening quote because the screen's position is not fixed
  // here.
  EXPECT_EQ(text.rfind("-------------------------------------------\nOVObject: DefaultScreen\n<Position x=\"", 0), 0u)
      << text;
  const std::string expected =
      "-------------------------------------------\n"
      "OVObject: Box\n"
      "<Position x=\"0\" y=\"0\" z=\"0\" />\n"
      "<Orientation x=\"0\" y=\"0\" z=\"0\" w=\"1\" />\n"
      "<Scale x=\"1\" y=\"1\" z=\"1\" />\n"
      "\n";
  // Without this guard the unsigned subtraction below would wrap for a short file, and substr()
  // would throw.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << "the last root added";
  // One block of six lines per root.
  std::size_t blocks = 0;
  for (std::size_t at = text.find("OVObject: "); at != std::string::npos; at = text.find("OVObject: ", at + 1))
    ++blocks;
  // The eight roots of the default scene plus the box.
  EXPECT_EQ(blocks, 9u);
}

// Last: the application goes.
TEST_F(DefaultApplicationTest, RunReturnsOnQuitAndTheReleaseShutsTheWorldDownAndClosesTheLog) {
  // run() occupies the test thread, so the key release has to come from another one. The release
  // alone is enough to request quitting.
  std::thread quitter([] { testing::releaseKey(app(), Keys::KEY_ESCAPE); });
  app().run();
  // The thread uses the application, so it must have ended before the reference is dropped.
  quitter.join();
  EXPECT_TRUE(app().isQuitRequested());
  // The one reference left is the fixture's, so the next line really destroys the application
  // instead of merely lowering a count.
  EXPECT_EQ(app().getReferenceCount(), 1) << "no delivery holds the application once run returned";
  s_application->removeReference();
  // Cleared so that nothing reaches the destroyed application through the fixture; TearDown() of
  // the input tests checks for this null.
  s_application = nullptr;
  EXPECT_EQ(WorldManager::getDefaultWorldManager(), nullptr);
  EXPECT_EQ(common::Log::get(), nullptr) << "the log is closed";
  // The file outlives the log object, so it can still be read after the shutdown.
  EXPECT_NE(logText().find("GPU Information for Orvane Default Application:"), std::string::npos)
      << "the world wrote to it: " << logText();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
