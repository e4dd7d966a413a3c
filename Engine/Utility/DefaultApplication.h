// DefaultApplication - a ready-made application: its log, a world on OGRE and OpenAL, a window, a default scene and
// camera control; constructed and run on the main thread, set up and driven on the render thread.
#pragma once

#include <atomic>
#include <string>

#include "Engine/Event/EventListener.h"
#include "Engine/Render/RenderUpdater.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace Ogre {
class SceneManager;
}

namespace orvane {
namespace engine {

class AnimationManager;
class AudioEnvironment;
class AudioListener;
class AudioManager;
class CameraComponent;
class CollisionManager;
class ContentManager;
class DefaultApplicationFrameRateListener;
class EventDispatcher;
class InputComponent6Dof;
class InputManager;
class PhysicsManager;
class ProcessorManager;
class RenderBuffer;
class RenderManager;
class WorldManager;
class WorldObject;

/// Use: construct, initialize(rate) (the set-up runs once on the render thread while the caller
/// waits), run() until the user quits, then drop the one reference, which shuts the world down.
/// Subclasses customise the scene through the set-up hooks, all called on the render thread.
/// Key and mouse events reach the application's own callbacks through a listener it owns, which
/// is subscribed after the other recipients and has the application as its parent; the dispatcher
/// thus holds no reference on the application, whose release reaches the destructor.
class DefaultApplication : public RenderUpdater, public EventListener {
 public:
  class DefaultApplicationKeyboardCallbacks;
  class DefaultApplicationMouseCallbacks;
  class FpsCameraUpdateCallbacks;
  class OgreWindowEventListener;

  explicit DefaultApplication(const char* name = "Orvane Default Application", bool flag = true);
  DefaultApplication(const DefaultApplication&) = delete;
  DefaultApplication& operator=(const DefaultApplication&) = delete;
  /// Lets go of OGRE's window events, the subscriber, the camera callbacks and the frame-rate
  /// listener, shuts the world down and closes the log.
  ~DefaultApplication() override;

  /// Caps the frame rate and runs update once on the render thread, returning when it has run.
  void initialize(float framesPerSecond);
  /// Caller's thread: yields until quit is asked (Esc, the window closed, quit()), then waits
  /// until no event delivery holds the application any more.
  void run();
  /// Any thread.
  void quit() { m_quit = true; }
  bool isQuitRequested() const { return m_quit; }
  const std::string& getName() const { return m_name; }

  /// The OGRE mesh file as a root object (not added to the world) with a kinematic collision
  /// component and a physics component, holding one reference for the caller; null, logged, when
  /// the file does not load.
  WorldObject* loadMesh(const std::string& name, const std::string& file);

  // RenderUpdater
  /// The whole set-up, once, on the render thread.
  void update() override;

  WorldManager* getWorldManager() const { return m_worldManager; }
  CameraComponent* getCameraComponent() const { return m_cameraComponent; }
  RenderBuffer* getRenderBuffer() const { return m_renderBuffer; }
  WorldObject* getScreenObject() const { return m_screenObject; }
  FpsCameraUpdateCallbacks* getCameraCallbacks() const { return m_cameraCallbacks; }
  DefaultApplicationFrameRateListener* getFrameRateListener() const { return m_frameRateListener; }
  InputComponent6Dof* getHeadTracker() const { return m_headTracker; }
  AudioListener* getAudioListener() const { return m_audioListener; }
  AudioEnvironment* getAudioEnvironment() const { return m_audioEnvironment; }
  float getCameraSpeed() const { return m_cameraSpeed; }
  float getSpeedStep() const { return m_speedStep; }
  bool isFreeLookEnabled() const { return m_freeLook; }
  const common::Quaternion& getScreenOrientation() const { return m_screenOrientation; }

 protected:
  // Set-up hooks, in the order update calls them; the ones without a comment do nothing here.
  virtual void setupAdditional();
  /// The media folders of the "General" group.
  virtual void setupAdditionalResources();
  /// An open audio device, the default environment and listener on the screen object.
  virtual void setupAudio();
  /// An ambient and a directional light.
  virtual void setupLighting();
  virtual void setupRenderComponents();
  virtual void setupProcessors();
  virtual void setupInputComponents();
  virtual void setupUI();
  virtual void setupTools();
  virtual void setupSkyBox();
  virtual void setupTerrain();
  /// The tracker's head drives the camera and, unless $TQ_NO_HEADPHONES is set, the audio listener.
  virtual void enableHeadTracking();
  /// Called when R is released.
  virtual void reset();

  /// Places object at position facing target with up as the up direction and keeps the result as
  /// the screen orientation. The orientation is kept when no facing is defined (position equal to
  /// target, or the view along up).
  void orientObject(WorldObject* object, common::Vector3 target, common::Vector3 up, common::Vector3 position);
  /// Switches the visualisation of every light in the subtree.
  void traverseGraphToSetLightVisualization(WorldObject* object);

  std::string m_name;
  int m_windowWidth = 1920;
  int m_windowHeight = 1080;
  unsigned long m_windowHandle = 0;
  bool m_worldManagerFlag;
  bool m_axesAndGridEnabled = true;
  bool m_frameRateEnabled = true;
  bool m_freeLook = false;
  /// Metres per second.
  float m_cameraSpeed = 0.5f;
  float m_speedStep = 0.1f;
  common::Vector4 m_frameRateTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  common::Vector3 m_frameRateTextScale{0.2f, 0.2f, 0.2f};
  common::Vector3 m_frameRateTextPosition{0.0f, 0.02f, 0.12f};
  common::Quaternion m_frameRateTextOrientation;
  CameraComponent* m_cameraComponent = nullptr;
  RenderBuffer* m_renderBuffer = nullptr;
  WorldObject* m_screenObject = nullptr;
  InputComponent6Dof* m_headTracker = nullptr;
  AudioListener* m_audioListener = nullptr;
  AudioEnvironment* m_audioEnvironment = nullptr;
  AnimationManager* m_animationManager = nullptr;
  AudioManager* m_audioManager = nullptr;
  CollisionManager* m_collisionManager = nullptr;
  ContentManager* m_contentManager = nullptr;
  EventDispatcher* m_eventDispatcher = nullptr;
  InputManager* m_inputManager = nullptr;
  PhysicsManager* m_physicsManager = nullptr;
  ProcessorManager* m_processorManager = nullptr;
  RenderManager* m_renderManager = nullptr;
  /// For subclasses that add OGRE objects of their own, on the render thread.
  Ogre::SceneManager* m_sceneManager = nullptr;
  WorldManager* m_worldManager = nullptr;
  /// Set on any thread, read by run.
  std::atomic<bool> m_quit{false};
  FpsCameraUpdateCallbacks* m_cameraCallbacks = nullptr;
  DefaultApplicationFrameRateListener* m_frameRateListener = nullptr;
  OgreWindowEventListener* m_windowListener = nullptr;
  common::Quaternion m_screenOrientation;

 private:
  void setupApplicationRenderBuffer();
  void setupApplicationCamera();
  void setupApplicationProcessors();
  void setupApplicationScreen();
  void setupApplicationResources();
  void setupApplicationCoordinateAxes(float radius, float height);
  void setupApplicationGrid(float planeSize, float majorGridSize, int divisions);
  void setupApplicationFrameRate();
  void setupApplicationRecorder();
  void setupApplicationMenu();
  /// The screen object's position from the display that holds the window.
  common::Vector3 computeScreenPosition() const;
  /// Caller's thread: two frames' one-shot jobs, so that every delivery started before is over.
  void waitForFrames();
  /// Subscribed to the dispatcher in the application's place; its parent is the application.
  EventListener* m_subscriber = nullptr;
};

}  // namespace engine
}  // namespace orvane
