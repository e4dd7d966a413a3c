// Renderer - the render thread and its handshakes, the frame sequence, the update queue, the render hooks and the
// window-message pump.
#include "Engine/Render/Renderer.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Render/BackgroundComponent.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/ClipPlanesComponent.h"
#include "Engine/Render/DefaultBufferController.h"
#include "Engine/Render/DefaultRenderTechnique.h"
#include "Engine/Render/FrameRateListener.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/World/Component.h"
#include "Engine/World/ComponentElement.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"
#include "Win32/XEventTranslation.h"

namespace orvane {
namespace engine {

using common::List;
using common::Log;

namespace {

/// The next pending event of window, or of every selected window for 0, without blocking.
bool nextWindowEvent(Display* display, unsigned long window, XEvent& event) {
  if (window) return XCheckWindowEvent(display, window, win32::getMessageEventMask(), &event) == True;
  if (XPending(display) == 0) return false;
  XNextEvent(display, &event);
  return true;
}

}  // namespace

// Update operations: each holds one reference on its target for its lifetime.

class Renderer::AddComponentOp : public UpdateOp {
 public:
  AddComponentOp(Renderer* renderer, Component* component) : m_renderer(renderer), m_component(component) {
    m_component->addReference();
  }
  ~AddComponentOp() override { m_component->removeReference(); }
  // UpdateOp
  void execute() override { m_renderer->addComponentImmediately(m_component); }

 private:
  Renderer* m_renderer;
  Component* m_component;
};

class Renderer::RemoveComponentOp : public UpdateOp {
 public:
  RemoveComponentOp(Renderer* renderer, Component* component) : m_renderer(renderer), m_component(component) {
    m_component->addReference();
  }
  ~RemoveComponentOp() override { m_component->removeReference(); }
  // UpdateOp
  void execute() override { m_renderer->removeComponentImmediately(m_component); }

 private:
  Renderer* m_renderer;
  Component* m_component;
};

class Renderer::AddRenderCallbacksOp : public UpdateOp {
 public:
  AddRenderCallbacksOp(Renderer* renderer, RenderCallbacks* callbacks) : m_renderer(renderer), m_callbacks(callbacks) {
    m_callbacks->addReference();
  }
  ~AddRenderCallbacksOp() override { m_callbacks->removeReference(); }
  // UpdateOp
  void execute() override {
    m_callbacks->initialize();
    m_renderer->m_renderCallbacks.insert(m_callbacks);
  }

 private:
  Renderer* m_renderer;
  RenderCallbacks* m_callbacks;
};

class Renderer::RemoveRenderCallbacksOp : public UpdateOp {
 public:
  RemoveRenderCallbacksOp(Renderer* renderer, RenderCallbacks* callbacks)
      : m_renderer(renderer), m_callbacks(callbacks) {
    m_callbacks->addReference();
  }
  ~RemoveRenderCallbacksOp() override { m_callbacks->removeReference(); }
  // UpdateOp
  void execute() override { m_renderer->m_renderCallbacks.remove(m_callbacks); }

 private:
  Renderer* m_renderer;
  RenderCallbacks* m_callbacks;
};

// Construction and back end.

Renderer::Renderer() : m_bufferController(new DefaultBufferController) {
  m_updateQueue.setRank(LockRank::OPERATION_QUEUE);
  m_timer.start();
}

Renderer::~Renderer() {
  if (m_renderThread.joinable()) stopRenderThread();
  releaseResources();
  destroyRendererImpl();
  closeDisplay();
  removeAllFrameRateListeners();
}

void Renderer::setRendererImpl(RendererImpl* rendererImpl) {
  if (rendererImpl == m_rendererImpl) return;
  delete m_rendererImpl;
  m_rendererImpl = rendererImpl;
}

CameraComponent* Renderer::createCameraComponent(const char* name, float aspectRatio, float nearClip, float farClip) {
  return m_rendererImpl ? m_rendererImpl->createCameraComponent(name, aspectRatio, nearClip, farClip) : nullptr;
}

RenderBuffer* Renderer::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height) {
  return m_rendererImpl ? m_rendererImpl->createRenderBuffer(name, type, width, height) : nullptr;
}

RenderBuffer* Renderer::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                           int order) {
  return m_rendererImpl ? m_rendererImpl->createRenderBuffer(name, type, width, height, order) : nullptr;
}

RenderComponent* Renderer::createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                                 bool flag) {
  return m_rendererImpl ? m_rendererImpl->createRenderComponent(name, techniqueType, flag) : nullptr;
}

// Initialisation and the render thread.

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
  delete m_renderTechniques[RenderTechnique::TYPE_DEFAULT];
  m_renderTechniques[RenderTechnique::TYPE_DEFAULT] = new DefaultRenderTechnique;
  m_started = false;
  m_frameStart = m_timer.getElapsedSeconds();
  m_initialized = true;
  if (!m_explicit) {
    startRenderThread();
    return;
  }
  // The world manager has initialised the input manager already: explicit mode does not repeat it.
  m_renderThreadId = std::this_thread::get_id();
  if (m_rendererImpl)
    m_rendererImpl->initializeRenderer(this, m_backEndFlag, m_explicit, m_windowHandle, m_windowParameter);
}

void Renderer::startRenderThread() {
  m_renderThread = std::thread(&Renderer::run, this);
  // Lock: start lock; the flag is tested under it, so a start that completed before the wait is seen.
  std::unique_lock<std::mutex> startLock(m_startLock);
  m_startCondition.wait(startLock, [this] { return m_started; });
}

void Renderer::run() {
  m_renderThreadId = std::this_thread::get_id();
  const bool initialized = initializeOnRenderThread();
  {
    // Lock: start lock.
    std::lock_guard<std::mutex> startLock(m_startLock);
    m_started = true;
  }
  m_startCondition.notify_all();
  if (initialized) runRenderLoop();
  leaveRenderThread();
}

bool Renderer::initializeOnRenderThread() {
  try {
    if (m_rendererImpl)
      m_rendererImpl->initializeRenderer(this, m_backEndFlag, m_explicit, m_windowHandle, m_windowParameter);
    return true;
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Exception caught: %s\n", exception.what());
    return false;
  }
}

void Renderer::runRenderLoop() {
  try {
    while (waitWhilePaused()) {
      renderOnce();
      sleepOutFrame();
    }
  } catch (...) {
    // renderOnce has logged a standard exception; any exception ends the render thread's loop, and
    // leaveRenderThread lets shutdown and waiting callers go on.
  }
}

bool Renderer::waitWhilePaused() {
  // Lock: pause lock; the done flag is set under it.
  std::unique_lock<std::mutex> pauseLock(m_pauseLock);
  m_pauseCondition.wait(pauseLock, [this] { return m_running || m_done; });
  return !m_done;
}

void Renderer::sleepOutFrame() {
  m_lastFrameDuration = m_timer.getElapsedSeconds() - m_frameStart;
  const double desiredFrameTime = m_desiredFrameTime.load(std::memory_order_relaxed);
  if (desiredFrameTime <= m_lastFrameDuration) return;
  const auto milliseconds = static_cast<long>((desiredFrameTime - m_lastFrameDuration) * 1000.0);
  // Lock: pause lock; the done flag is set under it, so a stop ends the sleep at once.
  std::unique_lock<std::mutex> pauseLock(m_pauseLock);
  m_pauseCondition.wait_for(pauseLock, std::chrono::milliseconds(milliseconds), [this] { return m_done.load(); });
}

void Renderer::leaveRenderThread() {
  {
    // Lock: pause lock. A loop ended by an exception is done as well: nothing runs queued jobs now.
    std::lock_guard<std::mutex> pauseLock(m_pauseLock);
    m_done = true;
  }
  releaseResources();
  destroyRendererImpl();
  closeDisplay();
  wakeWaitingUpdaters();
  {
    // Lock: stop lock.
    std::lock_guard<std::mutex> stopLock(m_stopLock);
    m_threadExited = true;
  }
  m_stopCondition.notify_all();
}

// The frame.

void Renderer::renderOnce() {
  // In explicit mode the caller of the frame is the render thread.
  if (m_explicit) m_renderThreadId = std::this_thread::get_id();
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
  processUpdateQueue();
  // In explicit mode this frame is executeFrame's render step, whose input step read the tracker.
  if (m_inputManager) m_inputManager->update(!m_inputManager->isExplicitMode());
  forwardWindowMessages();
  passHeadPose();
  if (m_eventDispatcher) m_eventDispatcher->update();
  if (m_animationManager) m_animationManager->update(m_frameStart, m_frameDelta);
  runRenderUpdaters();
  callRenderCallbacks(true);
  if (m_worldManager) m_worldManager->updateWorldObjects();
  drawBuffers();
  if (m_collisionManager) m_collisionManager->newFrame(m_frameStart, m_frameDelta);
  if (m_audioManager) m_audioManager->newFrame(m_frameStart, m_frameDelta);
  callRenderCallbacks(false);
  if (m_processorManager && m_processorManager->isRunning()) m_processorManager->triggerNewFrame();
  processFrameRateListeners();
}

void Renderer::passHeadPose() {
  CameraComponent* camera = getCurrentScreenCamera();
  if (camera && m_rendererImpl) m_rendererImpl->setHeadPose(camera->getHeadPose());
}

void Renderer::drawBuffers() {
  if (!m_bufferController) return;
  m_bufferController->startFrame(this);
  if (m_bufferController->hasAnyBuffers()) m_bufferController->renderScene(this);
  m_bufferController->endFrame(this);
}

void Renderer::callRenderCallbacks(bool preRenderStep) {
  if (!m_worldManager) return;
  const double time = m_frameStart * 1000000.0;
  const double delta = m_frameDelta * 1000000.0;
  // Lock: the world manager's running lock; callbacks may take object locks after it.
  std::lock_guard<common::Mutex> runningLock(m_worldManager->getRunningLock());
  if (!m_worldManager->isRunning()) return;
  for (RenderCallbacks* callbacks : m_renderCallbacks) {
    if (preRenderStep)
      callbacks->preRender(time, delta);
    else
      callbacks->postSwap(time, delta);
  }
}

void Renderer::processUpdateQueue() { UpdateOp::executeAll(m_updateQueue); }

void Renderer::runRenderUpdaters() {
  {
    // Lock: pending-updater lock, for the move-out only; jobs queued from now on wait a frame.
    std::lock_guard<std::mutex> pendingLock(m_pendingUpdatersLock);
    m_runningUpdaters.swap(m_pendingUpdaters);
  }
  for (const std::shared_ptr<PendingUpdater>& record : m_runningUpdaters) {
    runRenderUpdater(*record->updater);
    if (!record->wait) continue;
    // Lock: updater lock.
    std::lock_guard<std::mutex> updaterLock(m_updaterLock);
    record->done = true;
    m_updaterCondition.notify_all();
  }
  m_runningUpdaters.clear();
}

void Renderer::runRenderUpdater(RenderUpdater& updater) {
  // A failing job is logged and the frame goes on: the other jobs, and their waiters, still run.
  try {
    updater.update();
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Render updater failed: %s\n", exception.what());
  }
}

void Renderer::processFrameRateListeners() {
  // Lock: frame-rate listener list (recursive: a report may add or remove listeners, so the list is
  // walked by index and each reported listener is held while it runs).
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  for (unsigned i = 0; i < m_frameRateListeners.getSize(); ++i) {
    FrameRateListener* listener = m_frameRateListeners.get(i);
    listener->decrementCountdown();
    if (!listener->isTriggered()) continue;
    const double now = m_timer.getElapsedSeconds();
    listener->addReference();
    listener->currentFrameRate(static_cast<float>(listener->getFrequency()) /
                               static_cast<float>(now - listener->getStartTime()));
    listener->resetCountdown();
    listener->setStartTime(now);
    listener->removeReference();
    // A listener that removed itself leaves its index to the next one (unsigned wrap-around at 0).
    if (i >= m_frameRateListeners.getSize() || m_frameRateListeners.get(i) != listener) --i;
  }
}

CameraComponent* Renderer::getCurrentScreenCamera() const {
  return m_currentOnscreenBuffer ? m_currentOnscreenBuffer->getCameraComponent() : nullptr;
}

// Drawing steps.

void Renderer::startFrame() {
  for (RenderTechnique* technique : m_renderTechniques)
    if (technique) technique->startFrame();
  if (m_rendererImpl) m_rendererImpl->startFrame(this);
}

void Renderer::endFrame() {
  for (RenderTechnique* technique : m_renderTechniques)
    if (technique) technique->endFrame();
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

// Render updaters, pausing and the render thread's identity.

void Renderer::addRenderUpdater(RenderUpdater* updater, bool wait) {
  // Without a loop to come (shut down, or never initialised) a waiting caller would wait forever.
  if (m_done || !m_initialized) return;
  if (isCurrentThreadRenderer()) {
    runRenderUpdater(*updater);
    return;
  }
  auto record = std::make_shared<PendingUpdater>(PendingUpdater{updater, wait});
  {
    // Lock: pending-updater lock.
    std::lock_guard<std::mutex> pendingLock(m_pendingUpdatersLock);
    m_pendingUpdaters.push_back(record);
  }
  if (!wait) return;
  // Lock: updater lock; shutdown sets the done flag before it notifies under this lock, and waits
  // for the waiters to leave before the renderer can go.
  std::unique_lock<std::mutex> updaterLock(m_updaterLock);
  ++m_numWaitingUpdaters;
  m_updaterCondition.wait(updaterLock, [&] { return record->done || m_done; });
  if (--m_numWaitingUpdaters == 0 && m_done) m_updaterCondition.notify_all();
}

void Renderer::setRunning(bool running) {
  {
    // Lock: pause lock.
    std::lock_guard<std::mutex> pauseLock(m_pauseLock);
    m_running = running;
  }
  if (running) m_pauseCondition.notify_all();
}

int Renderer::getNumWaitingRenderUpdaters() {
  // Lock: updater lock.
  std::lock_guard<std::mutex> updaterLock(m_updaterLock);
  return m_numWaitingUpdaters;
}

bool Renderer::isCurrentThreadRenderer() const { return m_renderThreadId.load() == std::this_thread::get_id(); }

RenderTechnique* Renderer::getRenderTechnique(RenderTechnique::Type const& type) const {
  if (type < 0 || type >= RenderTechnique::NUM_TYPES) return nullptr;
  return m_renderTechniques[type];
}

void Renderer::setDesiredFrameRate(float rate) {
  m_desiredFrameRate.store(rate, std::memory_order_relaxed);
  // A rate that is not positive and finite sets no cap.
  const bool capped = rate > 0.0f && std::isfinite(rate);
  m_desiredFrameTime.store(capped ? 1.0 / rate : 0.0, std::memory_order_relaxed);
}

// Shutdown.

void Renderer::shutdown() {
  if (m_renderThread.joinable()) {
    stopRenderThread();
    return;
  }
  {
    // Lock: pause lock.
    std::lock_guard<std::mutex> pauseLock(m_pauseLock);
    m_done = true;
  }
  wakeWaitingUpdaters();
  releaseResources();
  destroyRendererImpl();
  closeDisplay();
  if (!m_explicit || !m_worldManager) return;
  // Through the world manager: in explicit mode the input manager may be gone already.
  if (InputManager* inputManager = m_worldManager->getInputManager()) inputManager->shutdown();
}

void Renderer::stopAfterFrame() {
  {
    // Lock: pause lock, which the paused loop and the frame-rate sleep test the done flag under.
    std::lock_guard<std::mutex> pauseLock(m_pauseLock);
    m_done = true;
  }
  m_pauseCondition.notify_all();
}

void Renderer::stopRenderThread() {
  stopAfterFrame();
  {
    // Lock: stop lock; the thread leaves its loop after the current frame.
    std::unique_lock<std::mutex> stopLock(m_stopLock);
    m_stopCondition.wait(stopLock, [this] { return m_threadExited; });
  }
  wakeWaitingUpdaters();
  m_renderThread.join();
}

void Renderer::wakeWaitingUpdaters() {
  // Lock: updater lock, so that a caller between its test and its wait is not missed.
  std::unique_lock<std::mutex> updaterLock(m_updaterLock);
  m_updaterCondition.notify_all();
  m_updaterCondition.wait(updaterLock, [this] { return m_numWaitingUpdaters == 0; });
}

void Renderer::releaseResources() {
  if (m_bufferController) {
    m_bufferController->removeReference();
    m_bufferController = nullptr;
  }
  delete m_renderTechniques[RenderTechnique::TYPE_DEFAULT];
  m_renderTechniques[RenderTechnique::TYPE_DEFAULT] = nullptr;
  UpdateOp::discardAll(m_updateQueue);
  m_currentOnscreenBuffer = nullptr;
  m_cameras.clear();
  m_clipPlanes.clear();
  m_backgrounds.clear();
  m_lights.clear();
  m_renderBuffers.clear();
  m_renderCallbacks.clear();
  {
    // Lock: pending-updater lock. Jobs that never ran are dropped; their waiters are woken.
    std::lock_guard<std::mutex> pendingLock(m_pendingUpdatersLock);
    m_pendingUpdaters.clear();
  }
}

void Renderer::destroyRendererImpl() {
  if (!m_rendererImpl) return;
  m_rendererImpl->destroyRenderer();
  delete m_rendererImpl;
  m_rendererImpl = nullptr;
}

// Cross-thread component entry points.

void Renderer::addComponent(Component* component) {
  if (isCurrentThreadRenderer())
    addComponentImmediately(component);
  else
    UpdateOp::push(m_updateQueue, new AddComponentOp(this, component));
}

void Renderer::removeComponent(Component* component) {
  if (isCurrentThreadRenderer())
    removeComponentImmediately(component);
  else
    UpdateOp::push(m_updateQueue, new RemoveComponentOp(this, component));
}

void Renderer::updateComponent(Component* component) {
  if (isCurrentThreadRenderer())
    component->updateImmediately();
  else
    UpdateOp::push(m_updateQueue, &component->getUpdateOp(), true);
}

void Renderer::updateComponentElement(ComponentElement& element) {
  if (isCurrentThreadRenderer())
    element.updateImmediately();
  else
    UpdateOp::push(m_updateQueue, &element.getUpdateOp(), true);
}

void Renderer::addRenderCallbacks(RenderCallbacks* callbacks) {
  UpdateOp::push(m_updateQueue, new AddRenderCallbacksOp(this, callbacks));
}

void Renderer::removeRenderCallbacks(RenderCallbacks* callbacks) {
  UpdateOp::push(m_updateQueue, new RemoveRenderCallbacksOp(this, callbacks));
}

// Registration on the render thread.

void Renderer::addComponentImmediately(Component* component) {
  switch (component->getType()) {
    case Component::TYPE_BACKGROUND:
      if (auto* background = dynamic_cast<BackgroundComponent*>(component)) addBackgroundComponent(background);
      break;
    case Component::TYPE_CAMERA:
      if (auto* camera = dynamic_cast<CameraComponent*>(component)) addCameraComponent(camera);
      break;
    case Component::TYPE_CLIP_PLANES:
      if (auto* planes = dynamic_cast<ClipPlanesComponent*>(component)) addClipPlanesComponent(planes);
      break;
    case Component::TYPE_LIGHT:
      if (auto* light = dynamic_cast<LightComponent*>(component)) addLightComponent(light);
      break;
    case Component::TYPE_RENDER:
      if (auto* renderComponent = dynamic_cast<RenderComponent*>(component)) addRenderComponent(renderComponent);
      break;
    default:
      break;
  }
}

void Renderer::removeComponentImmediately(Component* component) {
  switch (component->getType()) {
    case Component::TYPE_BACKGROUND:
      if (auto* background = dynamic_cast<BackgroundComponent*>(component)) removeBackgroundComponent(background);
      break;
    case Component::TYPE_CAMERA:
      if (auto* camera = dynamic_cast<CameraComponent*>(component)) removeCameraComponent(camera);
      break;
    case Component::TYPE_CLIP_PLANES:
      if (auto* planes = dynamic_cast<ClipPlanesComponent*>(component)) removeClipPlanesComponent(planes);
      break;
    case Component::TYPE_LIGHT:
      if (auto* light = dynamic_cast<LightComponent*>(component)) removeLightComponent(light);
      break;
    case Component::TYPE_RENDER:
      if (auto* renderComponent = dynamic_cast<RenderComponent*>(component)) removeRenderComponent(renderComponent);
      break;
    default:
      break;
  }
}

void Renderer::addCameraComponent(CameraComponent* camera) {
  m_cameras.insert(camera);
  if (RenderBuffer* buffer = camera->getRenderBuffer()) {
    addRenderBuffer(buffer);
    if (buffer->getType() == RenderBuffer::BUFFER_TYPE_WINDOW) m_currentOnscreenBuffer = buffer;
  }
  if (m_rendererImpl) m_rendererImpl->addCameraComponent(camera);
}

void Renderer::removeCameraComponent(CameraComponent* camera) {
  // Only a registered camera: its buffer's registration is the one to undo.
  if (!m_cameras.contains(camera)) return;
  if (m_rendererImpl) m_rendererImpl->removeCameraComponent(camera);
  if (RenderBuffer* buffer = camera->getRenderBuffer()) {
    if (buffer->getType() == RenderBuffer::BUFFER_TYPE_WINDOW && buffer == m_currentOnscreenBuffer)
      m_currentOnscreenBuffer = nullptr;
    removeRenderBuffer(buffer);
  }
  m_cameras.remove(camera);
}

void Renderer::addClipPlanesComponent(ClipPlanesComponent* component) {
  m_clipPlanes.insert(component);
  if (m_rendererImpl) m_rendererImpl->addClipPlanesComponent(component);
}

void Renderer::removeClipPlanesComponent(ClipPlanesComponent* component) {
  if (!m_clipPlanes.contains(component)) return;
  if (m_rendererImpl) m_rendererImpl->removeClipPlanesComponent(component);
  m_clipPlanes.remove(component);
}

void Renderer::addBackgroundComponent(BackgroundComponent* component) {
  m_backgrounds.insert(component);
  if (m_rendererImpl) m_rendererImpl->addBackgroundComponent(component);
}

void Renderer::removeBackgroundComponent(BackgroundComponent* component) {
  if (!m_backgrounds.contains(component)) return;
  if (m_rendererImpl) m_rendererImpl->removeBackgroundComponent(component);
  m_backgrounds.remove(component);
}

void Renderer::addLightComponent(LightComponent* light) {
  m_lights.insert(light);
  if (m_rendererImpl) m_rendererImpl->addLightComponent(light);
}

void Renderer::removeLightComponent(LightComponent* light) {
  // Only a registered light: the back end's link is the one to undo.
  if (!m_lights.contains(light)) return;
  if (m_rendererImpl) m_rendererImpl->removeLightComponent(light);
  m_lights.remove(light);
}

void Renderer::addRenderComponent(RenderComponent* component) {
  addToRenderTechnique(component);
  if (m_rendererImpl) m_rendererImpl->addRenderComponent(component);
}

void Renderer::removeRenderComponent(RenderComponent* component) {
  if (m_rendererImpl) m_rendererImpl->removeRenderComponent(component);
  removeFromRenderTechnique(component);
}

void Renderer::addToRenderTechnique(RenderComponent* component) {
  if (RenderTechnique* technique = getRenderTechnique(component->getRenderTechniqueType()))
    technique->addRenderComponent(this, component);
}

void Renderer::removeFromRenderTechnique(RenderComponent* component) {
  if (RenderTechnique* technique = getRenderTechnique(component->getRenderTechniqueType()))
    technique->removeRenderComponent(this, component);
}

void Renderer::addRenderBuffer(RenderBuffer* buffer) {
  m_renderBuffers.insert(buffer);
  if (m_bufferController) m_bufferController->addBuffer(buffer);
}

void Renderer::removeRenderBuffer(RenderBuffer* buffer) {
  if (m_bufferController) m_bufferController->removeBuffer(buffer);
  m_renderBuffers.remove(buffer);
}

// Frame-rate listeners.

void Renderer::addFrameRateListener(FrameRateListener* listener) {
  // Lock: frame-rate listener list.
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  m_frameRateListeners.insert(listener);
  listener->resetCountdown();
  listener->setStartTime(m_timer.getElapsedSeconds());
}

void Renderer::removeFrameRateListener(FrameRateListener* listener) {
  // Lock: frame-rate listener list.
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  m_frameRateListeners.remove(listener);
}

void Renderer::removeAllFrameRateListeners() {
  // Lock: frame-rate listener list.
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  m_frameRateListeners.clear();
}

int Renderer::getNumFrameRateListeners() {
  // Lock: frame-rate listener list.
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  return static_cast<int>(m_frameRateListeners.getSize());
}

FrameRateListener* Renderer::getFrameRateListener(int index) {
  // Lock: frame-rate listener list.
  auto listeners = List<FrameRateListener*>::getLockedPtr(&m_frameRateListeners);
  return m_frameRateListeners.get(static_cast<unsigned>(index));
}

// The window-message pump. The render thread reads the X events of its window buffers on a
// connection of its own, which selects the pointer, button and key events of each window.

void Renderer::forwardWindowMessages() {
  if (m_explicit) return;
  InputManager* inputManager = m_worldManager ? m_worldManager->getInputManager() : nullptr;
  if (!selectWindowEvents()) return;
  win32::translateXEvents([this](XEvent& event) { return nextWindowEvent(m_display, m_windowHandle, event); },
                          m_detectableAutoRepeat,
                          [inputManager](const win32::MSG& message) {
                            if (inputManager) inputManager->processWindowMessage(message);
                          });
}

bool Renderer::isPumpedWindow(const RenderBuffer* buffer) const {
  const unsigned long window = buffer->getWindowHandle();
  return buffer->getType() == RenderBuffer::BUFFER_TYPE_WINDOW && window != 0 &&
         (m_windowHandle == 0 || window == m_windowHandle);
}

bool Renderer::selectWindowEvents() {
  bool anyWindow = false;
  for (RenderBuffer* buffer : m_renderBuffers) {
    if (!isPumpedWindow(buffer)) continue;
    anyWindow = true;
    const unsigned long window = buffer->getWindowHandle();
    if (std::find(m_selectedWindows.begin(), m_selectedWindows.end(), window) != m_selectedWindows.end()) continue;
    if (!m_display && !m_displayUnavailable) {
      m_display = XOpenDisplay(nullptr);
      m_displayUnavailable = m_display == nullptr;
      m_detectableAutoRepeat = win32::setDetectableAutoRepeat(m_display);
    }
    if (!m_display) return false;
    XSelectInput(m_display, window, win32::getMessageEventMask());
    // The server must know the selection before anyone sends the window an event.
    XSync(m_display, False);
    m_selectedWindows.push_back(window);
  }
  return anyWindow && m_display;
}

void Renderer::closeDisplay() {
  m_selectedWindows.clear();
  if (!m_display) return;
  XCloseDisplay(m_display);
  m_display = nullptr;
}

}  // namespace engine
}  // namespace orvane
