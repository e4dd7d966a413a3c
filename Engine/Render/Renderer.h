// Renderer - the back-end-neutral core of rendering that runs the frame sequence; frames on the render thread (the
// explicit frame's caller in explicit mode).
#pragma once

#include "OVCommon/Timer.h"

namespace orvane {
namespace engine {

class AnimationManager;
class AudioManager;
class BufferController;
class CollisionManager;
class EventDispatcher;
class InputManager;
class PhysicsManager;
class ProcessorManager;
class RenderBuffer;
class RenderManager;
class RendererImpl;
class WorldManager;

/// Drives one back end (RendererImpl) through a fixed frame sequence. The render thread, the
/// update queue and the render hooks come with the rendering subsystem; so far a frame brings
/// the world data up to date and walks the buffer controller's buffers.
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
  /// Releases whatever shutdown has not.
  virtual ~Renderer();

  /// Takes ownership of the back end, deleting one set before. The render manager installs the
  /// back end of the kind the world was built with.
  void setRendererImpl(RendererImpl* rendererImpl);

  // The frame's drawing steps, forwarded to the back end (nothing without one; makeCurrent then
  // fails).
  void startFrame();
  void endFrame();
  bool makeCurrent(RenderBuffer* buffer);
  void clear(RenderBuffer* buffer);
  void preRender(RenderBuffer* buffer);
  void renderScene(RenderBuffer* buffer);
  void postRender(RenderBuffer* buffer);
  void swap(RenderBuffer* buffer);

  /// Null once the renderer's resources are released.
  BufferController* getBufferController() const { return m_bufferController; }
  RendererImpl* getRendererImpl() const { return m_rendererImpl; }
  WorldManager* getWorldManager() const { return m_worldManager; }

 private:
  friend class RenderManager;
  friend class WorldManager;

  /// Stores the managers and flags and initialises the back end.
  void initialize(WorldManager* worldManager, AnimationManager* animationManager, AudioManager* audioManager,
                  CollisionManager* collisionManager, InputManager* inputManager, PhysicsManager* physicsManager,
                  ProcessorManager* processorManager, RenderManager* renderManager, EventDispatcher* eventDispatcher,
                  bool backEndFlag, bool explicitMode);
  /// One frame. A standard exception escaping it is logged and thrown on.
  void renderOnce();
  void runFrameSteps();
  void drawBuffers();
  /// Releases the resources and the back end.
  void shutdown();
  void releaseResources();
  void destroyRendererImpl();

  RendererImpl* m_rendererImpl = nullptr;
  common::Timer m_timer;
  bool m_backEndFlag = false;
  bool m_explicit = false;
  unsigned int m_windowHandle = 0;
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
  /// One reference, dropped when the resources are released.
  BufferController* m_bufferController;
};

}  // namespace engine
}  // namespace orvane
