// WorldManager - the world's lifecycle, its root objects, component registration, explicit frames and the scene-graph
// dump.
#include "Engine/World/WorldManager.h"

#include <cstring>
#include <thread>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/ResourceRegistry.h"
#include "Engine/World/Component.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::List;
using common::Log;

std::mutex WorldManager::m_registryLock;
WorldManager* WorldManager::m_defaultWorldManager = nullptr;
std::map<std::string, WorldManager*> WorldManager::m_worldManagers;

namespace {

template <class T>
void deleteAndClear(T*& pointer) {
  delete pointer;
  pointer = nullptr;
}

/// A snapshot with its own references, so that children and sub-components can be visited
/// without holding their list's lock while listeners and managers are called.
template <class T>
List<T> snapshot(List<T>& list) {
  // Lock: the list's own lock (children lock, sub-component list lock).
  auto locked = List<T>::getLockedPtr(&list);
  return list;
}

}  // namespace

WorldManager::WorldManager(const char* name, Renderer::RenderImpl renderBackEnd, bool rendererFlag,
                           AudioManager::Implementation audioBackEnd)
    : m_name(name),
      m_rendererFlag(rendererFlag),
      m_explicitMode(renderBackEnd == Renderer::RENDER_IMPL_NULL),
      m_renderBackEnd(renderBackEnd),
      m_audioBackEnd(audioBackEnd) {
  m_runningLock.setRank(LockRank::RUNNING);
  m_rootObjects.setRank(LockRank::ROOT_LIST);
  initialize();
}

WorldManager::~WorldManager() {
  if (m_running) shutdown();
  // Joins a render thread that a shutdown on it has only asked to stop.
  deleteRenderAndAudioManagers();
  if (m_managersLeftBehind) deleteManagersLeftBehind();
  removeFromRegistry();
}

void WorldManager::initialize() {
  // Lock: running lock, for the whole initialisation (a render thread's first callbacks wait).
  std::lock_guard<common::Mutex> runningLock(m_runningLock);
  addToRegistry();
  createManagers();
  m_running = true;
}

void WorldManager::addToRegistry() {
  // Lock: registry lock.
  std::lock_guard<std::mutex> lock(m_registryLock);
  m_defaultWorldManager = this;
  m_worldManagers[m_name] = this;
}

void WorldManager::removeFromRegistry() {
  // Lock: registry lock.
  std::lock_guard<std::mutex> lock(m_registryLock);
  if (m_defaultWorldManager == this) m_defaultWorldManager = nullptr;
  auto entry = m_worldManagers.find(m_name);
  // A later manager of the same name owns the entry now.
  if (entry != m_worldManagers.end() && entry->second == this) m_worldManagers.erase(entry);
}

void WorldManager::createManagers() {
  m_processorManager = new ProcessorManager(m_explicitMode);
  m_processorManager->initialize(this);
  m_inputManager = new InputManager(m_explicitMode);
  m_inputManager->initialize(this);
  m_collisionManager = new CollisionManager;
  m_collisionManager->initialize(this);
  m_physicsManager = new PhysicsManager(m_collisionManager);
  m_physicsManager->initialize(this);
  m_animationManager = new AnimationManager;
  m_animationManager->initialize(this);
  m_audioManager = new AudioManager;
  m_audioManager->initialize(this, m_audioBackEnd);
  m_eventDispatcher = new EventDispatcher;
  m_eventDispatcher->initialize();
  m_renderManager = new RenderManager;
  m_renderManager->initialize(m_renderBackEnd, this, m_animationManager, m_audioManager, m_collisionManager,
                              m_inputManager, m_physicsManager, m_processorManager, m_eventDispatcher, m_rendererFlag,
                              m_explicitMode);
  m_contentManager = new ContentManager;
  m_contentManager->initialize(this);
  m_resourceRegistry = new ResourceRegistry;
}

void WorldManager::shutdown() {
  if (!clearRunning()) return;
  deleteAndClear(m_resourceRegistry);
  m_eventDispatcher->shutdown();
  shutdownManagers();
  removeAllWorldObjects();
  if (isInFrameOnThisThread()) {
    // Called back from inside a frame (an event or render callback): the frame still uses the
    // managers, and a render thread cannot join itself. Its loop ends after this frame; what is
    // left goes when the frame is over (explicit mode) or with this world (threaded mode).
    if (!m_explicitMode) m_renderManager->getRenderer()->stopAfterFrame();
    m_managersLeftBehind = true;
    return;
  }
  // The render thread runs processor iterations every frame: the processor manager goes only once
  // the render manager has stopped it. In explicit mode there is no render thread.
  if (!m_explicitMode) deleteRenderAndAudioManagers();
  deleteManagersLeftBehind();
}

bool WorldManager::clearRunning() {
  // On the frame's own thread no render callback runs beside this call, so the running lock is not
  // needed, and taking it under the locks that the delivering frame holds would invert their order.
  if (isInFrameOnThisThread()) return exchangeRunning();
  // Lock: running lock, so that no render callback runs past this point.
  std::lock_guard<common::Mutex> runningLock(m_runningLock);
  return exchangeRunning();
}

bool WorldManager::exchangeRunning() {
  const bool wasRunning = m_running;
  m_running = false;
  return wasRunning;
}

bool WorldManager::isInFrameOnThisThread() const {
  if (m_explicitMode) return m_frameDepth > 0 && m_frameThread == std::this_thread::get_id();
  Renderer* renderer = m_renderManager ? m_renderManager->getRenderer() : nullptr;
  return renderer && renderer->isCurrentThreadRenderer();
}

void WorldManager::deleteManagersLeftBehind() {
  m_managersLeftBehind = false;
  deleteAndClear(m_processorManager);
  deleteRemainingManagers();
}

void WorldManager::shutdownManagers() {
  m_processorManager->shutdown();
  m_inputManager->shutdown();
  m_physicsManager->shutdown();
  m_collisionManager->shutdown();
  m_animationManager->shutdown();
  m_contentManager->shutdown();
}

void WorldManager::deleteRenderAndAudioManagers() {
  if (m_renderManager) {
    m_renderManager->shutdown();
    deleteAndClear(m_renderManager);
  }
  if (m_audioManager) {
    m_audioManager->shutdown();
    deleteAndClear(m_audioManager);
  }
}

void WorldManager::deleteRemainingManagers() {
  deleteAndClear(m_eventDispatcher);
  deleteAndClear(m_inputManager);
  deleteAndClear(m_physicsManager);
  deleteAndClear(m_collisionManager);
  deleteAndClear(m_animationManager);
  deleteAndClear(m_contentManager);
}

void WorldManager::addWorldObject(WorldObject* object) {
  // Lock: root-list lock.
  auto roots = List<WorldObject*>::getLockedPtr(&m_rootObjects);
  if (object->isLive()) return;
  if (!object->getParent()) m_rootObjects.insert(object);
  enterWorld(object);
  flagRootsChanged();
}

void WorldManager::enterWorld(WorldObject* object) {
  object->setLive(true);
  object->setWorldManager(this);
  for (Component* component : object->getComponents()) addComponent(component);
  for (WorldObject* child : snapshot(object->m_children)) enterWorld(child);
  object->notifyListeners(WorldObject::NOTIFICATION_TYPE_ADDED);
}

void WorldManager::removeWorldObject(WorldObject* object) {
  // Lock: root-list lock.
  auto roots = List<WorldObject*>::getLockedPtr(&m_rootObjects);
  // Only an object of this world leaves it: a second removal must not unregister anything again.
  if (object->isLive() && object->getWorldManager() == this) leaveWorld(object);
  m_rootObjects.remove(object);
}

void WorldManager::leaveWorld(WorldObject* object) {
  for (Component* component : object->getComponents()) removeComponent(component);
  for (WorldObject* child : snapshot(object->m_children)) leaveWorld(child);
  object->setLive(false);
  object->setWorldManager(nullptr);
  object->notifyListeners(WorldObject::NOTIFICATION_TYPE_REMOVED);
}

void WorldManager::removeAllWorldObjects() {
  // Lock: root-list lock.
  auto roots = List<WorldObject*>::getLockedPtr(&m_rootObjects);
  for (WorldObject* root : List<WorldObject*>(m_rootObjects)) leaveWorld(root);
  m_rootObjects.clear();
}

WorldObject* WorldManager::getWorldObject(const char* name) const {
  if (!name) return nullptr;
  for (WorldObject* root : m_rootObjects)
    if (std::strcmp(root->getName(), name) == 0) return root;
  return nullptr;
}

WorldObject* WorldManager::getWorldObject(int index) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_rootObjects.getSize()) return nullptr;
  return m_rootObjects.get(static_cast<unsigned>(index));
}

void WorldManager::updateWorldObjects() {
  // Lock: root-list lock; adding and removing objects waits for this frame's update.
  auto roots = List<WorldObject*>::getLockedPtr(&m_rootObjects);
  // Geometries do not know the objects that show them: a bounds change anywhere makes this frame
  // look at every render component, as an unflagged walk would.
  const unsigned geometryBoundsChanges = Geometry::getBoundsChangeCount();
  const bool visitAll = geometryBoundsChanges != m_geometryBoundsChanges;
  m_geometryBoundsChanges = geometryBoundsChanges;
  // Cleared before the roots are read: a change from now on flags the next frame.
  if (!m_rootsChanged.exchange(false) && !visitAll) return;
  for (WorldObject* root : m_rootObjects) root->updateFrameWorldData(visitAll);
}

void WorldManager::addComponent(Component* component) {
  if (ComponentManager* manager = component->getManager()) {
    component->flagWorldTransformChanged();
    component->setLive(true);
    manager->addComponent(component);
    if (component->getType() == Component::TYPE_RENDER) {
      auto* renderComponent = dynamic_cast<RenderComponent*>(component);
      WorldObject* object = component->getWorldObject();
      if (renderComponent && object) object->addRenderComponent(renderComponent);
    }
  }
  for (Component* subComponent : snapshot(component->m_subComponents)) {
    subComponent->setWorldObject(component->getWorldObject());
    addComponent(subComponent);
  }
}

void WorldManager::removeComponent(Component* component) {
  if (ComponentManager* manager = component->getManager()) {
    component->setLive(false);
    manager->removeComponent(component);
    if (component->getType() == Component::TYPE_RENDER) {
      auto* renderComponent = dynamic_cast<RenderComponent*>(component);
      WorldObject* object = component->getWorldObject();
      if (renderComponent && object) object->removeRenderComponent(renderComponent);
    }
  }
  for (Component* subComponent : snapshot(component->m_subComponents)) removeComponent(subComponent);
}

void WorldManager::executeFrame() {
  if (!m_explicitMode) {
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Cannot call WorldManager::executeFrame() when not in explicit mode\n");
    return;
  }
  // After shutdown the managers a frame drives are gone.
  if (!m_running) return;
  // Counts nested frames too (a callback may run one), so only the outermost one deletes what a
  // shutdown from inside them left behind.
  struct FrameScope {
    explicit FrameScope(WorldManager& world) : world(world) {
      if (world.m_frameDepth++ == 0) world.m_frameThread = std::this_thread::get_id();
    }
    ~FrameScope() {
      if (--world.m_frameDepth == 0 && world.m_managersLeftBehind) world.deleteManagersLeftBehind();
    }
    WorldManager& world;
  } scope(*this);
  runExplicitFrameSteps();
}

void WorldManager::runExplicitFrameSteps() {
  // A callback of any step may shut the world down: the steps after it are left out.
  m_inputManager->update();
  if (!m_running) return;
  m_eventDispatcher->update();
  if (!m_running) return;
  m_processorManager->processOneIteration(0.0, 0.0);
  if (!m_running) return;
  m_physicsManager->processOneIteration(0.0f);
  if (!m_running) return;
  if (Renderer* renderer = m_renderManager->getRenderer()) renderer->renderOnce();
}

void WorldManager::postEvent(long event) {
  if (m_processorManager) m_processorManager->postEvent(event);
}

void WorldManager::print() {
  Log* previous = Log::get();
  Log* dump = Log::create("SceneGraphDump.log", Log::ENTRY_TYPE_INFORMATION, true);
  if (dump) {
    {
      // Lock: root-list lock.
      auto roots = List<WorldObject*>::getLockedPtr(&m_rootObjects);
      for (WorldObject* root : m_rootObjects) printWorldObject(root);
    }
    dump->log(Log::ENTRY_TYPE_INFORMATION, "Scene Graph Dump Complete. \n");
    Log::close();
  }
  Log::setCurrent(previous);
}

void WorldManager::printWorldObject(WorldObject* object) {
  object->print();
  for (Component* component : object->getComponents()) printComponent(component);
  for (WorldObject* child : snapshot(object->m_children)) printWorldObject(child);
}

void WorldManager::printComponent(Component* component) {
  // Pre-order: the component (a render component with its geometry sets), then each sub-component's
  // own dump.
  for (Component* each : component->computeDepthFirstTraversal()) {
    each->print();
    if (each->getType() != Component::TYPE_RENDER) continue;
    if (auto* render = dynamic_cast<RenderComponent*>(each)) render->printGeometrySets();
  }
}

WorldManager* WorldManager::getDefaultWorldManager() {
  // Lock: registry lock.
  std::lock_guard<std::mutex> lock(m_registryLock);
  return m_defaultWorldManager;
}

WorldManager* WorldManager::getWorldManager(const char* name) {
  // Lock: registry lock.
  std::lock_guard<std::mutex> lock(m_registryLock);
  auto entry = m_worldManagers.find(name ? name : "");
  return entry == m_worldManagers.end() ? nullptr : entry->second;
}

}  // namespace engine
}  // namespace orvane
