// RendererImpl - the interface between the renderer and a drawing library; also the back end that draws nothing;
// factories on any thread, everything else on the render thread.
#pragma once

#include "Engine/Render/Geometry.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderTechnique.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "OVCommon/Matrix4.h"

namespace orvane {
namespace engine {

class Appearance;
class BackgroundComponent;
class CameraComponent;
class ClipPlanesComponent;
class LightComponent;
class RenderComponent;
class RenderPass;
class Renderer;
class TexturedRectangle;

/// Owned and deleted by the renderer. The factories make the generic objects and every other
/// operation does nothing in the base (makeCurrent succeeds), so a world built on it keeps its
/// whole object model but draws nothing: explicit mode. The factories of the element kinds come
/// with those kinds.
class RendererImpl {
 public:
  RendererImpl() = default;
  virtual ~RendererImpl();

  // Factories: each returns a new object, not live, holding one reference for the caller.
  /// A camera; the base ignores the projection values.
  virtual CameraComponent* createCameraComponent(const char* name, float aspectRatio, float nearClip, float farClip);
  virtual RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                           int order);
  /// Order 0.
  virtual RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height);
  virtual RenderComponent* createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                                 bool flag);
  virtual Appearance* createAppearance(const char* name);
  virtual RenderPass* createRenderPass(const char* name);
  virtual Program* createProgram(const char* name, Program::ShadingLanguage language);
  virtual Shader* createShader(const char* name, Shader::ShaderType type);
  virtual TextureState* createTextureState(const char* name, TextureState::TextureType type);
  virtual TextureData* createTextureData(const char* name, TextureData::TextureUsage usage);
  /// The geometry holds buffer (which may be null).
  virtual Geometry* createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer);
  virtual VertexBuffer* createVertexBuffer();
  virtual GeometrySet* createGeometrySet(const char* name);
  virtual LightComponent* createLightComponent(const char* name, LightComponent::LightType type);
  virtual ClipPlanesComponent* createClipPlanesComponent(const char* name);
  virtual BackgroundComponent* createBackgroundComponent(const char* name);
  /// A plain rectangle, which draws nothing.
  virtual TexturedRectangle* createTexturedRectangle(const char* name, float width, float height,
                                                     unsigned int textureWidth, unsigned int textureHeight,
                                                     RenderBuffer* renderBuffer);

  virtual void initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode, unsigned long windowHandle,
                                  long windowParameter);
  virtual void destroyRenderer();
  virtual void saveContext();
  virtual void restoreContext();

  virtual void addRenderComponent(RenderComponent* component);
  virtual void removeRenderComponent(RenderComponent* component);
  virtual void addCameraComponent(CameraComponent* component);
  virtual void removeCameraComponent(CameraComponent* component);
  virtual void addLightComponent(LightComponent* component);
  virtual void removeLightComponent(LightComponent* component);
  virtual void addClipPlanesComponent(ClipPlanesComponent* component);
  virtual void removeClipPlanesComponent(ClipPlanesComponent* component);
  virtual void addBackgroundComponent(BackgroundComponent* component);
  virtual void removeBackgroundComponent(BackgroundComponent* component);

  virtual void startFrame(Renderer* renderer);
  virtual void endFrame(Renderer* renderer);
  /// True when the buffer's target could be made current.
  virtual bool makeCurrent(Renderer* renderer, RenderBuffer* buffer);
  virtual void clear(Renderer* renderer, RenderBuffer* buffer);
  virtual void preRender(Renderer* renderer, RenderBuffer* buffer);
  virtual void renderScene(Renderer* renderer, RenderBuffer* buffer);
  virtual void postRender(Renderer* renderer, RenderBuffer* buffer);
  virtual void swap(Renderer* renderer, RenderBuffer* buffer);
  /// The viewer's head pose of the on-screen camera, once per frame.
  virtual void setHeadPose(common::Matrix4 const& headPose);
};

}  // namespace engine
}  // namespace orvane
