// RenderManager - creation and release of the renderer and its back end, and the forwarding to the renderer.
#include "Engine/Render/RenderManager.h"

#include "Engine/Render/BackgroundComponent.h"
#include "Engine/Render/BufferController.h"
#include "Engine/Render/BufferListener.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/ClipPlanesComponent.h"
#include "Engine/Render/Ogre/OgreImage.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/Render/TexturedRectangle.h"
#include "Engine/Resource/Ffmpeg/FfmpegVideo.h"
#include "Engine/World/ManagerTrace.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// Owns the renderer and passes requests on to it. initialize creates the renderer, gives it a back
// end and starts it; shutdown stops and deletes it, and the null pointer left behind turns later
// forwarding calls into no-ops. Cameras, render components and render buffers are created through
// the renderer, other components and the render elements straight by its back end, while images
// and videos need neither. Components are tied to this manager before they are handed out; plain
// elements are not. The delete here covers a manager destroyed without shutdown.
RenderManager::~RenderManager() {
  ManagerTrace::record("RenderManager::~RenderManager");
  delete m_renderer;
}

// Works from the outside in: the base manager, a fresh renderer, its back end, and last the
// renderer's own initialize, which receives this manager together with the others.
void RenderManager::initialize(Renderer::RenderImpl kind, WorldManager* worldManager,
                               AnimationManager* animationManager, AudioManager* audioManager,
                               CollisionManager* collisionManager, InputManager* inputManager,
                               PhysicsManager* physicsManager, ProcessorManager* processorManager,
                               EventDispatcher* eventDispatcher, bool backEndFlag, bool explicitMode) {
  ManagerTrace::record("RenderManager::initialize");
  ComponentManager::initialize(worldManager);
  // Null on the first call, which delete accepts. On a repeated call this frees the earlier
  // renderer, which the next assignment would otherwise leak.
  delete m_renderer;
  m_renderer = new Renderer;
  switch (kind) {
    case Renderer::RENDER_IMPL_OGRE:
      m_renderer->setRendererImpl(new OgreRenderer);
      break;
    case Renderer::RENDER_IMPL_NULL:
      // The base class itself serves as the null back end, so the factories still have an object
      // to call and their results are whatever RendererImpl's own versions return.
      m_renderer->setRendererImpl(new RendererImpl);
      break;
    default:
      // The cast gives %u the unsigned argument it needs, whatever the enum's underlying type.
      Log::write(Log::ENTRY_TYPE_WARNING, "Unknown Renderer: %u\n", static_cast<unsigned>(kind));
      // Leaves with m_renderer set but not initialised, so a non-null getRenderer() does not prove
      // that this method succeeded.
      return;
  }
  m_renderer->initialize(worldManager, animationManager, audioManager, collisionManager, inputManager, physicsManager,
                         processorManager, this, eventDispatcher, backEndFlag, explicitMode);
}

void RenderManager::shutdown() {
  ManagerTrace::record("RenderManager::shutdown");
  if (m_renderer) {
    // Comes before the delete because it stops the render thread, which must not go on using a
    // destroyed renderer.
    m_renderer->shutdown();
    delete m_renderer;
    // With the pointer null, a second shutdown skips this block, the destructor deletes nothing,
    // and the forwarding methods see that there is no renderer.
    m_renderer = nullptr;
  }
  ComponentManager::shutdown();
}

// Returns its argument with the concrete type kept, so that a factory can wrap the creating call
// in one expression without a cast. The body can stay out of the header because its callers are
// all in this file.
template <class T>
T* RenderManager::managed(T* component) {
  if (component) component->setManager(this);
  return component;
}

// Goes through the renderer, not directly to the back end as most factories below do; the same
// holds for createRenderComponent.
CameraComponent* RenderManager::createCameraComponent(const char* name, float aspectRatio, float nearClip,
                                                      float farClip) {
  return m_renderer ? managed(m_renderer->createCameraComponent(name, aspectRatio, nearClip, farClip)) : nullptr;
}

RenderComponent* RenderManager::createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                                      bool flag) {
  return m_renderer ? managed(m_renderer->createRenderComponent(name, techniqueType, flag)) : nullptr;
}

ClipPlanesComponent* RenderManager::createClipPlanesComponent(const char* name) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? managed(impl->createClipPlanesComponent(name)) : nullptr;
}

BackgroundComponent* RenderManager::createBackgroundComponent(const char* name) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? managed(impl->createBackgroundComponent(name)) : nullptr;
}

TexturedRectangle* RenderManager::createTexturedRectangle(const char* name, float width, float height,
                                                          unsigned int textureWidth, unsigned int textureHeight,
                                                          RenderBuffer* renderBuffer) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? managed(impl->createTexturedRectangle(name, width, height, textureWidth, textureHeight, renderBuffer))
              : nullptr;
}

// Shared first step of the factories that use the back end directly. The result can be null, so
// each caller tests it before creating anything.
RendererImpl* RenderManager::getRendererImplForElements() const {
  return m_renderer ? m_renderer->getRendererImpl() : nullptr;
}

// Elements do not pass through managed(). RenderPass, for one, hands its manager to
// ComponentElement in its own constructor.
Appearance* RenderManager::createAppearance(const char* name) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createAppearance(name) : nullptr;
}

RenderPass* RenderManager::createRenderPass(const char* name) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createRenderPass(name) : nullptr;
}

Program* RenderManager::createProgram(const char* name, Program::ShadingLanguage language) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createProgram(name, language) : nullptr;
}

Shader* RenderManager::createShader(const char* name, Shader::ShaderType type) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createShader(name, type) : nullptr;
}

TextureState* RenderManager::createTextureState(const char* name, TextureState::TextureType type) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createTextureState(name, type) : nullptr;
}

TextureData* RenderManager::createTextureData(const char* name, TextureData::TextureUsage usage) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createTextureData(name, usage) : nullptr;
}

Geometry* RenderManager::createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createGeometry(name, type, buffer) : nullptr;
}

VertexBuffer* RenderManager::createVertexBuffer() {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createVertexBuffer() : nullptr;
}

GeometrySet* RenderManager::createGeometrySet(const char* name) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? impl->createGeometrySet(name) : nullptr;
}

// A light is a component, not a plain element, hence managed() here in the middle of the element
// factories.
LightComponent* RenderManager::createLightComponent(const char* name, LightComponent::LightType type) {
  RendererImpl* impl = getRendererImplForElements();
  return impl ? managed(impl->createLightComponent(name, type)) : nullptr;
}

// Touches no renderer, so it also works before initialize and after shutdown; the same goes for
// createVideo.
Image* RenderManager::createImage(const char* name) { return new OgreImage(name); }

Video* RenderManager::createVideo(const char* name) { return new FfmpegVideo(name); }

// The listener is initialised before the buffer is returned, so the caller receives a buffer whose
// existing listener already knows it.
RenderBuffer* RenderManager::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width,
                                                int height) {
  RenderBuffer* buffer = m_renderer ? m_renderer->createRenderBuffer(name, type, width, height) : nullptr;
  initializeListener(buffer);
  return buffer;
}

// Differs from the overload above only in passing order on to the renderer.
RenderBuffer* RenderManager::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                                int order) {
  RenderBuffer* buffer = m_renderer ? m_renderer->createRenderBuffer(name, type, width, height, order) : nullptr;
  initializeListener(buffer);
  return buffer;
}

// Accepts null, so both createRenderBuffer overloads can call it without checking their result. A
// listener attached to the buffer later is not initialised from here.
void RenderManager::initializeListener(RenderBuffer* buffer) {
  if (buffer && buffer->getBufferListener()) buffer->getBufferListener()->initialize(buffer);
}

// Without a renderer the component is dropped, not remembered for a later initialize; removal and
// update are skipped in the same way.
void RenderManager::addComponent(Component* component) {
  if (m_renderer) m_renderer->addComponent(component);
}

void RenderManager::removeComponent(Component* component) {
  if (m_renderer) m_renderer->removeComponent(component);
}

void RenderManager::updateComponent(Component* component) {
  if (m_renderer) m_renderer->updateComponent(component);
}

void RenderManager::updateComponentElement(ComponentElement& element) {
  if (m_renderer) m_renderer->updateComponentElement(element);
}

void RenderManager::addRenderCallbacks(RenderCallbacks* callbacks) {
  if (m_renderer) m_renderer->addRenderCallbacks(callbacks);
}

void RenderManager::removeRenderCallbacks(RenderCallbacks* callbacks) {
  if (m_renderer) m_renderer->removeRenderCallbacks(callbacks);
}

// Without a renderer the updater is neither run nor queued, and even a call with wait returns at
// once. A return from a waiting call therefore proves that the job ran only while a renderer
// exists.
void RenderManager::addRenderUpdater(RenderUpdater* updater, bool wait) {
  if (m_renderer) m_renderer->addRenderUpdater(updater, wait);
}

void RenderManager::setDesiredFrameRate(float rate) {
  if (m_renderer) m_renderer->setDesiredFrameRate(rate);
}

void RenderManager::addFrameRateListener(FrameRateListener* listener) {
  if (m_renderer) m_renderer->addFrameRateListener(listener);
}

void RenderManager::removeFrameRateListener(FrameRateListener* listener) {
  if (m_renderer) m_renderer->removeFrameRateListener(listener);
}

void RenderManager::removeAllFrameRateListeners() {
  if (m_renderer) m_renderer->removeAllFrameRateListeners();
}

int RenderManager::getNumFrameRateListeners() { return m_renderer ? m_renderer->getNumFrameRateListeners() : 0; }

// Null for any index without a renderer. This agrees with the count of 0 above: a loop from 0 up
// to the count then makes no call.
FrameRateListener* RenderManager::getFrameRateListener(int index) {
  return m_renderer ? m_renderer->getFrameRateListener(index) : nullptr;
}

// Either step can yield null, the renderer or its buffer controller, so each is tested before it
// is used.
RenderBuffer* RenderManager::getCurrentOnscreenRenderBuffer() const {
  BufferController* controller = m_renderer ? m_renderer->getBufferController() : nullptr;
  return controller ? controller->getCurrentOnscreenBuffer() : nullptr;
}

}  // namespace engine
}  // namespace orvane
