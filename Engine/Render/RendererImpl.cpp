// RendererImpl - the base back end: generic objects from the factories, nothing drawn.
#include "Engine/Render/RendererImpl.h"

#include "Engine/Render/Appearance.h"
#include "Engine/Render/BackgroundComponent.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/ClipPlanesComponent.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/TexturedRectangle.h"

namespace orvane {
namespace engine {

// The factories below hand out raw pointers and store none of them, so destroying the back end
// frees none of the objects they created.
RendererImpl::~RendererImpl() = default;

CameraComponent* RendererImpl::createCameraComponent(const char* name, float aspectRatio, float nearClip,
                                                     float farClip) {
  return new CameraComponent(name, aspectRatio, nearClip, farClip);
}

// The sizes arrive signed but the buffer is constructed with unsigned ones, and nothing checks
// them before the cast. A width of 640 stays 640, while -1 wraps to 4294967295 where unsigned has
// 32 bits, so callers must pass sizes of zero or more.
RenderBuffer* RendererImpl::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                               int order) {
  return new RenderBuffer(name, type, static_cast<unsigned>(width), static_cast<unsigned>(height), order);
}

// Delegates with order 0 instead of constructing a buffer itself, which keeps the size casts in
// one place: a 640 by 480 request becomes (640, 480, 0).
RenderBuffer* RendererImpl::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height) {
  return createRenderBuffer(name, type, width, height, 0);
}

RenderComponent* RendererImpl::createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                                     bool flag) {
  return new RenderComponent(name, techniqueType, flag);
}

Appearance* RendererImpl::createAppearance(const char* name) { return new Appearance(name); }
RenderPass* RendererImpl::createRenderPass(const char* name) { return new RenderPass(name); }
Program* RendererImpl::createProgram(const char* name, Program::ShadingLanguage language) {
  return new Program(name, language);
}
Shader* RendererImpl::createShader(const char* name, Shader::ShaderType type) { return new Shader(name, type); }
TextureState* RendererImpl::createTextureState(const char* name, TextureState::TextureType type) {
  return new TextureState(name, type);
}
TextureData* RendererImpl::createTextureData(const char* name, TextureData::TextureUsage usage) {
  return new TextureData(name, usage);
}
// Built in two steps, because the constructor takes only the name and primitive type. The vertex
// buffer is attached before the pointer is returned, and it is passed on without a null check.
Geometry* RendererImpl::createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer) {
  Geometry* geometry = new Geometry(name, type);
  geometry->setVertexBuffer(buffer);
  return geometry;
}
VertexBuffer* RendererImpl::createVertexBuffer() { return new VertexBuffer; }
GeometrySet* RendererImpl::createGeometrySet(const char* name) { return new GeometrySet(name); }
LightComponent* RendererImpl::createLightComponent(const char* name, LightComponent::LightType type) {
  return new LightComponent(name, type);
}
ClipPlanesComponent* RendererImpl::createClipPlanesComponent(const char* name) { return new ClipPlanesComponent(name); }
BackgroundComponent* RendererImpl::createBackgroundComponent(const char* name) { return new BackgroundComponent(name); }
// The texture sizes are unsigned already, so unlike in createRenderBuffer no cast is needed. The
// render buffer is handed to the constructor unchecked.
TexturedRectangle* RendererImpl::createTexturedRectangle(const char* name, float width, float height,
                                                         unsigned int textureWidth, unsigned int textureHeight,
                                                         RenderBuffer* renderBuffer) {
  return new TexturedRectangle(name, width, height, textureWidth, textureHeight, renderBuffer);
}

// Ignores the flags and the window handle and acquires nothing, so this step cannot throw and
// destroyRenderer has nothing to undo.
void RendererImpl::initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode,
                                      unsigned long windowHandle, long windowParameter) {}

void RendererImpl::destroyRenderer() {}

// Saving records no state, which is why restoreContext can be empty too and the pair needs no
// matching order here.
void RendererImpl::saveContext() {}

void RendererImpl::restoreContext() {}

// The add and remove hooks from here on keep no list, so adding twice or removing something never
// added changes nothing in this back end.
void RendererImpl::addRenderComponent(RenderComponent* component) {}

void RendererImpl::removeRenderComponent(RenderComponent* component) {}

void RendererImpl::addCameraComponent(CameraComponent* component) {}

void RendererImpl::removeCameraComponent(CameraComponent* component) {}

void RendererImpl::addLightComponent(LightComponent* component) {}

void RendererImpl::removeLightComponent(LightComponent* component) {}

void RendererImpl::addClipPlanesComponent(ClipPlanesComponent* component) {}

void RendererImpl::removeClipPlanesComponent(ClipPlanesComponent* component) {}

void RendererImpl::addBackgroundComponent(BackgroundComponent* component) {}

void RendererImpl::removeBackgroundComponent(BackgroundComponent* component) {}

void RendererImpl::startFrame(Renderer* renderer) {}

void RendererImpl::endFrame(Renderer* renderer) {}

// Reports success for every buffer, null included, because the pointer is never read. Returning
// false would look to the caller like the failure Renderer::makeCurrent gives when it has no back
// end.
bool RendererImpl::makeCurrent(Renderer* renderer, RenderBuffer* buffer) { return true; }

void RendererImpl::clear(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::preRender(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::renderScene(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::postRender(Renderer* renderer, RenderBuffer* buffer) {}

// Returns at once without waiting for a display, so this call does nothing to pace the frames.
void RendererImpl::swap(Renderer* renderer, RenderBuffer* buffer) {}

// The pose is dropped: no reference or copy outlives the call.
void RendererImpl::setHeadPose(common::Matrix4 const& headPose) {}

}  // namespace engine
}  // namespace orvane
