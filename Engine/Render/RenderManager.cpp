// RenderManager - creation and release of the renderer and its back end.
#include "Engine/Render/RenderManager.h"

#include "Engine/Render/BufferController.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/World/ManagerTrace.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

RenderManager::~RenderManager() {
  ManagerTrace::record("RenderManager::~RenderManager");
  delete m_renderer;
}

void RenderManager::initialize(Renderer::RenderImpl kind, WorldManager* worldManager,
                               AnimationManager* animationManager, AudioManager* audioManager,
                               CollisionManager* collisionManager, InputManager* inputManager,
                               PhysicsManager* physicsManager, ProcessorManager* processorManager,
                               EventDispatcher* eventDispatcher, bool backEndFlag, bool explicitMode) {
  ManagerTrace::record("RenderManager::initialize");
  ComponentManager::initialize(worldManager);
  delete m_renderer;
  m_renderer = new Renderer;
  switch (kind) {
    case Renderer::RENDER_IMPL_OGRE:  // The OGRE back end does not exist yet: the base one stands in.
    case Renderer::RENDER_IMPL_NULL:
      m_renderer->setRendererImpl(new RendererImpl);
      break;
    default:
      Log::write(Log::ENTRY_TYPE_WARNING, "Unknown Renderer: %u\n", static_cast<unsigned>(kind));
      return;
  }
  m_renderer->initialize(worldManager, animationManager, audioManager, collisionManager, inputManager, physicsManager,
                         processorManager, this, eventDispatcher, backEndFlag, explicitMode);
}

void RenderManager::shutdown() {
  ManagerTrace::record("RenderManager::shutdown");
  if (m_renderer) {
    m_renderer->shutdown();
    delete m_renderer;
    m_renderer = nullptr;
  }
  ComponentManager::shutdown();
}

RenderBuffer* RenderManager::getCurrentOnscreenRenderBuffer() const {
  BufferController* controller = m_renderer ? m_renderer->getBufferController() : nullptr;
  return controller ? controller->getCurrentOnscreenBuffer() : nullptr;
}

}  // namespace engine
}  // namespace orvane
