// OgreRenderer - OGRE's start and shutdown, the frame's rendering and the zombie lists; render thread, give-ups from
// any thread.
#include "Engine/Render/Ogre/OgreRenderer.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "Engine/Render/Ogre/OgreAppearance.h"
#include "Engine/Render/Ogre/OgreCameraComponent.h"
#include "Engine/Render/Ogre/OgreGeometry.h"
#include "Engine/Render/Ogre/OgreGeometrySet.h"
#include "Engine/Render/Ogre/OgreLightComponent.h"
#include "Engine/Render/Ogre/OgreProgram.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderPass.h"
#include "Engine/Render/Ogre/OgreShader.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/OgreTextureState.h"
#include "Engine/Render/Ogre/OgreTexturedRectangle.h"
#include "Engine/Render/Ogre/OgreWorkQueue.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/Ogre/OgreWindowEventListener.h"
#include "Engine/Render/Renderer.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"
#include "OVCommon/Settings.h"
#include "RenderSystemGL/StereoRenderSystem.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

#ifdef ORVANE_CHECKS
// Appended to the Cg plug-in's name, so a build with checks looks for Plugin_CgProgramManager_d.
const char* const PLUGIN_SUFFIX = "_d";
#else
const char* const PLUGIN_SUFFIX = "";
#endif

/// OGRE appends its own version to a plug-in name without ".so", so plug-ins go by absolute path.
std::string getOgrePluginPath(const char* name) { return std::string(ORVANE_OGRE_PLUGIN_DIR "/") + name + ".so"; }

// Null without a root, before a render system is chosen, and when the chosen one has no stereo
// support. Callers take null as nothing to do.
Ogre::StereoRenderSystem* getStereoRenderSystem(Ogre::Root* root) {
  return root ? dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()) : nullptr;
}

/// Runs a function once on the render thread.
class BuildUpdater : public RenderUpdater {
 public:
  // The function may capture the caller's locals by reference, as createTexturedRectangle does, so
  // it must not run after that caller has returned.
  explicit BuildUpdater(std::function<void()> build) : m_build(std::move(build)) {}
  // RenderUpdater
  void update() override { m_build(); }

 private:
  std::function<void()> m_build;
};

}  // namespace

OgreRenderer::OgreRenderer() = default;

OgreRenderer::~OgreRenderer() = default;

// Factories of the render elements.

Appearance* OgreRenderer::createAppearance(const char* name) { return new OgreAppearance(name); }
// The last argument reaches the component as its useSceneGraph setting.
RenderComponent* OgreRenderer::createRenderComponent(const char* name, RenderTechnique::Type const& techniqueType,
                                                     bool flag) {
  return new OgreRenderComponent(name, techniqueType, flag);
}
// The vertex buffer is set before the caller gets the geometry, so it is not seen without the
// buffer it was asked for.
Geometry* OgreRenderer::createGeometry(const char* name, Geometry::PrimitiveType type, VertexBuffer* buffer) {
  Geometry* geometry = new OgreGeometry(name, type);
  geometry->setVertexBuffer(buffer);
  return geometry;
}
GeometrySet* OgreRenderer::createGeometrySet(const char* name) { return new OgreGeometrySet(name); }
LightComponent* OgreRenderer::createLightComponent(const char* name, LightComponent::LightType type) {
  return new OgreLightComponent(name, type);
}
RenderPass* OgreRenderer::createRenderPass(const char* name) { return new OgreRenderPass(name); }
Program* OgreRenderer::createProgram(const char* name, Program::ShadingLanguage language) {
  return new OgreProgram(name, language);
}
Shader* OgreRenderer::createShader(const char* name, Shader::ShaderType type) { return new OgreShader(name, type); }
TextureState* OgreRenderer::createTextureState(const char* name, TextureState::TextureType type) {
  return new OgreTextureState(name, type);
}
TextureData* OgreRenderer::createTextureData(const char* name, TextureData::TextureUsage usage) {
  return new OgreTextureData(name, usage);
}

// Unlike the plain factories above, this one needs a live OGRE, so the work is done on the render
// thread whichever thread asks. The result stays null when there is no root, when no renderer is
// set, or when the request is dropped.
TexturedRectangle* OgreRenderer::createTexturedRectangle(const char* name, float width, float height,
                                                         unsigned int textureWidth, unsigned int textureHeight,
                                                         RenderBuffer* renderBuffer) {
  TexturedRectangle* rectangle = nullptr;
  auto build = [&] {
    // Tested when the work runs, not when it is asked for, since OGRE may have shut down in
    // between.
    if (!m_root) return;
    // Objects given up earlier leave OGRE before the new ones are made.
    clearAllZombies();
    rectangle = new OgreTexturedRectangle(m_root, name, width, height, textureWidth, textureHeight, renderBuffer);
  };
  if (isRenderThread()) {
    // Already on the render thread: run directly, as queueing and then waiting would make the
    // thread wait for itself.
    build();
  } else if (m_renderer) {
    // Dropped unrun once the renderer is done: the caller then gets null.
    BuildUpdater updater(build);
    // updater and the variables build refers to live in this stack frame, so the call has to last
    // until the update has run or been dropped; returning earlier would leave the render thread
    // with dangling references.
    m_renderer->addRenderUpdater(&updater, true);
  }
  return rectangle;
}

// Start and shutdown.

void OgreRenderer::initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode,
                                      unsigned long windowHandle, long windowParameter) {
  // Kept for createRenderBuffer, which hands them to the buffers made later. The renderer has to
  // be set here too: without it isRenderThread answers false, and the destroyers would refuse to
  // work.
  m_windowHandle = windowHandle;
  m_windowParameter = windowParameter;
  m_explicit = explicitMode;
  m_renderer = renderer;
  // The log manager has to exist before the root, which otherwise makes its own. The root then
  // gets the default log's name.
  createLog();
  Ogre::Root* root = new Ogre::Root("", "", m_logManager->getDefaultLog()->getName());
  // Before initialise starts OGRE's own queue, whose shutdown can hang.
  root->setWorkQueue(new OgreWorkQueue);
  {
    // Lock: zombie lock; other threads read the root under it.
    std::lock_guard<common::Mutex> zombieLock(m_zombieLock);
    m_root = root;
  }
  // Loading the plug-ins registers the render systems, so the list below is filled just after this
  // step.
  loadPlugins();
  const Ogre::RenderSystemList& renderSystems = m_root->getAvailableRenderers();
  // The first registered system is taken. With none registered, none is set.
  if (!renderSystems.empty()) m_root->setRenderSystem(renderSystems.front());
  // Windows come from the render buffers.
  m_root->initialise(false, "OGRE Render Window", Ogre::BLANKSTRING);
  // Comes after initialise, since the scene manager and the overlays need a root that is up.
  createSceneManagerAndOverlay();
}

// The file name is appended as it stands, so the directory has to end in a slash: logs/ gives
// logs/ogre.log. Failing to create the directory does not throw here, because the error goes into
// a variable that is not looked at.
void OgreRenderer::createLog() {
  std::string logFile = common::Settings(false).getLogFileDirectory();
  std::error_code error;
  std::filesystem::create_directories(logFile, error);
  logFile += "ogre.log";
  m_logManager = new Ogre::LogManager;
  m_logManager->createLog(logFile, true, false, false);
}

// Cg support is optional and skipped when its file is absent. The render system and the image
// codec are loaded without such a test.
void OgreRenderer::loadPlugins() {
  loadCgPlugin();
  m_root->loadPlugin(ORVANE_RENDERSYSTEM_TQ_GL_PATH);
  // Images are read and written through a codec plug-in from OGRE 1.12 on.
  m_root->loadPlugin(getOgrePluginPath("Codec_STBI"));
}

void OgreRenderer::loadCgPlugin() {
  const std::string name = std::string("Plugin_CgProgramManager") + PLUGIN_SUFFIX;
  const std::string path = getOgrePluginPath(name.c_str());
  std::error_code error;
  // With the error argument, exists does not throw; a path that cannot be examined counts as
  // missing, and the start goes on without Cg.
  if (!std::filesystem::exists(path, error)) {
    Log::write(Log::ENTRY_TYPE_WARNING, "OgreRenderer: OGRE plug-in %s is missing; Cg programs are unavailable.\n",
               name.c_str());
    return;
  }
  m_root->loadPlugin(path);
}

void OgreRenderer::createSceneManagerAndOverlay() {
  // Before the scene manager, which renders the overlays through it.
  m_overlaySystem = new Ogre::OverlaySystem;
  // The overlay system listens to this manager's render queue, which is how the overlays get drawn
  // with the scene. For that reason the manager has to be destroyed before the overlay system.
  m_sceneManager = m_root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "Default");
  m_sceneManager->addRenderQueueListener(m_overlaySystem);
  m_overlay = Ogre::OverlayManager::getSingleton().create("DefaultHud");
  if (m_overlay) m_overlay->show();
}

void OgreRenderer::destroyRenderer() {
  // Also after a start that failed half-way: whatever was made goes.
  if (m_root) {
    // The order matters. Linked elements first let go of their OGRE objects while the scene
    // manager still exists, then the objects given up by other threads are destroyed, then the
    // scene manager goes, and the overlay system it was calling goes last.
    releaseLinks();
    clearAllZombies();
    if (m_sceneManager) {
      m_root->destroySceneManager(m_sceneManager);
      m_sceneManager = nullptr;
    }
    destroyOverlay();
  }
  // Called even without a root, since the log manager is made before the root and may be all that
  // a failed start left behind.
  destroyRoot();
}

// The overlay belongs to the overlay manager, which the overlay system owns, so it is destroyed
// before the system. Both pointers are cleared, so a second call does nothing.
void OgreRenderer::destroyOverlay() {
  if (m_overlay) {
    m_overlay->hide();
    Ogre::OverlayManager::getSingleton().destroy(m_overlay);
    m_overlay = nullptr;
  }
  delete m_overlaySystem;
  m_overlaySystem = nullptr;
}

void OgreRenderer::destroyRoot() {
  Ogre::Root* root = m_root;
  {
    // Lock: zombie lock. From now on a give-up from another thread is dropped, not kept for an
    // OGRE that is gone.
    std::lock_guard<common::Mutex> zombieLock(m_zombieLock);
    m_root = nullptr;
  }
  // The root goes before the log manager, because OGRE still writes to the log while it shuts
  // down. Both deletes accept null.
  delete root;
  delete m_logManager;
  m_logManager = nullptr;
}

// Linked elements.

void OgreRenderer::addLink(OgreBackEndLink* link) { m_links.push_back(link); }

// A link that is not listed changes nothing, which is the case after releaseLinks has emptied the
// list.
void OgreRenderer::removeLink(OgreBackEndLink* link) {
  m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void OgreRenderer::releaseLinks() {
  // Lock: link lock; an element's destructor on another thread waits until its link is released.
  std::lock_guard<std::recursive_mutex> linkLock(OgreBackEndLink::getLock());
  // The list is moved to a local first, so a release function that calls removeLink cannot disturb
  // the loop.
  std::vector<OgreBackEndLink*> links;
  links.swap(m_links);
  for (OgreBackEndLink* link : links) {
    // Cut off from the back end before its release function runs. That function may take the link
    // lock again on this thread, as the mutex is recursive.
    link->m_backEnd = nullptr;
    if (link->m_release) link->m_release();
  }
}

// The GL render system makes the hardware buffer manager together with its first window, so the
// singleton's existence shows that meshes and buffers can be created.
bool OgreRenderer::isRenderSystemReady() { return Ogre::HardwareBufferManager::getSingletonPtr() != nullptr; }

void OgreRenderer::notifyRenderSystemReady() {
  // Tried at the start of each frame until the render system is ready, then it returns at once.
  // The flag is set before the links are called, so the calls are not started a second time from
  // inside one of them.
  if (m_renderSystemReady || !isRenderSystemReady()) return;
  m_renderSystemReady = true;
  // Links of one stage are finished before those of the next are called, so a later stage can
  // build on what an earlier one made. The list is copied anew for each stage, which lets links
  // added during stage 0 be considered in stage 1.
  for (int stage = 0; stage < OgreBackEndLink::NUM_READY_STAGES; ++stage) {
    std::vector<OgreBackEndLink*> links;
    {
      // Lock: link lock, for the list only.
      std::lock_guard<std::recursive_mutex> linkLock(OgreBackEndLink::getLock());
      links = m_links;
    }
    for (OgreBackEndLink* link : links) callReady(link, static_cast<OgreBackEndLink::ReadyStage>(stage));
  }
}

void OgreRenderer::callReady(OgreBackEndLink* link, OgreBackEndLink::ReadyStage stage) {
  {
    // Lock: link lock. A link that went meanwhile is no longer listed; one that is cannot go
    // until its ready call is over.
    std::lock_guard<std::recursive_mutex> linkLock(OgreBackEndLink::getLock());
    // The pointer comes from a copy of the list and may be stale, so it is compared with the
    // listed links before anything is read through it.
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) return;
    // A link is called in its own stage and skipped in the others, so its ready function runs at
    // most once per pass over the stages.
    if (link->m_stage != stage || !link->m_ready) return;
    // Set under the lock that guards the list, so there is no gap between finding the link and
    // marking it busy.
    link->m_readyRunning = true;
  }
  // Without the link lock: the element takes its own locks. A failure is logged, and the link is
  // released either way.
  OgreUpdateGuard::run("deferred OGRE set-up", [link] { link->m_ready(); });
  {
    // Lock: link lock.
    std::lock_guard<std::recursive_mutex> linkLock(OgreBackEndLink::getLock());
    // Cleared under the lock and before the notification, so a thread waiting for the ready call
    // to end sees the new value when it wakes.
    link->m_readyRunning = false;
  }
  OgreBackEndLink::getReadyDone().notify_all();
}

void OgreRenderer::startFrame(Renderer* renderer) {
  // First, so elements waiting for the render system are built before this frame is drawn.
  notifyRenderSystemReady();
  // Moves, resizes and closing of the windows reach their listeners before the frame is drawn.
  OgreWindowEventListener::pumpWindowEvents();
}

// Factories.

CameraComponent* OgreRenderer::createCameraComponent(const char* name, float aspectRatio, float nearClip,
                                                     float farClip) {
  // The scene manager is passed in directly, so cameras are created after initializeRenderer has
  // made it.
  return new OgreCameraComponent(m_sceneManager, name, aspectRatio, nearClip, farClip);
}

RenderBuffer* OgreRenderer::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height,
                                               int order) {
  RenderBuffer* buffer =
      new OgreRenderBuffer(m_root, name, type, static_cast<unsigned>(width), static_cast<unsigned>(height), m_explicit,
                           m_windowHandle, m_windowParameter, this, order);
  // After a window buffer is made, its handle replaces the one given at the start, and the buffers
  // created next receive it. For other buffer types the stored handle stays.
  ensureWindowHandle(type, buffer);
  return buffer;
}

RenderBuffer* OgreRenderer::createRenderBuffer(const char* name, RenderBuffer::BufferType type, int width, int height) {
  // Without an order of its own the buffer gets 4.
  return createRenderBuffer(name, type, width, height, 4);
}

void OgreRenderer::ensureWindowHandle(RenderBuffer::BufferType type, RenderBuffer* buffer) {
  if (type == RenderBuffer::BUFFER_TYPE_WINDOW && buffer) m_windowHandle = buffer->getWindowHandle();
}

// Makes no context current: it brings the buffer's camera viewport up to date. The answer is true
// even for a buffer of another class or when the update fails.
bool OgreRenderer::makeCurrent(Renderer* renderer, RenderBuffer* buffer) {
  if (auto* ogreBuffer = dynamic_cast<OgreRenderBuffer*>(buffer))
    OgreUpdateGuard::run(buffer->getName(), [ogreBuffer] { ogreBuffer->updateCameraViewport(); });
  return true;
}

// Context and frame.

void OgreRenderer::saveContext() {
  // Does nothing unless the render system is the stereo one; restoreContext is its counterpart
  // under the same condition.
  if (Ogre::StereoRenderSystem* stereo = getStereoRenderSystem(m_root)) stereo->saveContext();
}

void OgreRenderer::restoreContext() {
  if (Ogre::StereoRenderSystem* stereo = getStereoRenderSystem(m_root)) stereo->restoreContext();
}

void OgreRenderer::renderScene(Renderer* renderer, RenderBuffer* buffer) {
  // A buffer that is not a window draws nothing by itself, as render textures are updated along
  // with the windows in renderOneFrame.
  if (!m_root || buffer->getType() != RenderBuffer::BUFFER_TYPE_WINDOW) return;
  // Every auto-updated target once: windows, both eyes of each, and render textures. A failing
  // frame is logged with the buffer's name; the zombies still go.
  OgreUpdateGuard::run(buffer->getName(), [this] { m_root->renderOneFrame(); });
  // After the frame and outside the guard, so objects given up by other threads are destroyed on
  // this thread between two frames, when no drawing is using them.
  clearAllZombies();
}

// Refuses a pose in which one of the sixteen elements is NaN or infinite. The member remembers the
// last verdict, so a run of bad poses is logged once: for good, bad, bad, good, bad the warning
// appears at the second and the fifth.
bool OgreRenderer::acceptHeadPose(common::Matrix4 const& headPose) {
  bool finite = true;
  for (size_t row = 0; row < 4; ++row)
    for (size_t column = 0; column < 4; ++column) finite = finite && std::isfinite(headPose[row][column]);
  if (!finite && !m_headPoseRefused)
    Log::write(Log::ENTRY_TYPE_WARNING,
               "OgreRenderer: a head pose that is not finite is refused; the last good "
               "pose stays.\n");
  m_headPoseRefused = !finite;
  return finite;
}

void OgreRenderer::setHeadPose(common::Matrix4 const& headPose) {
  // The stereo system is tested first, so without one the pose is not examined and no warning is
  // written.
  Ogre::StereoRenderSystem* stereo = getStereoRenderSystem(m_root);
  if (!stereo || !acceptHeadPose(headPose)) return;
  // Copied element by element with rows and columns kept, as the engine's matrix and OGRE's are
  // different types.
  Ogre::Matrix4 pose;
  for (size_t row = 0; row < 4; ++row)
    for (size_t column = 0; column < 4; ++column) pose[row][column] = headPose[row][column];
  stereo->setHeadPoseOV(pose, true);
}

// Deferred destruction.

bool OgreRenderer::isRenderThread() const { return m_renderer && m_renderer->isCurrentThreadRenderer(); }

void OgreRenderer::checkRenderThread() const {
  OV_CHECK(isRenderThread(), common::Error::CHECK_TYPE_PRECONDITION, "OgreRenderer: OGRE used off the render thread.");
}

// On the render thread the object is destroyed at once; from another thread it is queued until
// clearAllZombies. In both cases it is dropped when the root is gone, as OGRE has then taken its
// objects down itself.
template <class T, class Destroy>
void OgreRenderer::addZombie(const T& object, std::vector<T>& zombies, Destroy destroy) {
  if (isRenderThread()) {
    // Read without the zombie lock, because the root is set and cleared on this same thread.
    if (m_root) (this->*destroy)(object);
    return;
  }
  // Lock: zombie lock.
  std::lock_guard<common::Mutex> zombieLock(m_zombieLock);
  // The root is tested and the object queued under one lock, the one destroyRoot holds while
  // clearing the root, so nothing is queued once the root is null.
  if (m_root) zombies.push_back(object);
}

// Taken as a shared pointer, so a queued material stays alive until its turn comes.
void OgreRenderer::addZombieMaterial(Ogre::MaterialPtr material) {
  addZombie(material, m_zombieMaterials, &OgreRenderer::destroyMaterial);
}

void OgreRenderer::addZombieCamera(Ogre::Camera* camera) {
  addZombie(camera, m_zombieCameras, &OgreRenderer::destroyCamera);
}

// The queue holds a plain pointer, so the mesh has to stay registered with OGRE's mesh manager
// until it is destroyed here.
void OgreRenderer::addZombieMesh(Ogre::Mesh* mesh) { addZombie(mesh, m_zombieMeshes, &OgreRenderer::destroyMesh); }

void OgreRenderer::addZombieLight(Ogre::Light* light) { addZombie(light, m_zombieLights, &OgreRenderer::destroyLight); }

void OgreRenderer::addZombieRenderWindow(Ogre::RenderWindow* window) {
  addZombie(window, m_zombieRenderWindows, &OgreRenderer::destroyRenderWindow);
}

// Render textures have their own list because their target must be switched off before removal;
// plain textures go through addZombieTexture.
void OgreRenderer::addZombieRenderTexture(Ogre::TexturePtr texture) {
  addZombie(texture, m_zombieRenderTextures, &OgreRenderer::destroyRenderTexture);
}

void OgreRenderer::addZombieSceneNode(Ogre::SceneNode* node) {
  addZombie(node, m_zombieSceneNodes, &OgreRenderer::destroySceneNode);
}

void OgreRenderer::addZombieEntity(Ogre::Entity* entity) {
  addZombie(entity, m_zombieEntities, &OgreRenderer::destroyEntity);
}

void OgreRenderer::addZombieTexture(Ogre::TexturePtr texture) {
  addZombie(texture, m_zombieTextures, &OgreRenderer::destroyTexture);
}

void OgreRenderer::addZombiePlane(Ogre::MovablePlane* plane) {
  addZombie(plane, m_zombiePlanes, &OgreRenderer::destroyPlane);
}

void OgreRenderer::clearAllZombies() {
  // Locals take over the queued objects, one list per kind. Whatever is given up by another thread
  // while these are being destroyed lands in the emptied members and waits for the next call.
  std::vector<Ogre::MaterialPtr> materials;
  std::vector<Ogre::Camera*> cameras;
  std::vector<Ogre::Mesh*> meshes;
  std::vector<Ogre::Light*> lights;
  std::vector<Ogre::RenderWindow*> windows;
  std::vector<Ogre::TexturePtr> textures;
  std::vector<Ogre::SceneNode*> nodes;
  std::vector<Ogre::Entity*> entities;
  std::vector<Ogre::TexturePtr> plainTextures;
  std::vector<Ogre::MovablePlane*> planes;
  {
    // Lock: zombie lock, for taking the lists only: OGRE is not called under it.
    std::lock_guard<common::Mutex> zombieLock(m_zombieLock);
    materials.swap(m_zombieMaterials);
    cameras.swap(m_zombieCameras);
    meshes.swap(m_zombieMeshes);
    lights.swap(m_zombieLights);
    windows.swap(m_zombieRenderWindows);
    textures.swap(m_zombieRenderTextures);
    nodes.swap(m_zombieSceneNodes);
    entities.swap(m_zombieEntities);
    plainTextures.swap(m_zombieTextures);
    planes.swap(m_zombiePlanes);
  }
  for (const Ogre::MaterialPtr& material : materials) destroyMaterial(material);
  for (Ogre::Camera* camera : cameras) destroyCamera(camera);
  for (Ogre::Mesh* mesh : meshes) destroyMesh(mesh);
  for (Ogre::Light* light : lights) destroyLight(light);
  for (Ogre::RenderWindow* window : windows) destroyRenderWindow(window);
  for (const Ogre::TexturePtr& texture : textures) destroyRenderTexture(texture);
  // Destroying a node also destroys the entities attached below it, and this runs before the
  // entity list. An entity that hangs under a given-up node must therefore not be given up
  // separately, or the next loop would meet a dead pointer.
  for (Ogre::SceneNode* node : nodes) destroySceneNode(node);
  for (Ogre::Entity* entity : entities) destroyEntity(entity);
  for (const Ogre::TexturePtr& texture : plainTextures) destroyTexture(texture);
  for (Ogre::MovablePlane* plane : planes) destroyPlane(plane);
}

// Destroyers.

void OgreRenderer::destroyMaterial(const Ogre::MaterialPtr& material) {
  checkRenderThread();
  // Other holders of the shared pointer can keep the material alive after its removal from the
  // manager, so its techniques and passes are taken down now.
  material->removeAllTechniques();
  Ogre::MaterialManager::getSingleton().remove(material->getName(), material->getGroup());
}

void OgreRenderer::destroyCamera(Ogre::Camera* camera) {
  checkRenderThread();
  m_sceneManager->destroyCamera(camera);
}

void OgreRenderer::destroyMesh(Ogre::Mesh* mesh) {
  checkRenderThread();
  Ogre::MeshManager::getSingleton().remove(mesh->getName(), mesh->getGroup());
}

void OgreRenderer::destroyLight(Ogre::Light* light) {
  checkRenderThread();
  // The node a light hangs on is destroyed with it, so a light must not share its node with
  // something that is to stay. It is detached first, so the node does not go with an object still
  // on it.
  if (Ogre::SceneNode* node = light->getParentSceneNode()) {
    node->detachObject(light);
    m_sceneManager->destroySceneNode(node);
  }
  m_sceneManager->destroyLight(light);
}

void OgreRenderer::destroyRenderWindow(Ogre::RenderWindow* window) {
  checkRenderThread();
  // The render system finds its target by name and destroys it, after which window must not be
  // used.
  m_root->getRenderSystem()->destroyRenderTarget(window->getName());
}

void OgreRenderer::destroyRenderTexture(const Ogre::TexturePtr& texture) {
  checkRenderThread();
  // Detaching the target from the root would leak it: the texture's buffer destroys only targets still
  // attached, when the texture goes. Deactivated, the root no longer draws it, and it goes with the texture.
  texture->getBuffer(0, 0)->getRenderTarget(0)->setActive(false);
  // Removal takes the texture out of the manager; it is freed when the last shared pointer to it
  // goes.
  Ogre::TextureManager::getSingleton().remove(texture->getName(), texture->getGroup());
}

void OgreRenderer::destroySceneNodeEntities(Ogre::SceneNode* node) {
  checkRenderThread();
  // Collected first, because destroying an entity detaches it from the node and would change the
  // list being walked.
  std::vector<Ogre::Entity*> entities;
  for (Ogre::MovableObject* object : node->getAttachedObjects())
    if (object->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
      entities.push_back(static_cast<Ogre::Entity*>(object));
  for (Ogre::Entity* entity : entities) m_sceneManager->destroyEntity(entity);
  // Goes down the whole subtree, so entities on grandchildren are destroyed too. Attached objects
  // of other kinds, such as lights, are left to their owners.
  for (Ogre::Node* child : node->getChildren())
    if (auto* childNode = dynamic_cast<Ogre::SceneNode*>(child)) destroySceneNodeEntities(childNode);
}

void OgreRenderer::destroySceneNode(Ogre::SceneNode* node) {
  // Entities go before the nodes: destroying a node merely detaches its objects, which would leave
  // the entities alive in the scene manager.
  destroySceneNodeEntities(node);
  node->removeAndDestroyAllChildren();
  m_sceneManager->destroySceneNode(node);
}

void OgreRenderer::destroyEntity(Ogre::Entity* entity) {
  checkRenderThread();
  // Detached first, so no node is left pointing at the destroyed entity.
  if (entity->isAttached()) entity->detachFromParent();
  m_sceneManager->destroyEntity(entity);
}

void OgreRenderer::destroyTexture(const Ogre::TexturePtr& texture) {
  checkRenderThread();
  Ogre::TextureManager::getSingleton().remove(texture->getName(), texture->getGroup());
}

void OgreRenderer::destroyPlane(Ogre::MovablePlane* plane) {
  checkRenderThread();
  // Planes are not registered with the scene manager, so they are detached by hand and then
  // deleted directly.
  if (plane->isAttached()) plane->detachFromParent();
  delete plane;
}

// Linking components into the scene.

Ogre::SceneNode* OgreRenderer::getComponentNode(RenderComponent* component) {
  // The two classes that have a scene node are tried in turn; another component, or null, gives
  // null, and the callers then do nothing.
  if (auto* ogreComponent = dynamic_cast<OgreRenderComponent*>(component)) return ogreComponent->getSceneNode();
  if (auto* rectangle = dynamic_cast<OgreTexturedRectangle*>(component)) return rectangle->getSceneNode();
  return nullptr;
}

void OgreRenderer::addRenderComponent(RenderComponent* component) {
  Ogre::SceneNode* node = getComponentNode(component);
  if (!node || !m_sceneManager) return;
  // HUD components hang in the overlay instead of under the scene root, so the scene's cameras do
  // not draw them as part of the world.
  if (component->isRenderedInHudEnabled()) {
    if (m_overlay) m_overlay->add3D(node);
    return;
  }
  Ogre::SceneNode* root = m_sceneManager->getRootSceneNode();
  // Adding a component twice is harmless. A node under another parent is taken off it first, as
  // OGRE refuses a child that already has one.
  if (node->getParent() == root) return;
  if (node->getParent()) node->getParent()->removeChild(node);
  root->addChild(node);
}

void OgreRenderer::removeRenderComponent(RenderComponent* component) {
  Ogre::SceneNode* node = getComponentNode(component);
  if (!node || !m_sceneManager) return;
  // The setting has to be the same as when the component was added; if it changed in between, the
  // node would be looked for in the wrong place and stay where it is.
  if (component->isRenderedInHudEnabled()) {
    if (m_overlay) m_overlay->remove3D(node);
    return;
  }
  // A node that hangs elsewhere, or nowhere, is not touched.
  if (node->getParent() == m_sceneManager->getRootSceneNode()) m_sceneManager->getRootSceneNode()->removeChild(node);
}

void OgreRenderer::addLightComponent(LightComponent* component) {
  auto* light = dynamic_cast<OgreLightComponent*>(component);
  // An ambient light has no place in the scene, and a light whose OGRE object does not exist yet
  // cannot be linked; both are skipped.
  if (!light || light->getLightType() == LightComponent::LIGHT_TYPE_AMBIENT || !light->getLight()) return;
  // Visibility follows the component each time it is added, because removeLightComponent switches
  // the OGRE light off.
  light->getLight()->setVisible(light->isVisible());
  Ogre::SceneNode* root = m_sceneManager ? m_sceneManager->getRootSceneNode() : nullptr;
  if (root && light->getSceneNode()->getParent() != root) root->addChild(light->getSceneNode());
}

void OgreRenderer::removeLightComponent(LightComponent* component) {
  auto* light = dynamic_cast<OgreLightComponent*>(component);
  if (!light || light->getLightType() == LightComponent::LIGHT_TYPE_AMBIENT || !light->getLight()) return;
  // Hidden even when the node is not under the root, so the light stops shining wherever it hangs.
  light->getLight()->setVisible(false);
  Ogre::SceneNode* root = m_sceneManager ? m_sceneManager->getRootSceneNode() : nullptr;
  if (root && light->getSceneNode()->getParent() == root) root->removeChild(light->getSceneNode());
}

}  // namespace engine
}  // namespace orvane
