// Renderer - initialisation, the frame sequence and release of the back end.
#include "Engine/Render/Renderer.h"

#include <exception>
#include <stdexcept>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Render/DefaultBufferController.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

Renderer::Renderer() : m_bufferController(new DefaultBufferController) { m_timer.start(); }

Renderer::~Renderer() {
  releaseResources();
  destroyRendererImpl();
}

void Renderer::setRendererImpl(RendererImpl* rendererImpl) {
  if (rendererImpl == m_rendererImpl) return;
  delete m_rendererImpl;
  m_rendererImpl = rendererImpl;
}

void Renderer::initialize(WorldManager* worldManager, AnimationManager* animationManager, AudioManager* audioManager,
                          CollisionManager* collisionManager, InputManager* inputManager,
                          PhysicsManager* physicsManager, ProcessorManager* processorManager,
                          RenderManager* renderManager, EventDispatcher* eventDispatcher, bool backEndFlag,
                          bool explicitMode) {
  m_worldManager = worldManager;
  m_animationManager = animationManager;
  m_audioManager = audioManager;
  m_collisionManager = collisionManager;
  m_inputManager = inputManager;
  m_physicsManager = physicsManager;
  m_processorManager = processorManager;
  m_renderManager = renderManager;
  m_eventDispatcher = eventDispatcher;
  m_backEndFlag = backEndFlag;
  m_explicit = explicitMode;
  if (m_bufferController) m_bufferController->setWorldManager(worldManager);
  m_frameStart = m_timer.getElapsedSeconds();
  // The world manager has initialised the input manager already, so explicit mode does not repeat
  // it. Without a render thread yet, threaded mode initialises the back end here as well.
  if (m_rendererImpl)
    m_rendererImpl->initializeRenderer(this, m_backEndFlag, m_explicit, m_windowHandle, m_windowParameter);
}

void Renderer::renderOnce() {
  try {
    runFrameSteps();
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Exception caught: %s\n", exception.what());
    throw std::runtime_error(exception.what());
  }
}

void Renderer::runFrameSteps() {
  m_previousFrameStart = m_frameStart;
  m_frameStart = m_timer.getElapsedSeconds();
  m_frameDelta = m_frameStart - m_previousFrameStart;
  if (m_inputManager) m_inputManager->update();
  if (m_eventDispatcher) m_eventDispatcher->update();
  if (m_worldManager) m_worldManager->updateWorldObjects();
  drawBuffers();
  if (m_audioManager) m_audioManager->newFrame(m_frameStart, m_frameDelta);
}

void Renderer::drawBuffers() {
  if (!m_bufferController) return;
  m_bufferController->startFrame(this);
  if (m_bufferController->hasAnyBuffers()) m_bufferController->renderScene(this);
  m_bufferController->endFrame(this);
}

void Renderer::shutdown() {
  // Without a render thread both modes release here what the thread would release on its way out.
  releaseResources();
  destroyRendererImpl();
  if (!m_explicit || !m_worldManager) return;
  // Through the world manager: in explicit mode the input manager may be gone already.
  if (InputManager* inputManager = m_worldManager->getInputManager()) inputManager->shutdown();
}

void Renderer::releaseResources() {
  if (!m_bufferController) return;
  m_bufferController->removeReference();
  m_bufferController = nullptr;
}

void Renderer::destroyRendererImpl() {
  if (!m_rendererImpl) return;
  m_rendererImpl->destroyRenderer();
  delete m_rendererImpl;
  m_rendererImpl = nullptr;
}

void Renderer::startFrame() {
  if (m_rendererImpl) m_rendererImpl->startFrame(this);
}

void Renderer::endFrame() {
  if (m_rendererImpl) m_rendererImpl->endFrame(this);
}

bool Renderer::makeCurrent(RenderBuffer* buffer) { return m_rendererImpl && m_rendererImpl->makeCurrent(this, buffer); }

void Renderer::clear(RenderBuffer* buffer) {
  if (m_rendererImpl) m_rendererImpl->clear(this, buffer);
}

void Renderer::preRender(RenderBuffer* buffer) {
  if (m_rendererImpl) m_rendererImpl->preRender(this, buffer);
}

void Renderer::renderScene(RenderBuffer* buffer) {
  if (m_rendererImpl) m_rendererImpl->renderScene(this, buffer);
}

void Renderer::postRender(RenderBuffer* buffer) {
  if (m_rendererImpl) m_rendererImpl->postRender(this, buffer);
}

void Renderer::swap(RenderBuffer* buffer) {
  if (m_rendererImpl) m_rendererImpl->swap(this, buffer);
}

}  // namespace engine
}  // namespace orvane
