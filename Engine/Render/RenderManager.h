// RenderManager - manager of the render components and owner of the renderer; lifecycle on the world manager's thread.
#pragma once

#include "Engine/Render/Renderer.h"
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

class AnimationManager;
class AudioManager;
class CollisionManager;
class EventDispatcher;
class InputManager;
class PhysicsManager;
class ProcessorManager;
class RenderBuffer;

/// So far the world's lifecycle calls and the on-screen buffer; the factories and the routing of
/// component changes to the render thread come with the rendering subsystem.
class RenderManager : public ComponentManager {
 public:
  RenderManager() = default;
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;
  /// Deletes a renderer that shutdown has not.
  ~RenderManager() override;

  /// Null before initialisation and after shutdown.
  Renderer* getRenderer() const { return m_renderer; }
  /// The buffer controller's on-screen buffer, or null.
  RenderBuffer* getCurrentOnscreenRenderBuffer() const;

  using ComponentManager::initialize;

  // ComponentManager
  /// Shuts the renderer down and deletes it.
  void shutdown() override;

 private:
  friend class WorldManager;

  /// Marks the manager running and creates the renderer with the back end of kind; an unknown
  /// kind logs the warning "Unknown Renderer: %u\n" and leaves the renderer without back end.
  void initialize(Renderer::RenderImpl kind, WorldManager* worldManager, AnimationManager* animationManager,
                  AudioManager* audioManager, CollisionManager* collisionManager, InputManager* inputManager,
                  PhysicsManager* physicsManager, ProcessorManager* processorManager, EventDispatcher* eventDispatcher,
                  bool backEndFlag, bool explicitMode);

  Renderer* m_renderer = nullptr;
};

}  // namespace engine
}  // namespace orvane
