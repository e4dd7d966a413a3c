// Renderer - the back-end-neutral core of rendering that runs the frame sequence; frames on the render thread (the
// explicit frame's caller in explicit mode), entry points for other threads marked as such.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderTechnique.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/Timer.h"

// Xlib's display connection, declared here so that users of this header do not get Xlib's macros.
struct _XDisplay;

namespace orvane {
namespace testing {
class RendererTestAccess;
}  // namespace testing

namespace engine {

class AnimationManager;
class AudioManager;
class BackgroundComponent;
class BufferController;
class CameraComponent;
class ClipPlanesComponent;
class CollisionManager;
class Component;
class ComponentElement;
class EventDispatcher;
class FrameRateListener;
class InputManager;
class LightComponent;
class PhysicsManager;
class ProcessorManager;
class RenderCallbacks;
class RenderComponent;
class RenderManager;
class RenderUpdater;
class RendererImpl;
class WorldManager;

/// Drives one back end (RendererImpl) through a fixed frame sequence, on its own render thread or,
/// in explicit mode, whenever WorldManager::executeFrame asks. Work from other threads reaches the
/// render thread only through the update queue, the pending render updaters and the frame-rate
/// listener list, each behind its own lock. In explicit mode the render thread is the thread that
/// last ran a frame (before the first frame, the one that initialised the renderer).
class Renderer {
 public:
  /// The back ends a world can be built on.
  enum RenderImpl {
    RENDER_IMPL_NONE = -1,
    RENDER_IMPL_OGRE = 0,  ///< the OGRE back end
    RENDER_IMPL_NULL = 1,  ///< the base back end, which draws nothing: explicit mode
    NUM_RENDER_IMPLS
  };

  /// Starts the renderer's timer; no back end yet.
  Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  /// Stops a render thread still running and releases whatever shutdown has not.
  virtual ~Renderer();

  /// Takes ownership of the back end, deleting one set before. The render manager installs the
  /// back end of the kind the world was built with; tests swap it before any frame runs.
  void setRendererImpl(RendererImpl* rendererImpl);

  // Factories of the back end, any thread; null without a back end.
  CameraComponent* createCameraComponent(const char* name, float aspectRatio, float nearClip, float farClip);
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height);
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height, int order);
  RenderComponent* createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType, bool flag);

  // The frame's drawing steps, render thread: forwarded to the back end (nothing without one;
  // makeCurrent then fails). startFrame and endFrame tell the techniques first.
  void startFrame();
  void endFrame();
  bool makeCurrent(RenderBuffer* buffer);
  void clear(RenderBuffer* buffer);
  void preRender(RenderBuffer* buffer);
  void renderScene(RenderBuffer* buffer);
  void postRender(RenderBuffer* buffer);
  void swap(RenderBuffer* buffer);

  /// Any thread. On the render thread the job runs at once; otherwise it runs at the next frame's
  /// one-shot jobs, and with wait the caller blocks until it ran or the renderer shut down
  /// (shutdown lets blocked callers leave before it returns). After shutdown (or without a render
  /// loop) the job is dropped unrun.
  void addRenderUpdater(RenderUpdater* updater, bool wait);
  /// Any thread: false pauses the render loop before its next frame.
  void setRunning(bool running);
  bool isRunning() const { return m_running; }
  /// True from shutdown on (and once a render thread has left its loop).
  bool isDone() const { return m_done; }
  bool isCurrentThreadRenderer() const;
  /// Callers blocked in addRenderUpdater right now (for diagnostics and tests).
  int getNumWaitingRenderUpdaters();

  /// Null once the renderer's resources are released.
  BufferController* getBufferController() const { return m_bufferController; }
  /// The technique of type's slot, or null for a type without one.
  RenderTechnique* getRenderTechnique(RenderTechnique::Type const& type) const;
  RendererImpl* getRendererImpl() const { return m_rendererImpl; }
  WorldManager* getWorldManager() const { return m_worldManager; }

  /// Render thread: hands every pending X event of the render thread's windows, as a window
  /// message, to the input manager. Nothing in explicit mode.
  virtual void forwardWindowMessages();

 private:
  friend class RenderManager;
  friend class WorldManager;
  /// Runs a render thread over a chosen back end, whatever kind a world would pick.
  friend class testing::RendererTestAccess;

  class AddComponentOp;
  class RemoveComponentOp;
  class AddRenderCallbacksOp;
  class RemoveRenderCallbacksOp;

  /// One queued job, shared between a waiting caller and the render thread so that neither frees
  /// it under the other. done is guarded by the updater lock.
  struct PendingUpdater {
    RenderUpdater* updater;
    bool wait;
    bool done = false;
  };

  /// Stores the managers and flags and initialises the back end: explicit mode on the calling
  /// thread; otherwise on the render thread, which this starts and waits for.
  void initialize(WorldManager* worldManager, AnimationManager* animationManager, AudioManager* audioManager,
                  CollisionManager* collisionManager, InputManager* inputManager, PhysicsManager* physicsManager,
                  ProcessorManager* processorManager, RenderManager* renderManager, EventDispatcher* eventDispatcher,
                  bool backEndFlag, bool explicitMode);
  void startRenderThread();
  /// Body of the render thread.
  void run();
  /// False when the back end's initialisation threw; the thread then runs no frame.
  bool initializeOnRenderThread();
  void runRenderLoop();
  /// Waits while paused; false when the renderer is done.
  bool waitWhilePaused();
  void sleepOutFrame();
  void leaveRenderThread();
  /// One frame. A standard exception escaping it is logged and thrown on.
  void renderOnce();
  void runFrameSteps();
  void passHeadPose();
  void drawBuffers();
  /// Both render-callbacks steps: under the world's running lock, only while the world runs.
  void callRenderCallbacks(bool preRenderStep);
  /// Stops and joins the render thread, or in explicit mode releases everything here.
  void shutdown();
  /// On the render thread: its loop ends after the current frame, releasing the back end there;
  /// a later shutdown from another thread joins it.
  void stopAfterFrame();
  void stopRenderThread();
  void wakeWaitingUpdaters();
  void releaseResources();
  void destroyRendererImpl();
  void setDesiredFrameRate(float rate);

  void processUpdateQueue();
  void runRenderUpdaters();
  /// Runs one job; a standard exception escaping it is logged, not passed on.
  void runRenderUpdater(RenderUpdater& updater);
  void processFrameRateListeners();
  CameraComponent* getCurrentScreenCamera() const;

  // Cross-thread component entry points: at once on the render thread, queued otherwise.
  void addComponent(Component* component);
  void removeComponent(Component* component);
  void updateComponent(Component* component);
  void updateComponentElement(ComponentElement& element);
  /// Always queued, also on the render thread: the change takes effect at the next drain.
  void addRenderCallbacks(RenderCallbacks* callbacks);
  void removeRenderCallbacks(RenderCallbacks* callbacks);

  // Registration, render thread.
  void addComponentImmediately(Component* component);
  void removeComponentImmediately(Component* component);
  void addCameraComponent(CameraComponent* camera);
  void removeCameraComponent(CameraComponent* camera);
  void addLightComponent(LightComponent* light);
  void removeLightComponent(LightComponent* light);
  void addRenderComponent(RenderComponent* component);
  void removeRenderComponent(RenderComponent* component);
  void addClipPlanesComponent(ClipPlanesComponent* component);
  void removeClipPlanesComponent(ClipPlanesComponent* component);
  void addBackgroundComponent(BackgroundComponent* component);
  void removeBackgroundComponent(BackgroundComponent* component);
  void addToRenderTechnique(RenderComponent* component);
  void removeFromRenderTechnique(RenderComponent* component);
  void addRenderBuffer(RenderBuffer* buffer);
  void removeRenderBuffer(RenderBuffer* buffer);

  // Frame-rate listeners, any thread, under the list's lock.
  void addFrameRateListener(FrameRateListener* listener);
  void removeFrameRateListener(FrameRateListener* listener);
  void removeAllFrameRateListeners();
  int getNumFrameRateListeners();
  /// index must be below the count.
  FrameRateListener* getFrameRateListener(int index);

  // The X11 side of the message pump, render thread.
  /// Selects the message events on every window buffer not selected yet; false without a display
  /// or a window.
  bool selectWindowEvents();
  bool isPumpedWindow(const RenderBuffer* buffer) const;
  void closeDisplay();

  RendererImpl* m_rendererImpl = nullptr;
  /// Guarded by the start lock.
  bool m_started = false;
  /// Written under the pause lock.
  std::atomic<bool> m_running{true};
  /// Set on any thread, read by the render thread's frame-rate sleep; 0 s means no cap.
  std::atomic<float> m_desiredFrameRate{60.0f};
  std::atomic<double> m_desiredFrameTime{1.0 / 60.0};
  common::Timer m_timer;
  bool m_backEndFlag = false;
  bool m_explicit = false;
  /// Whether initialize ran with a back end: without it no frame ever comes.
  bool m_initialized = false;
  unsigned long m_windowHandle = 0;
  long m_windowParameter = 0;
  RenderManager* m_renderManager = nullptr;
  WorldManager* m_worldManager = nullptr;
  InputManager* m_inputManager = nullptr;
  CollisionManager* m_collisionManager = nullptr;
  PhysicsManager* m_physicsManager = nullptr;
  ProcessorManager* m_processorManager = nullptr;
  EventDispatcher* m_eventDispatcher = nullptr;
  AnimationManager* m_animationManager = nullptr;
  AudioManager* m_audioManager = nullptr;
  double m_frameDelta = 0.0;
  double m_previousFrameStart = 0.0;
  double m_frameStart = 0.0;
  double m_lastFrameDuration = 0.0;
  /// Set under the pause lock, so that a paused loop cannot miss it.
  std::atomic<bool> m_done{false};
  /// Guarded by the stop lock: the render thread has left its loop and released everything.
  bool m_threadExited = false;
  std::thread m_renderThread;
  std::atomic<std::thread::id> m_renderThreadId{};
  std::mutex m_startLock;
  std::condition_variable m_startCondition;
  std::mutex m_pauseLock;
  std::condition_variable m_pauseCondition;
  std::mutex m_updaterLock;
  std::condition_variable m_updaterCondition;
  /// Callers blocked in addRenderUpdater; guarded by the updater lock.
  int m_numWaitingUpdaters = 0;
  std::mutex m_stopLock;
  std::condition_variable m_stopCondition;
  UpdateOpQueue m_updateQueue;
  common::List<CameraComponent*> m_cameras;
  common::List<ClipPlanesComponent*> m_clipPlanes;
  common::List<BackgroundComponent*> m_backgrounds;
  common::List<LightComponent*> m_lights;
  common::List<RenderBuffer*> m_renderBuffers;
  common::List<FrameRateListener*> m_frameRateListeners;
  common::List<RenderCallbacks*> m_renderCallbacks;
  /// One reference, dropped when the resources are released.
  BufferController* m_bufferController;
  /// The window buffer of the last registered camera that has one; no reference.
  RenderBuffer* m_currentOnscreenBuffer = nullptr;
  RenderTechnique* m_renderTechniques[RenderTechnique::NUM_TYPES] = {};
  std::mutex m_pendingUpdatersLock;
  std::vector<std::shared_ptr<PendingUpdater>> m_pendingUpdaters;
  /// The batch of the running frame; kept between frames so that its capacity is reused.
  std::vector<std::shared_ptr<PendingUpdater>> m_runningUpdaters;
  /// The render thread's own X connection, opened when the first window buffer appears.
  _XDisplay* m_display = nullptr;
  bool m_displayUnavailable = false;
  /// Whether the pump's server reports a held key as presses alone.
  bool m_detectableAutoRepeat = false;
  std::vector<unsigned long> m_selectedWindows;
};

}  // namespace engine
}  // namespace orvane
