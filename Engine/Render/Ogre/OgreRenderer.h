// OgreRenderer - the back end that draws through OGRE; OGRE on the render thread only, give-ups from any thread.
#pragma once

#include <OgrePrerequisites.h>

#include <vector>

#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/RendererImpl.h"
#include "OVCommon/Mutex.h"

namespace Ogre {
class OverlaySystem;
class Overlay;
}  // namespace Ogre

namespace orvane {
namespace engine {

/// Starts OGRE with the stereo render system on the render thread, renders once per on-screen
/// buffer and frame, and hands the head pose to the stereo render system. OGRE objects given up
/// on other threads wait in the zombie lists, behind the zombie lock, until the render thread
/// destroys them after its next window buffer's frame; given up on the render thread they go at
/// once.
class OgreRenderer : public RendererImpl {
 public:
  OgreRenderer();
  OgreRenderer(const OgreRenderer&) = delete;
  OgreRenderer& operator=(const OgreRenderer&) = delete;
  /// Releases the lists only: OGRE itself goes with destroyRenderer.
  ~OgreRenderer() override;

  // RendererImpl
  Appearance* createAppearance(const char* name) override;
  RenderPass* createRenderPass(const char* name) override;
  Program* createProgram(const char* name, Program::ShadingLanguage language) override;
  Shader* createShader(const char* name, Shader::ShaderType type) override;
  TextureState* createTextureState(const char* name, TextureState::TextureType type) override;
  TextureData* createTextureData(const char* name, TextureData::TextureUsage usage) override;
  RenderComponent* createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                         bool flag) override;
  Geometry* createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer) override;
  GeometrySet* createGeometrySet(const char* name) override;
  LightComponent* createLightComponent(const char* name, LightComponent::LightType type) override;
  /// An OgreTexturedRectangle, built on the render thread: a caller on another thread waits for it.
  /// Objects given up before are destroyed first, so that a rectangle's names can be used again.
  /// Null once OGRE is gone.
  TexturedRectangle* createTexturedRectangle(const char* name, float width, float height, unsigned int textureWidth,
                                             unsigned int textureHeight, RenderBuffer* renderBuffer) override;
  /// Links the node of an OgreRenderComponent or OgreTexturedRectangle under the scene's root node,
  /// or into the HUD overlay.
  void addRenderComponent(RenderComponent* component) override;
  void removeRenderComponent(RenderComponent* component) override;
  /// Shows a non-ambient light as its component says and links its node under the root node.
  void addLightComponent(LightComponent* component) override;
  void removeLightComponent(LightComponent* component) override;
  /// An OgreCameraComponent on the scene manager; set up before it returns.
  CameraComponent* createCameraComponent(const char* name, float aspectRatio, float nearClip, float farClip) override;
  /// An OgreRenderBuffer on the back end's window handle; a window buffer's handle becomes the back end's.
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                   int order) override;
  /// Order 4.
  RenderBuffer* createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height) override;
  /// Makes the buffer's viewport for a new camera; true.
  bool makeCurrent(Renderer* renderer, RenderBuffer* buffer) override;
  /// Starts OGRE: its log "ogre.log" in the log directory, the Cg, stereo render-system and image
  /// codec plug-ins, the first render system, no automatic window, the scene manager "Default"
  /// and the shown overlay "DefaultHud".
  void initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode, unsigned long windowHandle,
                          long windowParameter) override;
  /// Tells the linked elements to forget their OGRE objects, clears the zombies and shuts OGRE
  /// down; end of the render thread.
  void destroyRenderer() override;
  /// Once the render system has its first window (and with it the GL context and the buffer
  /// managers), the linked elements make what they had to leave.
  void startFrame(Renderer* renderer) override;
  void saveContext() override;
  void restoreContext() override;
  /// For a window buffer: renders every auto-updated OGRE target once, then clears the zombies.
  void renderScene(Renderer* renderer, RenderBuffer* buffer) override;
  /// A pose with a value that is not finite is refused (the frustum keeps the last good one).
  void setHeadPose(common::Matrix4 const& headPose) override;
  /// Render thread: false for a pose with a value that is not finite, logged once until a good pose
  /// comes again. The camera's own path to the frustum asks the same.
  bool acceptHeadPose(common::Matrix4 const& headPose);

  /// Null before initializeRenderer and after destroyRenderer.
  Ogre::Root* getRoot() const { return m_root; }
  Ogre::SceneManager* getSceneManager() const { return m_sceneManager; }

  // Deferred destruction, any thread: at once on the render thread, else at the next clearing.
  void addZombieMaterial(Ogre::MaterialPtr material);
  void addZombieCamera(Ogre::Camera* camera);
  void addZombieMesh(Ogre::Mesh* mesh);
  void addZombieLight(Ogre::Light* light);
  void addZombieRenderWindow(Ogre::RenderWindow* window);
  void addZombieRenderTexture(Ogre::TexturePtr texture);
  void addZombieSceneNode(Ogre::SceneNode* node);
  void addZombieEntity(Ogre::Entity* entity);
  /// A texture that is no render target.
  void addZombieTexture(Ogre::TexturePtr texture);
  void addZombiePlane(Ogre::MovablePlane* plane);

  // Destroyers, render thread only.
  /// Removes the techniques, then the material from the material manager.
  void destroyMaterial(const Ogre::MaterialPtr& material);
  void destroyCamera(Ogre::Camera* camera);
  void destroyMesh(Ogre::Mesh* mesh);
  /// Destroys the light's parent scene node as well.
  void destroyLight(Ogre::Light* light);
  void destroyRenderWindow(Ogre::RenderWindow* window);
  /// Stops the root drawing the texture's render target, then removes the texture, which takes the
  /// target with it.
  void destroyRenderTexture(const Ogre::TexturePtr& texture);
  /// Destroys the entities attached to node and, recursively, to its child scene nodes; other
  /// attached objects stay.
  void destroySceneNodeEntities(Ogre::SceneNode* node);
  /// The node's entities, its child nodes and the node.
  void destroySceneNode(Ogre::SceneNode* node);
  void destroyEntity(Ogre::Entity* entity);
  void destroyTexture(const Ogre::TexturePtr& texture);
  /// Detaches and deletes a plane, which no scene manager owns.
  void destroyPlane(Ogre::MovablePlane* plane);
  /// Destroys every zombie, list by list: materials, cameras, meshes, lights, render windows,
  /// render textures, scene nodes, entities, textures, planes.
  void clearAllZombies();
  /// Render thread: whether the render system can make GL objects (it has had a window).
  static bool isRenderSystemReady();
  /// Render thread: replays the linked elements' deferred set-up once the render system is ready.
  void notifyRenderSystemReady();

 private:
  friend class OgreBackEndLink;
  /// Under the link lock.
  void addLink(OgreBackEndLink* link);
  void removeLink(OgreBackEndLink* link);
  void releaseLinks();
  /// Render thread: link's ready call when it belongs to stage.
  void callReady(OgreBackEndLink* link, OgreBackEndLink::ReadyStage stage);
  /// Destroys object at once on the render thread (while OGRE runs), else appends it to zombies
  /// under the zombie lock.
  template <class T, class Destroy>
  void addZombie(const T& object, std::vector<T>& zombies, Destroy destroy);
  bool isRenderThread() const;
  /// After a window buffer is made: later buffers are created on its window.
  void ensureWindowHandle(RenderBuffer::BufferType type, RenderBuffer* buffer);
  void checkRenderThread() const;
  /// The node that shows component, chosen by its class; null for others.
  static Ogre::SceneNode* getComponentNode(RenderComponent* component);

  void createLog();
  void loadPlugins();
  void loadCgPlugin();
  void createSceneManagerAndOverlay();
  void destroyOverlay();
  void destroyRoot();

  Ogre::Root* m_root = nullptr;
  Ogre::SceneManager* m_sceneManager = nullptr;
  /// An X Window id: 64 bits.
  unsigned long m_windowHandle = 0;
  long m_windowParameter = 0;
  bool m_explicit = false;
  Ogre::Overlay* m_overlay = nullptr;
  Renderer* m_renderer = nullptr;
  /// Guards the zombie lists, and m_root against other threads: it is written under the lock.
  common::Mutex m_zombieLock;
  std::vector<Ogre::MaterialPtr> m_zombieMaterials;
  std::vector<Ogre::Camera*> m_zombieCameras;
  std::vector<Ogre::Mesh*> m_zombieMeshes;
  std::vector<Ogre::Light*> m_zombieLights;
  std::vector<Ogre::RenderWindow*> m_zombieRenderWindows;
  std::vector<Ogre::TexturePtr> m_zombieRenderTextures;
  std::vector<Ogre::SceneNode*> m_zombieSceneNodes;
  std::vector<Ogre::Entity*> m_zombieEntities;
  std::vector<Ogre::TexturePtr> m_zombieTextures;
  std::vector<Ogre::MovablePlane*> m_zombiePlanes;
  /// Guarded by OgreBackEndLink's lock.
  std::vector<OgreBackEndLink*> m_links;
  bool m_renderSystemReady = false;
  bool m_headPoseRefused = false;
  /// OGRE's log, made before the root so that its console output stays off; outlives the root.
  Ogre::LogManager* m_logManager = nullptr;
  /// Overlays need it from OGRE 1.12 on; it goes before the root.
  Ogre::OverlaySystem* m_overlaySystem = nullptr;
};

}  // namespace engine
}  // namespace orvane
