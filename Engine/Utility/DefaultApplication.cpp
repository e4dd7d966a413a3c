// DefaultApplication - a ready-made application on the engine; main thread and render thread.
#include "Engine/Utility/DefaultApplication.h"

#include <Ogre.h>

#include <cmath>
#include <cstdlib>

#include "Engine/Audio/AudioEnvironment.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Utility/DefaultApplicationFrameRateListener.h"
#include "Engine/Utility/DefaultApplicationKeyboardCallbacks.h"
#include "Engine/Utility/DefaultApplicationMouseCallbacks.h"
#include "Engine/Utility/FpsCameraUpdateCallbacks.h"
#include "Engine/Utility/OgreWindowEventListener.h"
#include "Engine/Utility/RenderCoordinateAxes.h"
#include "Engine/Utility/RenderGrid.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/DisplayInfo.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "RenderSystemGL/StereoRenderSystem.h"
#include "Win32/Sleep.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Quaternion;
using common::Vector3;
using common::Vector4;

namespace {

/// Metres; the height assumed for a display without a usable record (a 24-inch 16:9 panel).
constexpr float DEFAULT_DISPLAY_HEIGHT = 0.3f;

// Red, green, blue and alpha, each from 0 to 1. Red and blue are shared by the axes and the grid,
// green goes to the axes alone, and white and grey to the grid alone.
const Vector4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const Vector4 GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Vector4 BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Vector4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4 GREY(0.5f, 0.5f, 0.5f, 1.0f);

/// A one-shot render-thread job that does nothing: waiting for it waits for a frame.
class FrameMark : public RenderUpdater {};

// Null while OGRE has no root, and also when the active render system is not the stereo one;
// computeScreenPosition() then keeps display 0.
Ogre::StereoRenderSystem* getStereoRenderSystem() {
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  return root ? dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()) : nullptr;
}

/// Adds component to object (which takes its own reference) and drops the creator's one.
void attach(WorldObject& object, Component* component) {
  // The order matters: dropping the creator's reference first could destroy the component before
  // the object holds it.
  object.addComponent(component);
  component->removeReference();
}

/// A root object carrying component, added to the world; the world holds the only reference.
WorldObject* addComponentObject(WorldManager& world, const char* name, Component* component) {
  // The returned pointer is borrowed: it is good only while the world keeps the object, and the
  // caller must not release it.
  auto* object = new WorldObject(name);
  attach(*object, component);
  world.addWorldObject(object);
  object->removeReference();
  return object;
}

/// OGRE's resource groups report a bad location or script by exception: logged, set-up goes on.
template <class Step>
void runResourceStep(const char* what, Step step) {
  // Each step has its own try block, so one that throws ends alone and the steps after it still
  // run. Only OGRE's exceptions are caught; others pass through.
  try {
    step();
  } catch (const Ogre::Exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "DefaultApplication::setupApplicationResources() %s failed: %s\n", what,
               exception.getFullDescription().c_str());
  }
}

}  // namespace

// The text orientation is 1.3089969 radians, which is 75 degrees, about -X: the text's up
// direction swings from +Y towards -Z, so it lies 15 degrees short of flat.
DefaultApplication::DefaultApplication(const char* name, bool flag)
    : m_name(name ? name : ""),
      m_worldManagerFlag(flag),
      m_frameRateTextOrientation(Quaternion::FromAngleAxis(common::Radian(1.3089969f), Vector3::NEGATIVE_UNIT_X)) {
  // The log opens before anything else and the destructor closes it last, so that the world's
  // set-up and shutdown can both write to it.
  Log::create("DefaultApplication.log", Log::ENTRY_TYPE_INFORMATION, true);
  m_worldManager = new WorldManager("DefaultWorldManager", Renderer::RENDER_IMPL_OGRE, m_worldManagerFlag,
                                    AudioManager::IMPLEMENTATION_OPENAL);
  // These are borrowed pointers to the world manager's own parts; the destructor releases none of
  // them. Later code tests a manager for null before it relies on it, so a missing one skips its
  // part of the set-up.
  m_animationManager = m_worldManager->getAnimationManager();
  m_audioManager = m_worldManager->getAudioManager();
  m_collisionManager = m_worldManager->getCollisionManager();
  m_contentManager = m_worldManager->getContentManager();
  m_eventDispatcher = m_worldManager->getEventDispatcher();
  m_inputManager = m_worldManager->getInputManager();
  m_physicsManager = m_worldManager->getPhysicsManager();
  m_processorManager = m_worldManager->getProcessorManager();
  m_renderManager = m_worldManager->getRenderManager();
  Renderer* renderer = m_renderManager ? m_renderManager->getRenderer() : nullptr;
  // The scene manager is set only when the renderer's implementation is the OGRE one.
  if (auto* ogre = renderer ? dynamic_cast<OgreRenderer*>(renderer->getRendererImpl()) : nullptr) {
    m_sceneManager = ogre->getSceneManager();
  }

  m_windowListener = new OgreWindowEventListener(this);
  EventCallbacks* keyboard = new DefaultApplicationKeyboardCallbacks;
  addEventCallbacks(keyboard);
  // The application's callback list keeps the object from here on, so the creator's reference can
  // go.
  keyboard->removeReference();
  EventCallbacks* mouse = new DefaultApplicationMouseCallbacks;
  addEventCallbacks(mouse);
  mouse->removeReference();

  // The camera must exist before the processors, because setupApplicationProcessors() returns at
  // once without one. The window and camera are made here, but they are joined only in
  // setupApplicationScreen(), which runs from update().
  setupApplicationRenderBuffer();
  setupApplicationCamera();
  setupApplicationProcessors();

  // The child list holds the subscriber; its parent link to this application holds nothing.
  m_subscriber = new EventListener;
  addChildEventListener(m_subscriber);
  m_subscriber->removeReference();
  if (m_eventDispatcher) m_eventDispatcher->addSubscriber(m_subscriber, EventDispatcher::SUBSCRIPTION_TYPE_AFTER);
}

// Teardown runs from the outside in: jobs, subscriptions and listeners go first, then the
// references this object still holds, then the world manager, and the log at the very end.
DefaultApplication::~DefaultApplication() {
  if (m_windowListener) {
    // The listener is itself a render job. Passing true waits until it has run, so the delete
    // below does not take it away while it is still queued.
    if (m_renderManager) m_renderManager->addRenderUpdater(m_windowListener, true);
    delete m_windowListener;
  }
  // run() has already done this if it was called; here it covers an application that is destroyed
  // without having run. The subscriber is still alive, held by the child list.
  if (m_eventDispatcher) m_eventDispatcher->removeSubscriber(m_subscriber, EventDispatcher::SUBSCRIPTION_TYPE_AFTER);
  if (m_cameraCallbacks) m_cameraCallbacks->removeReference();
  if (m_frameRateListener) {
    // The listener is taken off the render manager's list before this object gives up its own
    // reference, kept since setupApplicationFrameRate().
    if (m_renderManager) m_renderManager->removeFrameRateListener(m_frameRateListener);
    m_frameRateListener->removeReference();
  }
  // Without a set-up the camera never reached the screen object, which would have held it.
  if (!m_screenObject && m_cameraComponent) m_cameraComponent->removeReference();
  if (m_renderBuffer) m_renderBuffer->removeReference();
  m_worldManager->shutdown();
  delete m_worldManager;
  Log::close();
}

// Queues this object as a one-shot render job and waits for it, so the whole of update() has run
// when this returns. Without a render manager no set-up happens, and the destructor then has to
// release the camera itself if there is one.
void DefaultApplication::initialize(float framesPerSecond) {
  if (!m_renderManager) return;
  m_renderManager->setDesiredFrameRate(framesPerSecond);
  m_renderManager->addRenderUpdater(this, true);
}

void DefaultApplication::run() {
  while (!m_quit) win32::Sleep(0);
  // A delivery in progress holds the application (a reference and its callback list) until the
  // dispatcher's update ends: once none can start and the current one is over, the caller's
  // release is the last.
  if (m_eventDispatcher) m_eventDispatcher->removeSubscriber(m_subscriber, EventDispatcher::SUBSCRIPTION_TYPE_AFTER);
  waitForFrames();
}

void DefaultApplication::waitForFrames() {
  if (!m_renderManager) return;
  // The first job may run in a frame whose events were delivered before the request; the second
  // runs in a frame that started after it.
  for (int frame = 0; frame < 2; ++frame) {
    // The mark lives on the stack, which works only because the call below waits until the render
    // thread has finished with it.
    FrameMark mark;
    m_renderManager->addRenderUpdater(&mark, true);
  }
}

// The set-up, run once as a render job. The screen comes first because it creates the object that
// setupAudio() hangs its components on, and the resources come before the steps that build visible
// things. Head tracking comes last and joins the tracker to the camera and the audio manager.
void DefaultApplication::update() {
  setupApplicationScreen();
  setupApplicationResources();
  // Lengths are in metres, as in computeScreenPosition(): a radius of 1.25 mm and a height of 25
  // mm.
  setupApplicationCoordinateAxes(0.00125f, 0.025f);
  setupApplicationGrid(0.8f, 0.2f, 4);
  setupApplicationFrameRate();
  setupAdditional();
  setupAudio();
  setupLighting();
  setupRenderComponents();
  setupProcessors();
  setupInputComponents();
  setupUI();
  setupTools();
  setupSkyBox();
  setupTerrain();
  enableHeadTracking();
}

void DefaultApplication::setupAdditional() {}

void DefaultApplication::setupAdditionalResources() {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const char* folder :
       {"Media/materials/programs/", "Media/materials/scripts/", "Media/materials/textures/", "Media/models/"}) {
    // Each folder is a step of its own, so a missing one is logged and the rest are still added.
    // The final false means that subfolders are not searched.
    runResourceStep("Adding a resource location",
                    [&] { groups.addResourceLocation(folder, "FileSystem", "General", false); });
  }
}

// Both audio components sit on the screen object, so sound is placed relative to the screen;
// without that object there is no audio set-up.
void DefaultApplication::setupAudio() {
  if (!m_audioManager || !m_screenObject) return;
  // A device that is already active is left alone. Otherwise the devices are searched for before
  // the default one is asked for.
  if (AudioRenderer* renderer = m_audioManager->getAudioRenderer();
      renderer && renderer->getActiveDevice() == AudioRenderer::NO_DEVICE) {
    renderer->findDevices();
    renderer->setActiveDevice(renderer->getDefaultDevice());
  }
  if ((m_audioEnvironment = m_audioManager->createEnvironment("Default:AudioEnvironment"))) {
    m_screenObject->addComponent(m_audioEnvironment);
    // The new environment becomes active only if none is yet, so an earlier choice stands; the
    // listener below follows the same rule. Both members are borrowed pointers once the screen
    // object holds the components.
    if (!m_audioManager->getActiveEnvironment()) m_audioManager->setActiveEnvironment(m_audioEnvironment);
    m_audioEnvironment->removeReference();
  }
  if ((m_audioListener = m_audioManager->createListener("Default:AudioListener"))) {
    m_screenObject->addComponent(m_audioListener);
    if (!m_audioManager->getActiveListener()) m_audioManager->setActiveListener(m_audioListener);
    m_audioListener->removeReference();
  }
}

void DefaultApplication::setupLighting() {
  if (!m_renderManager) return;
  if (LightComponent* ambient =
          m_renderManager->createLightComponent("Default:AmbientLight", LightComponent::LIGHT_TYPE_AMBIENT)) {
    ambient->setAmbientColor(0.1f, 0.1f, 0.1f, 0.0f);
    addComponentObject(*m_worldManager, "Default:AmbientLight", ambient);
  }
  if (LightComponent* directional =
          m_renderManager->createLightComponent("Default:DirectionalLight", LightComponent::LIGHT_TYPE_DIRECTIONAL)) {
    directional->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.0f);
    directional->setSpecularColor(1.0f, 1.0f, 1.0f, 0.0f);
    // Light travels away from +Z and downwards: a drop of 0.5 for each 1.0 along -Z is about 27
    // degrees below the horizontal.
    directional->setDirection(0.0f, -0.5f, -1.0f);
    addComponentObject(*m_worldManager, "Default:DirectionalLight", directional);
  }
}

// Empty steps, from here to setupTerrain(), which update() calls in this order, after the lights
// are made and before head tracking starts.
void DefaultApplication::setupRenderComponents() {}
void DefaultApplication::setupProcessors() {}
void DefaultApplication::setupInputComponents() {}
void DefaultApplication::setupUI() {}
void DefaultApplication::setupTools() {}
void DefaultApplication::setupSkyBox() {}
void DefaultApplication::setupTerrain() {}
void DefaultApplication::reset() {}

void DefaultApplication::enableHeadTracking() {
  if (!m_inputManager) return;
  m_headTracker = m_inputManager->createInputComponent6Dof("Head", InputComponent6Dof::TYPE_HEAD);
  if (!m_headTracker) return;
  // From here the tracker is held through its world object; m_headTracker is only a borrowed
  // pointer to it.
  addComponentObject(*m_worldManager, "Head Object", m_headTracker);
  if (m_cameraComponent) m_cameraComponent->setHeadInputComponent(m_headTracker);
  // Only the presence of the variable counts, not its value: TQ_NO_HEADPHONES=0 also keeps the
  // tracker from the audio manager.
  if (!std::getenv("TQ_NO_HEADPHONES") && m_audioManager) m_audioManager->setHeadTracker(m_headTracker);
}

void DefaultApplication::orientObject(WorldObject* object, Vector3 target, Vector3 up, Vector3 position) {
  if (!object) return;
  // Lock: the object's transform lock.
  object->lockTransform();
  // The transform is read, changed and written back under one lock, so a change made by another
  // holder of the lock cannot be lost in between.
  common::Transform transform = object->getTransform();
  transform.setPosition(position);
  const Vector3 forward = (target - position).normalisedCopy();
  const Vector3 right = forward.crossProduct(up).normalisedCopy();
  // No facing when the object stands on its target or looks along up: the orientation stays.
  if (forward.squaredLength() > 0.0f && right.squaredLength() > 0.0f) {
    const Vector3 trueUp = right.crossProduct(forward).normalisedCopy();
    // The object's local -Z points at the target. With position (0, 0.15, 0.15), target at the
    // origin and up +Y, forward is (0, -0.71, -0.71), right is (1, 0, 0) and the true up is (0,
    // 0.71, -0.71).
    m_screenOrientation = Quaternion::FromAxes(right, trueUp, -forward);
    transform.setOrientation(m_screenOrientation);
  } else {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "DefaultApplication::orientObject() '%s' has no direction to face; its orientation is kept.\n",
               object->getName());
  }
  // The new position is written in both cases; only the orientation depends on there being a
  // direction to face.
  object->setTransform(transform);
  object->unlockTransform();
}

void DefaultApplication::traverseGraphToSetLightVisualization(WorldObject* object) {
  if (!object) return;
  if (auto* light = static_cast<LightComponent*>(object->getComponent(Component::TYPE_LIGHT))) {
    // Each light is flipped on its own, not set to a common state: in a tree with one
    // visualisation on and one off, the two swap. The walk then goes on through all descendants.
    light->setVisualizationEnabled(!light->isVisualizationEnabled());
  }
  for (unsigned i = 0; i < object->getNumChildren(); ++i) traverseGraphToSetLightVisualization(object->getChild(i));
}

// The caller receives one reference and must release it. The object is not yet in a world, and
// null means that the load failed, which has been logged.
WorldObject* DefaultApplication::loadMesh(const std::string& name, const std::string& file) {
  ContentLoader* loader =
      m_contentManager ? m_contentManager->getContentLoader(ContentManager::LOADER_ID_OGRE_MESH) : nullptr;
  Content* content = loader ? loader->load(name.c_str(), file.c_str()) : nullptr;
  WorldObject* root = content ? content->getWorldObject() : nullptr;
  if (!root) {
    Log::write(Log::ENTRY_TYPE_ERROR, "DefaultApplication::loadMesh() '%s' could not be loaded from '%s'.\n",
               name.c_str(), file.c_str());
    if (content) loader->unload(content);
    return nullptr;
  }
  // The reference must be taken before the unload, so that the object outlives the content it came
  // from.
  root->addReference();
  loader->unload(content);
  DynamicsSystem* system = m_collisionManager ? m_collisionManager->getDefaultDynamicsSystem() : nullptr;
  CollisionComponent* collision =
      system ? m_collisionManager->createComponent("Collision Component", *system) : nullptr;
  // A mesh without a collision component is still a successful load; it just has no collision or
  // physics.
  if (!collision) return root;
  collision->setFilterInfo(CollisionComponent::FilterInfo::WORLD());
  // Kinematic: code moves the object, and the simulation's forces do not.
  collision->setMotionType(CollisionComponent::MOTION_TYPE_KINEMATIC);
  root->addComponent(collision);
  if (PhysicsComponent* physics = m_physicsManager->createComponent("Physics Component", *collision)) {
    attach(*root, physics);
  }
  // Released only now, because the physics component is built from the collision component.
  collision->removeReference();
  return root;
}

void DefaultApplication::setupApplicationRenderBuffer() {
  if (!m_renderManager) return;
  m_renderBuffer = m_renderManager->createRenderBuffer(m_name.c_str(), RenderBuffer::BUFFER_TYPE_WINDOW, m_windowWidth,
                                                       m_windowHeight);
  if (m_renderBuffer) {
    m_windowHandle = m_renderBuffer->getWindowHandle();
  } else {
    // A missing window is logged and the set-up goes on: m_renderBuffer stays null, which
    // setupApplicationScreen() and the destructor both allow for.
    Log::write(Log::ENTRY_TYPE_ERROR, "DefaultApplication::setupApplicationRenderBuffer() No window '%s'.\n",
               m_name.c_str());
  }
}

void DefaultApplication::setupApplicationCamera() {
  if (!m_renderManager) return;
  // The sizes are cast before the division to keep the fraction: 1920 by 1080 gives about 1.78,
  // where an integer division would give 1.
  m_cameraComponent = m_renderManager->createCameraComponent(
      "Default Camera", static_cast<float>(m_windowWidth) / static_cast<float>(m_windowHeight), 0.01f, 1000.0f);
}

void DefaultApplication::setupApplicationProcessors() {
  if (!m_cameraComponent) return;
  m_cameraCallbacks = new FpsCameraUpdateCallbacks(m_cameraComponent);
  // No check of the render manager is needed, as a camera exists only if it does. The creator's
  // reference to the callbacks is kept until the destructor.
  m_renderManager->addRenderCallbacks(m_cameraCallbacks);
}

void DefaultApplication::setupApplicationScreen() {
  // The cast gives null for a missing buffer as well as for one of another kind, so the window is
  // registered only when there is a real OGRE one.
  if (auto* buffer = dynamic_cast<OgreRenderBuffer*>(m_renderBuffer); buffer && buffer->getRenderWindow()) {
    m_windowListener->registerWindow(buffer->getRenderWindow());
  }
  m_screenObject = new WorldObject("DefaultScreen");
  if (m_cameraComponent) {
    // This hands over the creator's reference to the camera. The destructor therefore releases the
    // camera itself only when there is no screen object.
    attach(*m_screenObject, m_cameraComponent);
    m_cameraComponent->setRenderBuffer(m_renderBuffer);
  }
  m_worldManager->addWorldObject(m_screenObject);
  m_screenObject->removeReference();
  // The screen faces the world's origin with +Y as up, from the place computed for the physical
  // display.
  orientObject(m_screenObject, Vector3::ZERO, Vector3::UNIT_Y, computeScreenPosition());
}

Vector3 DefaultApplication::computeScreenPosition() const {
  int displayId = 0;
  if (Ogre::StereoRenderSystem* stereo = getStereoRenderSystem()) stereo->getDisplayIdOV(displayId);
  const common::DisplayInfo displays;
  const common::DisplayInfo::Display* display = displays.getDisplay(displayId);
  Vector3 offset = Vector3::ZERO;
  float tilt = 0.0f;
  float height = DEFAULT_DISPLAY_HEIGHT;
  // A record with a height of zero or less counts as no record, and its offset and tilt are then
  // ignored too.
  if (display && display->heightInMetres > 0.0f) {
    offset = display->screenOffset;
    tilt = display->tilt;
    height = display->heightInMetres;
  } else {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "DefaultApplication::setupApplicationScreen() Display %d has no size on record; offset 0, tilt 0 and "
               "height %g m are assumed.\n",
               displayId, DEFAULT_DISPLAY_HEIGHT);
  }
  const float angle = (tilt + 90.0f) * common::Math::fDeg2Rad;
  const float halfHeight = height * 0.5f;
  // The screen's centre lies on a circle of radius half the height around z = half the height,
  // moved by the negated offset. With height 0.3 and no offset, tilt 0 makes the angle 90 degrees
  // and gives (0, 0.15, 0.15); tilt 30 makes it 120 degrees and gives about (0, 0.13, 0.225).
  return Vector3(-offset.x, -offset.y + std::sin(angle) * halfHeight,
                 -offset.z + halfHeight - std::cos(angle) * halfHeight);
}

void DefaultApplication::setupApplicationResources() {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  runResourceStep("Adding Media/", [&] {
    groups.addResourceLocation("Media/", "FileSystem", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
  });
  // Must come before the groups are initialised, since that is when OGRE parses the scripts found
  // in the locations known so far.
  setupAdditionalResources();
  runResourceStep("Initialising the resource groups", [&] { groups.initialiseAllResourceGroups(); });
}

void DefaultApplication::setupApplicationCoordinateAxes(float radius, float height) {
  if (!m_axesAndGridEnabled) return;
  // The constructor takes height before radius, the reverse of this method's own parameters.
  auto* axes = new RenderCoordinateAxes("CoordinateAxes", height, radius, RED, GREEN, BLUE, false);
  m_worldManager->addWorldObject(axes->getWorldObject());
  // Dropped only after the world has been given the object, so that it does not go with this
  // reference.
  axes->removeReference();
}

void DefaultApplication::setupApplicationGrid(float planeSize, float majorGridSize, int divisions) {
  if (!m_axesAndGridEnabled) return;
  auto* grid = new RenderGrid("RenderGrid", planeSize, majorGridSize, divisions, WHITE, GREY, RED, BLUE, false);
  m_worldManager->addWorldObject(grid->getWorldObject());
  grid->removeReference();
}

void DefaultApplication::setupApplicationFrameRate() {
  if (!m_frameRateEnabled || !m_renderManager) return;
  // Stays null when the display is switched off, which the destructor checks. The creator's
  // reference is kept, because the destructor needs the pointer to unregister the listener.
  m_frameRateListener = new DefaultApplicationFrameRateListener(this, m_frameRateTextColor);
  m_frameRateListener->setFrequency(60);
  m_renderManager->addFrameRateListener(m_frameRateListener);
  m_frameRateListener->setTextScale(m_frameRateTextScale);
  m_frameRateListener->setTextPosition(m_frameRateTextPosition);
  m_frameRateListener->setTextOrientation(m_frameRateTextOrientation);
}

void DefaultApplication::setupApplicationRecorder() {}

void DefaultApplication::setupApplicationMenu() {}

}  // namespace engine
}  // namespace orvane
