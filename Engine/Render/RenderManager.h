// RenderManager - manager of the render components and owner of the renderer; lifecycle on the world manager's thread,
// factories and hooks from any thread.
#pragma once

#include "Engine/Render/Geometry.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderTechnique.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace engine {

class AnimationManager;
class Appearance;
class AudioManager;
class BackgroundComponent;
class ClipPlanesComponent;
class CameraComponent;
class CollisionManager;
class EventDispatcher;
class FrameRateListener;
class Image;
class InputManager;
class PhysicsManager;
class ProcessorManager;
class RenderCallbacks;
class RenderComponent;
class RenderPass;
class RenderUpdater;
class TexturedRectangle;
class Video;

/// The facade through which the rest of the system creates rendering objects and reaches the
/// render thread. Everything forwards to the renderer and does nothing once it is gone (before
/// initialisation, after shutdown); factories then return null.
class RenderManager : public ComponentManager {
 public:
  RenderManager() = default;
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;
  /// Deletes a renderer that shutdown has not.
  ~RenderManager() override;

  // Factories of components: the back end's object, managed by this manager, with one reference
  // for the caller.
  CameraComponent* createCameraComponent(const char* name, float aspectRatio, float nearClip, float farClip);
  RenderComponent* createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType, bool flag);
  ClipPlanesComponent* createClipPlanesComponent(const char* name);
  BackgroundComponent* createBackgroundComponent(const char* name);
  /// Sizes in metres and pixels; the buffer (which may be null) is stored without a reference. With
  /// the OGRE back end, a call off the render thread waits while the render thread builds it.
  TexturedRectangle* createTexturedRectangle(const char* name, float width, float height, unsigned int textureWidth,
                                             unsigned int textureHeight, RenderBuffer* renderBuffer);
  // Factories of render elements: the back end's object with one reference for the caller.
  Appearance* createAppearance(const char* name);
  RenderPass* createRenderPass(const char* name);
  Program* createProgram(const char* name, Program::ShadingLanguage language);
  Shader* createShader(const char* name, Shader::ShaderType type);
  TextureState* createTextureState(const char* name, TextureState::TextureType type);
  TextureData* createTextureData(const char* name, TextureData::TextureUsage usage);
  Geometry* createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer);
  VertexBuffer* createVertexBuffer();
  GeometrySet* createGeometrySet(const char* name);
  /// Managed by this manager, like the other components.
  LightComponent* createLightComponent(const char* name, LightComponent::LightType type);
  /// An image read and written through OGRE's codecs, with one reference for the caller; any thread.
  Image* createImage(const char* name);
  /// A video decoded with FFmpeg, with one reference for the caller; any thread.
  Video* createVideo(const char* name);

  /// A buffer that already has a listener gets the listener's initialize(buffer).
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height);
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height, int order);

  /// Queued: initialize and then preRender/postSwap from the next frame on, while the world runs.
  void addRenderCallbacks(RenderCallbacks* callbacks);
  /// Queued: the calls stop from the next frame on.
  void removeRenderCallbacks(RenderCallbacks* callbacks);
  /// Runs the job once on the render thread; with wait the caller blocks until it has run.
  void addRenderUpdater(RenderUpdater* updater, bool wait);
  /// The frame-rate cap of the render loop.
  void setDesiredFrameRate(float rate);
  void addFrameRateListener(FrameRateListener* listener);
  void removeFrameRateListener(FrameRateListener* listener);
  void removeAllFrameRateListeners();
  /// 0 without a renderer.
  int getNumFrameRateListeners();
  /// index must be below the count.
  FrameRateListener* getFrameRateListener(int index);

  /// Null before initialisation and after shutdown.
  Renderer* getRenderer() const { return m_renderer; }
  /// The buffer controller's on-screen buffer, or null.
  RenderBuffer* getCurrentOnscreenRenderBuffer() const;

  using ComponentManager::initialize;

  // ComponentManager
  /// Shuts the renderer down (stopping the render thread) and deletes it.
  void shutdown() override;
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;
  void updateComponent(Component* component) override;
  void updateComponentElement(ComponentElement& element) override;

 private:
  friend class WorldManager;

  /// Marks the manager running and creates the renderer with the back end of kind, then
  /// initialises it (threaded mode: the render thread runs when this returns). An unknown kind logs
  /// the warning "Unknown Renderer: %u\n" and leaves the renderer without back end, uninitialised.
  void initialize(Renderer::RenderImpl kind, WorldManager* worldManager, AnimationManager* animationManager,
                  AudioManager* audioManager, CollisionManager* collisionManager, InputManager* inputManager,
                  PhysicsManager* physicsManager, ProcessorManager* processorManager, EventDispatcher* eventDispatcher,
                  bool backEndFlag, bool explicitMode);
  /// Makes this the manager of component; null stays null.
  template <class T>
  T* managed(T* component);
  static void initializeListener(RenderBuffer* buffer);
  /// The back end that makes render elements, or null without a renderer.
  RendererImpl* getRendererImplForElements() const;

  Renderer* m_renderer = nullptr;
};

}  // namespace engine
}  // namespace orvane
