// WorldManager - owns one world: its root objects and the managers that bring it to life; objects added and removed on
// any thread, world data updated on the render thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "Common/Memory/List.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Renderer.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class AnimationManager;
class CollisionManager;
class Component;
class ContentManager;
class EventDispatcher;
class InputManager;
class PhysicsManager;
class ProcessorManager;
class RenderManager;
class ResourceRegistry;
class WorldObject;

/// Lock order: the running lock first; the root-list lock before any world object's children lock.
/// The manager pointers do not change between initialisation and shutdown, so their accessors
/// take no lock. The most recently constructed world manager is the default one.
class WorldManager {
 public:
  /// Render back end 1 (Renderer::RENDER_IMPL_NULL) means explicit mode: no render or processor
  /// thread; frames run when the application calls executeFrame. Registers this manager under
  /// name (replacing an earlier one of that name), makes it the default and creates and
  /// initialises every manager under the running lock.
  WorldManager(const char* name, Renderer::RenderImpl renderBackEnd, bool rendererFlag,
               AudioManager::Implementation audioBackEnd);
  WorldManager(const WorldManager&) = delete;
  WorldManager& operator=(const WorldManager&) = delete;
  /// Shuts down when still running, frees the render and audio managers that an explicit-mode
  /// shutdown keeps, and leaves the registry (and the default pointer when it names this manager).
  ~WorldManager();

  /// Stops the managers, removes every world object and deletes the managers; in explicit mode the
  /// render and audio managers stay until destruction. Nothing when not running.
  /// Called back from inside a frame on its own thread (an event or render callback), it stops the
  /// same way but leaves the managers that the frame still uses: in explicit mode they go when the
  /// frame returns; in threaded mode the render loop ends after the frame, and the destructor
  /// joins the render thread and deletes the rest.
  void shutdown();

  bool isRunning() const { return m_running; }
  bool isExplicitMode() const { return m_explicitMode; }
  /// Held for the whole initialisation, while shutdown clears the running flag, and by the render
  /// thread around its per-frame callbacks.
  common::Mutex& getRunningLock() { return m_runningLock; }

  AnimationManager* getAnimationManager() const { return m_animationManager; }
  AudioManager* getAudioManager() const { return m_audioManager; }
  CollisionManager* getCollisionManager() const { return m_collisionManager; }
  ContentManager* getContentManager() const { return m_contentManager; }
  EventDispatcher* getEventDispatcher() const { return m_eventDispatcher; }
  InputManager* getInputManager() const { return m_inputManager; }
  PhysicsManager* getPhysicsManager() const { return m_physicsManager; }
  ProcessorManager* getProcessorManager() const { return m_processorManager; }
  RenderManager* getRenderManager() const { return m_renderManager; }
  ResourceRegistry* getResourceRegistry() const { return m_resourceRegistry; }

  /// Makes the object and its subtree live; an object without parent also becomes a root (one
  /// reference). Nothing for an object that is live already. Takes the root-list lock.
  void addWorldObject(WorldObject* object);
  /// The object and its subtree leave this world, and it leaves the root list. Takes the
  /// root-list lock.
  void removeWorldObject(WorldObject* object);
  /// Every root leaves the world, in list order. Takes the root-list lock.
  void removeAllWorldObjects();
  /// The first root of exactly that name, or null; children are not searched. No lock.
  WorldObject* getWorldObject(const char* name) const;
  /// The root at index, or null past the end. No lock.
  WorldObject* getWorldObject(int index) const;
  unsigned getNumWorldObjects() const { return m_rootObjects.getSize(); }

  /// Explicit mode only: one whole frame on the calling thread. Otherwise it logs that it cannot.
  void executeFrame();
  /// Arms the processors waiting for the event number.
  void postEvent(long event);
  /// Writes this world's scene graph to "SceneGraphDump.log"; the log current before is current
  /// again afterwards.
  void print();

  /// The most recently constructed world manager still alive, or null.
  static WorldManager* getDefaultWorldManager();
  /// The world manager registered under name, or null.
  static WorldManager* getWorldManager(const char* name);

 private:
  friend class Component;
  friend class Renderer;
  friend class WorldObject;

  void initialize();
  void addToRegistry();
  void removeFromRegistry();
  void createManagers();
  /// Clears the running flag; false when it was clear already.
  bool clearRunning();
  /// The caller keeps render callbacks out (the running lock, or being the frame's thread).
  bool exchangeRunning();
  /// Whether this thread runs a frame of this world right now: the render thread, or in explicit
  /// mode the caller of a running executeFrame.
  bool isInFrameOnThisThread() const;
  void shutdownManagers();
  /// The processor manager and the managers deleteRemainingManagers deletes.
  void deleteManagersLeftBehind();
  void runExplicitFrameSteps();
  /// The render manager (stopping the render thread) and the audio manager.
  void deleteRenderAndAudioManagers();
  void deleteRemainingManagers();

  /// Brings the world data of every flagged root's subtree up to date; once per frame from the
  /// renderer. Every root is visited when a geometry's bounds changed since the last frame. Takes
  /// the root-list lock.
  void updateWorldObjects();
  /// A root's subtree changed: the next frame's walk looks at the roots. Any thread; no lock.
  void flagRootsChanged() { m_rootsChanged.store(true); }

  /// Makes a managed component and its sub-components live and hands them to their managers.
  void addComponent(Component* component);
  /// The reverse of addComponent.
  void removeComponent(Component* component);

  void enterWorld(WorldObject* object);
  void leaveWorld(WorldObject* object);
  void printWorldObject(WorldObject* object);
  static void printComponent(Component* component);

  std::string m_name;
  common::List<WorldObject*> m_rootObjects;
  bool m_rendererFlag;
  common::AtomicBool m_running;
  common::Mutex m_runningLock;
  bool m_explicitMode;
  Renderer::RenderImpl m_renderBackEnd;
  AudioManager::Implementation m_audioBackEnd;
  AnimationManager* m_animationManager = nullptr;
  AudioManager* m_audioManager = nullptr;
  CollisionManager* m_collisionManager = nullptr;
  ContentManager* m_contentManager = nullptr;
  InputManager* m_inputManager = nullptr;
  PhysicsManager* m_physicsManager = nullptr;
  ProcessorManager* m_processorManager = nullptr;
  RenderManager* m_renderManager = nullptr;
  EventDispatcher* m_eventDispatcher = nullptr;
  ResourceRegistry* m_resourceRegistry = nullptr;
  /// Explicit frames running on the frame thread (nested ones included); written by that thread,
  /// read by any thread that shuts down.
  std::atomic<int> m_frameDepth{0};
  std::atomic<std::thread::id> m_frameThread{};
  /// A shutdown from inside a frame left managers for the frame's end or the destructor.
  bool m_managersLeftBehind = false;
  /// Some root is flagged for the next frame's walk.
  std::atomic<bool> m_rootsChanged{true};
  /// The geometry bounds-change count that the last frame's walk saw (render thread).
  unsigned m_geometryBoundsChanges = 0;

  /// Guards the registry and the default pointer.
  static std::mutex m_registryLock;
  static WorldManager* m_defaultWorldManager;
  static std::map<std::string, WorldManager*> m_worldManagers;
};

}  // namespace engine
}  // namespace orvane
