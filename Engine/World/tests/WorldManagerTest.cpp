// WorldManager: construction order, registry, explicit frames, entering and leaving the world, the scene-graph dump and
// shutdown.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/EventCallbacks.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/Ogre/testing/GLLibraryPin.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/ResourceRegistry.h"
#include "Engine/World/ManagerTrace.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "Engine/World/WorldObjectListener.h"
#include "Engine/World/tests/WorldTestDoubles.h"
#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"
#include "OVCommon/Transform.h"
#include "OVCommon/testing/BoundedWait.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::Log;
using orvane::common::StringUtil;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::engine::AudioManager;
using orvane::engine::Component;
using orvane::engine::ManagerTrace;
using orvane::engine::RenderComponent;
using orvane::engine::Renderer;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::engine::WorldObjectListener;
using orvane::testing::LogCapture;
using orvane::testing::RecordingManager;
using orvane::testing::TestComponent;
using Strings = std::vector<std::string>;

namespace {

/// Collects the managers' trace of the test's thread and the test's own events (from any thread) in
/// one sequence; the frames of a render thread are left out.
class Trace {
 public:
  /// onCall runs for each manager call of the test's thread, before the call is appended.
  explicit Trace(std::function<void(const std::string&)> onCall = nullptr) : m_onCall(std::move(onCall)) {
    // owner is captured once, here, so the thread that builds the Trace is the one whose manager
    // calls are kept. Calls from other threads return before onCall or the entries are touched.
    ManagerTrace::setRecorder([this, owner = std::this_thread::get_id()](const char* call) {
      if (std::this_thread::get_id() != owner) return;
      // Since onCall runs first, an entry it adds itself stands directly before the call that
      // caused it. The threaded shutdown test relies on this to describe the world's state at a
      // given call.
      if (m_onCall) m_onCall(call);
      add(call);
    });
  }
  // The recorder captures this, so it must be taken out before the object dies. A world declared
  // after the trace is destroyed earlier and still has its shutdown recorded; one declared before
  // it is destroyed unrecorded.
  ~Trace() { ManagerTrace::setRecorder(nullptr); }

  // Listeners call this directly, without the thread filter of the recorder, so worker threads may
  // append while the test's thread records manager calls. The mutex keeps the sequence whole.
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(entry);
  }
  // Returns a copy made under the lock, so a caller can compare or iterate while others append.
  // Two calls give two vectors, so iterators from one must not be compared with those of the
  // other.
  Strings entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }

 private:
  std::function<void(const std::string&)> m_onCall;
  mutable std::mutex m_mutex;
  Strings m_entries;
};

/// Writes "added:Name" / "removed:Name" into a trace.
class TracingListener : public WorldObjectListener {
 public:
  // The trace is borrowed, not owned, and must outlive every object this listener is attached to.
  // The tests therefore declare the Trace before the Tree.
  explicit TracingListener(Trace* trace) : m_trace(trace) {}
  // WorldObjectListener
  void worldObjectAdded(WorldObject* object) override { m_trace->add(std::string("added:") + object->getName()); }
  void worldObjectRemoved(WorldObject* object) override { m_trace->add(std::string("removed:") + object->getName()); }

 private:
  Trace* m_trace;
};

/// A component whose dump names it, so that the dump's order can be read.
class NamedComponent : public TestComponent {
 public:
  explicit NamedComponent(const std::string& name) : TestComponent(name) {}
  // Component
  void print() override { Log::write(Log::ENTRY_TYPE_INFORMATION, "Component: %s\n", getName().c_str()); }
};

// By default the world uses the null back end, which puts it in explicit mode: no frame runs
// unless the test calls executeFrame(). Tests that need a render thread pass the OGRE back end.
std::unique_ptr<WorldManager> makeWorld(const char* name, Renderer::RenderImpl backEnd = Renderer::RENDER_IMPL_NULL) {
  if (backEnd == Renderer::RENDER_IMPL_OGRE) orvane::testing::GLLibraryPin::keepLoaded();  // threaded mode starts OGRE
  return std::make_unique<WorldManager>(name, backEnd, false, AudioManager::IMPLEMENTATION_NONE);
}

/// Which managers exist, in creation order: processor, input, collision, physics, animation,
/// audio, event dispatcher, render, content, resource registry.
std::string existingManagers(const WorldManager* world) {
  // The position in this array is the position in the resulting text, so the expected strings
  // depend on its order. "1111111000" means that everything up to the event dispatcher exists,
  // while render, content and resource registry do not.
  const void* managers[] = {world->getProcessorManager(), world->getInputManager(),     world->getCollisionManager(),
                            world->getPhysicsManager(),   world->getAnimationManager(), world->getAudioManager(),
                            world->getEventDispatcher(),  world->getRenderManager(),    world->getContentManager(),
                            world->getResourceRegistry()};
  std::string text;
  for (const void* manager : managers) text += manager ? '1' : '0';
  return text;
}

// Asks from a fresh thread because the calling thread may itself be the holder, and its own
// try-lock would then say nothing about others. A successful probe unlocks at once, so the mutex
// is left as it was found.
bool heldByAnotherThread(orvane::common::Mutex& mutex) {
  bool taken = false;
  std::thread probe([&] {
    taken = mutex.tryLock();
    if (taken) mutex.unlock();
  });
  probe.join();
  return !taken;
}

/// A tree Root(Child(Grandchild), Sibling); every object traced by one listener.
struct Tree {
  // The four objects come from their member initialisers and so exist before this body runs. The
  // listener is attached to each object directly, since the tests expect one entry per object and
  // not just one for the root.
  explicit Tree(Trace* trace) : listener(new TracingListener(trace)) {
    for (WorldObject* object : {root, child, grandchild, sibling}) object->addListener(listener);
    root->addChild(child);
    child->addChild(grandchild);
    root->addChild(sibling);
  }
  // Gives back only the references the Tree got from new. Parents and a world's root list hold
  // their own, which is why an object in a tree can have a count of 2 while the Tree exists.
  ~Tree() {
    for (WorldObject* object : {grandchild, sibling, child, root}) object->removeReference();
    listener->removeReference();
  }
  // A copy would release the same references a second time in its destructor, so copying is ruled
  // out.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  TracingListener* listener;
  WorldObject* root = new WorldObject("Root");
  WorldObject* child = new WorldObject("Child");
  WorldObject* grandchild = new WorldObject("Grandchild");
  WorldObject* sibling = new WorldObject("Sibling");
};

/// Runs a test's body in a fresh temporary working directory, removed afterwards.
class ScopedTemporaryDirectory {
 public:
  ScopedTemporaryDirectory() {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/orvane-world-XXXXXX";
    m_path = ::mkdtemp(pattern);
    char previous[4096];
    m_previous = ::getcwd(previous, sizeof previous);
    // The working directory belongs to the whole process, so this affects all threads. It is what
    // makes the dump, opened under a relative name, land in the temporary directory.
    EXPECT_EQ(::chdir(m_path.c_str()), 0);
  }
  ~ScopedTemporaryDirectory() {
    // Leaves the directory before deleting it. rmdir removes only an empty directory, so the dump
    // file has to go first; a test that writes other files here would leave the directory behind.
    EXPECT_EQ(::chdir(m_previous.c_str()), 0);
    std::remove((m_path + "/SceneGraphDump.log").c_str());
    ::rmdir(m_path.c_str());
  }
  // Uses the absolute path, so the result does not depend on the current directory. A file that is
  // missing reads as an empty string, which then fails the caller's comparison.
  std::string read(const char* fileName) const {
    std::ifstream in(m_path + "/" + fileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string m_path;
  std::string m_previous;
};

}  // namespace

// Construction.

TEST(WorldManagerConstruction, CreatesAndInitialisesEveryManagerInOrderUnderTheRunningLock) {
  WorldManager* constructing = nullptr;
  Strings existingAtInitialize;
  bool runningLockHeld = false;
  bool runningDuringInitialization = true;
  bool constructionDone = false;
  // This callback runs while the constructor is still at work and makeWorld has not returned, so
  // it can reach the world only through the default entry. The test thus also proves that the
  // entry is made before the first manager initialises.
  Trace trace([&](const std::string& call) {
    // The trace outlives the world, so the world's shutdown calls arrive here too. The flag keeps
    // them out of the recorded construction order.
    if (constructionDone) return;
    constructing = WorldManager::getDefaultWorldManager();
    existingAtInitialize.push_back(call + " " + existingManagers(constructing));
    if (call == "RenderManager::initialize") {
      // The lock is sampled at the last initialize call in the sequence, from a second thread.
      // Together with isRunning() it shows that outsiders are kept out while the world does not
      // yet count as running.
      runningLockHeld = heldByAnotherThread(constructing->getRunningLock());
      runningDuringInitialization = constructing->isRunning();
    }
  });
  auto world = makeWorld("Ordered");
  constructionDone = true;
  EXPECT_EQ(constructing, world.get()) << "made the default before its managers";
  // Each entry pairs a call with the managers existing at that moment. The ones grow by one per
  // step, except from AnimationManager (5) to EventDispatcher (7): the audio manager is created in
  // between without an initialize call in the trace.
  EXPECT_EQ(existingAtInitialize,
            (Strings{"ProcessorManager::initialize 1000000000", "InputManager::initialize 1100000000",
                     "CollisionManager::initialize 1110000000", "PhysicsManager::initialize 1111000000",
                     "AnimationManager::initialize 1111100000", "EventDispatcher::initialize 1111111000",
                     "RenderManager::initialize 1111111100"}));
  EXPECT_TRUE(runningLockHeld);
  EXPECT_FALSE(runningDuringInitialization);
  EXPECT_FALSE(heldByAnotherThread(world->getRunningLock())) << "released when initialisation is done";

  EXPECT_TRUE(world->isRunning());
  EXPECT_EQ(existingManagers(world.get()), "1111111111");
  // The event dispatcher, content manager and resource registry are not in this list of
  // ComponentManager pointers; the first two are checked separately below.
  for (orvane::engine::ComponentManager* manager : std::initializer_list<orvane::engine::ComponentManager*>{
           world->getProcessorManager(), world->getInputManager(), world->getCollisionManager(),
           world->getPhysicsManager(), world->getAnimationManager(), world->getAudioManager(),
           world->getRenderManager()}) {
    EXPECT_TRUE(manager->isRunning());
    EXPECT_EQ(manager->getWorldManager(), world.get());
  }
  EXPECT_NE(world->getAudioManager()->getAudioRenderer(), nullptr);
  EXPECT_TRUE(world->getEventDispatcher()->isRunning());
  EXPECT_EQ(world->getContentManager()->getWorldManager(), world.get());
  EXPECT_NE(world->getContentManager()->getContentLoader(orvane::engine::ContentManager::LOADER_ID_COLLADA), nullptr);
  EXPECT_EQ(world->getPhysicsManager()->getCollisionManager(), world->getCollisionManager());
}

TEST(WorldManagerConstruction, ExplicitModeExactlyForTheBackEndThatDrawsNothing) {
  struct Case {
    Renderer::RenderImpl backEnd;
    bool explicitMode;
  };
  // The world, its processor manager and its input manager must agree on the mode. If one of them
  // differed, a frame would be driven twice or not at all.
  for (const Case& c : {Case{Renderer::RENDER_IMPL_NULL, true}, Case{Renderer::RENDER_IMPL_OGRE, false}}) {
    SCOPED_TRACE(c.backEnd);
    auto world = makeWorld("Mode", c.backEnd);
    EXPECT_EQ(world->isExplicitMode(), c.explicitMode);
    EXPECT_EQ(world->getProcessorManager()->isExplicitMode(), c.explicitMode);
    EXPECT_EQ(world->getInputManager()->isExplicitMode(), c.explicitMode);
  }
}

// Registry.

TEST(WorldManagerRegistry, TheLatestIsTheDefaultEachIsFoundByNameAndDestructionLeaves) {
  auto first = makeWorld("First");
  auto second = makeWorld("Second");
  EXPECT_EQ(WorldManager::getDefaultWorldManager(), second.get());
  EXPECT_EQ(WorldManager::getWorldManager("First"), first.get());
  EXPECT_EQ(WorldManager::getWorldManager("Second"), second.get());
  EXPECT_EQ(WorldManager::getWorldManager("Third"), nullptr);
  EXPECT_EQ(WorldManager::getWorldManager(nullptr), nullptr);

  // Shutting down and leaving the registry are separate steps: a stopped world can still be looked
  // up, and only its destruction clears the entries.
  second->shutdown();
  EXPECT_EQ(WorldManager::getDefaultWorldManager(), second.get()) << "shutdown leaves the registry alone";
  EXPECT_EQ(WorldManager::getWorldManager("Second"), second.get());
  second.reset();
  // The default becomes null when its world is destroyed; it does not fall back to "First",
  // although that world still exists and is still found by name.
  EXPECT_EQ(WorldManager::getDefaultWorldManager(), nullptr);
  EXPECT_EQ(WorldManager::getWorldManager("Second"), nullptr);
  EXPECT_EQ(WorldManager::getWorldManager("First"), first.get());

  first.reset();
  EXPECT_EQ(WorldManager::getWorldManager("First"), nullptr);
}

TEST(WorldManagerRegistry, ALaterManagerOfTheSameNameTakesTheEntryAndKeepsItWhenTheEarlierOneGoes) {
  auto earlier = makeWorld("Same");
  auto later = makeWorld("Same");
  EXPECT_EQ(WorldManager::getWorldManager("Same"), later.get());
  // The name now maps to the later world, so the earlier one's destructor may remove an entry only
  // if it still points to itself. Erasing by name alone would make the later world unreachable.
  earlier.reset();
  EXPECT_EQ(WorldManager::getWorldManager("Same"), later.get());
  EXPECT_EQ(WorldManager::getDefaultWorldManager(), later.get());
}

// Explicit frames.

TEST(WorldManagerFrame, AnExplicitFrameRunsInputEventsProcessorsPhysicsThenTheRenderFrame) {
  auto world = makeWorld("Frames");
  auto* object = new WorldObject("Moved");
  world->addWorldObject(object);
  Transform moved;
  moved.setPosition(Vector3(1.0f, 2.0f, 3.0f));
  object->setTransform(moved);

  // Installed after the world is built and the object added, so the sequence begins with the frame
  // itself.
  Trace trace;
  world->executeFrame();
  // Input and events appear twice because the explicit frame ends with a render frame that updates
  // them again. The first four calls are the explicit part, the last five the render frame.
  EXPECT_EQ(trace.entries(),
            (Strings{"InputManager::update", "EventDispatcher::update", "ProcessorManager::processOneIteration",
                     "PhysicsManager::processOneIteration", "InputManager::update", "EventDispatcher::update",
                     "AnimationManager::update", "CollisionManager::newFrame", "ProcessorManager::triggerNewFrame"}));
  EXPECT_TRUE(object->getCachedWorldTransform().equals(moved)) << "the render frame updated the world data";
  object->removeReference();
}

TEST(WorldManagerFrame, OutsideExplicitModeAFrameIsRefusedWithAnInformationEntry) {
  LogCapture log;
  auto world = makeWorld("Threaded", Renderer::RENDER_IMPL_OGRE);
  Trace trace;
  const std::string refusal = "Cannot call WorldManager::executeFrame() when not in explicit mode\n";
  // Taking the text before the call lets the comparison skip whatever start-up wrote, without
  // having to know it.
  const std::string before = log.text();  // the threaded back end's own start-up entries
  world->executeFrame();
  // Checks that the new text starts with the refusal and not that it equals it, since the render
  // thread of this mode may log more at any time.
  EXPECT_EQ(log.text().substr(before.size()).find(refusal), 0u);
  EXPECT_TRUE(trace.entries().empty());
}

TEST(WorldManagerFrame, PostEventGoesToTheProcessorManager) {
  auto world = makeWorld("Events");
  Trace trace;
  world->postEvent(42);
  // Equality with a single entry also shows that posting runs no part of a frame.
  EXPECT_EQ(trace.entries(), (Strings{"ProcessorManager::postEvent"}));
}

// Entering and leaving the world.

TEST(WorldManagerObjects, EnteringAndLeavingTellChildrenBeforeParentsAndRegisterEveryComponent) {
  Trace trace;
  Tree tree(&trace);
  RecordingManager manager;
  auto* rootComponent = new TestComponent("root");
  auto* grandchildComponent = new TestComponent("grandchild");
  auto* subComponent = new TestComponent("sub");
  auto* unmanaged = new TestComponent("unmanaged");
  // The recording manager is set by hand and is none of the world's own, so its call list contains
  // just what entering and leaving cause for these components.
  rootComponent->setManager(&manager);
  grandchildComponent->setManager(&manager);
  subComponent->setManager(&manager);
  grandchildComponent->addSubComponent(subComponent);
  tree.root->addComponent(rootComponent);
  tree.grandchild->addComponent(grandchildComponent);
  tree.sibling->addComponent(unmanaged);
  auto world = makeWorld("Entering");
  // Drops the initialize calls made while the world was constructed, leaving only what adding the
  // tree produces.
  trace.clear();

  world->addWorldObject(tree.root);
  // The order is depth first with a parent after all its children: Grandchild before Child, then
  // Sibling, and Root last. When a listener hears about an object, everything below it has already
  // been told.
  EXPECT_EQ(trace.entries(), (Strings{"added:Grandchild", "added:Child", "added:Sibling", "added:Root"}));
  for (WorldObject* object : {tree.root, tree.child, tree.grandchild, tree.sibling}) {
    EXPECT_TRUE(object->isLive()) << object->getName();
    EXPECT_EQ(object->getWorldManager(), world.get()) << object->getName();
  }
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_EQ(world->getWorldObject(0), tree.root);
  // One reference is the Tree's own and the second is the world's. Removal must bring the count
  // back to 1.
  EXPECT_EQ(tree.root->getReferenceCount(), 2) << "the root list holds one reference";
  std::vector<std::pair<std::string, const void*>> calls;
  for (const RecordingManager::Call& call : manager.calls()) calls.push_back({call.operation, call.target});
  // Components go the other way round from the listener calls: the root's comes before the
  // grandchild's, and a component before its sub-component. Each gets updateComponent before
  // addComponent, so the manager never adds one that has not been updated first.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, const void*>>{{"updateComponent", rootComponent},
                                                                     {"addComponent", rootComponent},
                                                                     {"updateComponent", grandchildComponent},
                                                                     {"addComponent", grandchildComponent},
                                                                     {"updateComponent", subComponent},
                                                                     {"addComponent", subComponent}}));
  for (TestComponent* component : {rootComponent, grandchildComponent, subComponent}) {
    EXPECT_TRUE(component->isLive()) << component->getName();
    // The flag must be set on entering, because a component that is new to its manager has not yet
    // been given the object's world transform.
    EXPECT_TRUE(component->flags().test(Component::UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) << component->getName();
  }
  // A sub-component was never added to an object itself; it takes the object of the component that
  // contains it.
  EXPECT_EQ(subComponent->getWorldObject(), tree.grandchild);
  EXPECT_FALSE(unmanaged->isLive()) << "a component without manager is not registered";

  trace.clear();
  world->removeWorldObject(tree.root);
  EXPECT_EQ(trace.entries(), (Strings{"removed:Grandchild", "removed:Child", "removed:Sibling", "removed:Root"}));
  for (WorldObject* object : {tree.root, tree.child, tree.grandchild, tree.sibling}) {
    EXPECT_FALSE(object->isLive()) << object->getName();
    EXPECT_EQ(object->getWorldManager(), nullptr) << object->getName();
  }
  EXPECT_EQ(world->getNumWorldObjects(), 0u);
  EXPECT_EQ(tree.root->getReferenceCount(), 1);
  // Three removals for four components: the unmanaged one was never registered and must not be
  // reported now.
  EXPECT_EQ(manager.count("removeComponent"), 3);
  for (TestComponent* component : {rootComponent, grandchildComponent, subComponent})
    EXPECT_FALSE(component->isLive()) << component->getName();
  for (TestComponent* component : {rootComponent, grandchildComponent, subComponent, unmanaged})
    component->removeReference();
}

TEST(WorldManagerObjects, AddingALiveObjectAgainOrRemovingAStrangerChangesNothing) {
  Trace trace;
  Tree tree(&trace);
  RecordingManager manager;
  auto* component = new TestComponent("root");
  component->setManager(&manager);
  tree.root->addComponent(component);
  auto world = makeWorld("Twice");
  world->addWorldObject(tree.root);
  trace.clear();

  world->addWorldObject(tree.root);
  // The child is live through its root, so adding it is as much a repetition as adding the root
  // again. Neither may add a reference, a registration or a listener call.
  world->addWorldObject(tree.child);
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_EQ(tree.root->getReferenceCount(), 2);
  EXPECT_EQ(manager.count("addComponent"), 1);
  EXPECT_TRUE(trace.entries().empty());

  auto* stranger = new WorldObject("Stranger");
  world->removeWorldObject(stranger);
  // This first removal is a real one and is recorded, so the trace is cleared after it. Only then
  // can an empty trace show that the second removal did nothing.
  world->removeWorldObject(tree.root);
  trace.clear();
  world->removeWorldObject(tree.root);
  EXPECT_TRUE(trace.entries().empty()) << "a second removal tells nobody";
  EXPECT_EQ(manager.count("removeComponent"), 1);
  EXPECT_EQ(stranger->getReferenceCount(), 1);
  stranger->removeReference();
  component->removeReference();
}

TEST(WorldManagerObjects, AnObjectWithAParentEntersWithoutBecomingARoot) {
  Trace trace;
  Tree tree(&trace);
  auto world = makeWorld("Parented");
  // Root is not in the world, yet its child can enter together with everything below it. Being
  // live therefore does not imply a live parent.
  world->addWorldObject(tree.child);
  EXPECT_TRUE(tree.child->isLive());
  EXPECT_TRUE(tree.grandchild->isLive());
  EXPECT_FALSE(tree.root->isLive());
  EXPECT_EQ(world->getNumWorldObjects(), 0u);
  // The count of 2 is made up of the Tree's reference and that of the parent Root. An entry in the
  // world's root list would have made it 3.
  EXPECT_EQ(tree.child->getReferenceCount(), 2) << "only its parent holds it";
  // Removal works from the object itself and not from the root list, where this child was never
  // entered, and it takes the grandchild along.
  world->removeWorldObject(tree.child);
  EXPECT_FALSE(tree.grandchild->isLive());
}

TEST(WorldManagerObjects, LookupByNameFindsRootsOnlyAndByIndexStopsAtTheEnd) {
  Trace trace;
  Tree tree(&trace);
  auto* other = new WorldObject("Other");
  auto world = makeWorld("Lookup");
  world->addWorldObject(tree.root);
  world->addWorldObject(other);
  EXPECT_EQ(world->getWorldObject("Root"), tree.root);
  EXPECT_EQ(world->getWorldObject("Other"), other);
  EXPECT_EQ(world->getWorldObject("Child"), nullptr) << "children are not searched";
  // Names are compared with case, so "root" does not find "Root".
  EXPECT_EQ(world->getWorldObject("root"), nullptr);
  EXPECT_EQ(world->getWorldObject(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(world->getWorldObject(1), other);
  // Two roots exist, so index 2 is the first one past the end. It and the negative index give null
  // instead of failing.
  EXPECT_EQ(world->getWorldObject(2), nullptr);
  EXPECT_EQ(world->getWorldObject(-1), nullptr);
  world->removeAllWorldObjects();
  EXPECT_EQ(world->getNumWorldObjects(), 0u);
  EXPECT_FALSE(tree.grandchild->isLive());
  EXPECT_EQ(other->getReferenceCount(), 1);
  other->removeReference();
}

TEST(WorldManagerObjects, RenderComponentsAreListedWithTheirObjectWhileItIsLive) {
  RecordingManager manager;
  auto* object = new WorldObject("Shown");
  auto* render = new RenderComponent("render");
  auto* renderSub = new RenderComponent("renderSub");
  render->setManager(&manager);
  renderSub->setManager(&manager);
  render->addSubComponent(renderSub);
  object->addComponent(render);
  auto world = makeWorld("Rendering");
  // The counts are taken after the components are attached to each other and to the object, so a
  // later difference of one is due to the live object's list alone.
  const int renderBefore = render->getReferenceCount();
  const int subBefore = renderSub->getReferenceCount();

  world->addWorldObject(object);
  EXPECT_EQ(render->getReferenceCount(), renderBefore + 1) << "held by the object's render-component list";
  // The sub-component gets an entry of its own as well. Both entries must go again when the object
  // leaves, or the components would never be freed.
  EXPECT_EQ(renderSub->getReferenceCount(), subBefore + 1);
  world->removeWorldObject(object);
  EXPECT_EQ(render->getReferenceCount(), renderBefore);
  EXPECT_EQ(renderSub->getReferenceCount(), subBefore);
  object->removeReference();
  render->removeReference();
  renderSub->removeReference();
}

// Scene-graph dump.

TEST(WorldManagerPrint, DumpsThisWorldsObjectsAndComponentsThenTheLogCurrentBeforeIsCurrentAgain) {
  ScopedTemporaryDirectory directory;
  LogCapture log;
  auto dumped = makeWorld("Dumped");
  auto other = makeWorld("Other");  // the default world: its objects must not appear
  auto* root = new WorldObject("Root");
  auto* child = new WorldObject("Child");
  auto* stranger = new WorldObject("Stranger");
  auto* rootComponent = new NamedComponent("rootComponent");
  auto* rootSub = new NamedComponent("rootSub");
  auto* childComponent = new NamedComponent("childComponent");
  rootComponent->addSubComponent(rootSub);
  root->addComponent(rootComponent);
  child->addComponent(childComponent);
  root->addChild(child);
  dumped->addWorldObject(root);
  other->addWorldObject(stranger);

  dumped->print();
  // The expected text is built with the same conversion the dump is expected to use, so a change
  // in how numbers are formatted does not break this test.
  const std::string identity = StringUtil::toString(Transform::IDENTITY);
  auto objectLines = [&](const char* name) {
    return std::string("WorldObject:\n") + "        name: " + name + "\n" + "        isLive: true\n" +
           "        transform:{ " + identity + "}\n" + "        worldTransform: {" + identity + "}\n" +
           "        cachedWorldTransform: {" + identity + "}\n" + "        isRenderedInHudEnabled: false\n" +
           "        hudOffset: (0, 0, -0.5)\n";
  };
  // The comparison is exact, so it fixes the order: an object, its components with their
  // sub-components, then its children. It also proves that "Stranger", which lives in the default
  // world, was left out.
  EXPECT_EQ(directory.read("SceneGraphDump.log"),
            objectLines("Root") + "Component: rootComponent\nComponent: rootSub\n" + objectLines("Child") +
                "Component: childComponent\nScene Graph Dump Complete. \n");
  // The dump goes through the current log, so print() has to put the earlier one back. The
  // following write shows that it really receives entries again and that none of the dump reached
  // it.
  EXPECT_EQ(Log::get(), log.log());
  Log::write(Log::ENTRY_TYPE_INFORMATION, "after the dump\n");
  EXPECT_EQ(log.text(), "after the dump\n");

  dumped->print();
  const std::string twice = directory.read("SceneGraphDump.log");
  // The closing line is found at two different positions only if it occurs twice, so the second
  // dump did not overwrite the first.
  EXPECT_NE(twice.find("Complete. \n"), twice.rfind("Complete. \n")) << "a second dump is appended";

  for (WorldObject* object : {child, root, stranger}) object->removeReference();
  for (Component* component : std::initializer_list<Component*>{rootComponent, rootSub, childComponent})
    component->removeReference();
}

TEST(WorldManagerPrint, ARenderComponentIsFollowedByItsGeometrySetsThenItsSubComponents) {
  ScopedTemporaryDirectory directory;
  LogCapture log;
  auto world = makeWorld("Drawn");
  auto* object = new WorldObject("Crate");
  auto* render = new RenderComponent("CrateShape");
  auto* first = new orvane::engine::GeometrySet("FirstSet");
  auto* second = new orvane::engine::GeometrySet("SecondSet");
  auto* sub = new NamedComponent("shapeSub");
  render->addGeometrySet(first, RenderComponent::APPEND);
  render->addGeometrySet(second, RenderComponent::APPEND);
  render->addSubComponent(sub);
  object->addComponent(render);
  world->addWorldObject(object);

  world->print();
  const std::string dump = directory.read("SceneGraphDump.log");
  const std::vector<std::string> inOrder = {"RenderComponent:",
                                            "            name: FirstSet\n",
                                            "      GeometrySet:  \n",
                                            "            name: SecondSet\n",
                                            "      GeometrySet:  \n",
                                            "Component: shapeSub\n",
                                            "Scene Graph Dump Complete. \n"};
  // Each text is searched from the end of the previous match. That checks the order but leaves the
  // lines in between free to change.
  size_t position = 0;
  for (const std::string& text : inOrder) {
    const size_t found = dump.find(text, position);
    // Must stop the test on a miss: adding a length to npos would wrap round to a small position,
    // and the remaining searches would start from a meaningless place.
    ASSERT_NE(found, std::string::npos) << "\"" << text << "\" after position " << position << " in:\n" << dump;
    position = found + text.size();
  }

  world->removeAllWorldObjects();
  object->removeReference();
  for (orvane::common::ReferenceObject* each :
       std::initializer_list<orvane::common::ReferenceObject*>{render, first, second, sub})
    each->removeReference();
}

TEST(WorldManagerPrint, WithoutALogBeforeNoneIsCurrentAfterwards) {
  ScopedTemporaryDirectory directory;
  // setCurrent returns the log it replaces, which is kept so that the end of the test can restore
  // it for whatever runs next in this process.
  Log* before = Log::setCurrent(nullptr);
  auto world = makeWorld("Quiet");
  world->print();
  EXPECT_EQ(Log::get(), nullptr);
  // An empty world still writes the closing line, so a finished dump can be told from one that
  // never ran.
  EXPECT_EQ(directory.read("SceneGraphDump.log"), "Scene Graph Dump Complete. \n");
  Log::setCurrent(before);
}

// Shutdown.

TEST(WorldManagerShutdown, ThreadedModeStopsAndDeletesEveryManagerInOrder) {
  // The callback needs the trace and the world, but neither exists when the lambda is made. It
  // captures these pointers by reference and they are filled in later; while worldPointer is null,
  // construction calls pass without extra entries.
  Trace* tracePointer = nullptr;
  WorldManager* worldPointer = nullptr;
  auto trace = std::make_unique<Trace>([&](const std::string& call) {
    if (!worldPointer) return;
    // Observed at the first manager to stop: isRunning() must already be false and the resource
    // registry already deleted, before any other manager is touched.
    if (call == "EventDispatcher::shutdown")
      tracePointer->add(std::string("running ") + StringUtil::toString(worldPointer->isRunning()) + ", registry " +
                        (worldPointer->getResourceRegistry() ? "present" : "gone"));
    // The content manager records no calls, so its lifetime is probed here. The count of 1 is the
    // location "media" added below, which shows it still exists and has not been emptied at this
    // point.
    if (call == "AnimationManager::shutdown")
      tracePointer->add("locations " +
                        StringUtil::toString(worldPointer->getContentManager()->getNumResourceLocations()));
  });
  tracePointer = trace.get();
  auto world = makeWorld("Stopping", Renderer::RENDER_IMPL_OGRE);
  worldPointer = world.get();
  Tree tree(trace.get());
  world->addWorldObject(tree.root);
  world->getContentManager()->addResourceLocation("media", "FileSystem");
  trace->clear();

  world->shutdown();
  // All shutdown calls come before any destructor, so no manager stops while one it uses is
  // already deleted. The objects leave after the other managers have stopped but before the render
  // manager does, and the render manager is the first to be deleted.
  EXPECT_EQ(trace->entries(), (Strings{"running false, registry gone",
                                       "EventDispatcher::shutdown",
                                       "ProcessorManager::shutdown",
                                       "InputManager::shutdown",
                                       "PhysicsManager::shutdown",
                                       "CollisionManager::shutdown",
                                       "locations 1",
                                       "AnimationManager::shutdown",
                                       "removed:Grandchild",
                                       "removed:Child",
                                       "removed:Sibling",
                                       "removed:Root",
                                       "RenderManager::shutdown",
                                       "RenderManager::~RenderManager",
                                       "ProcessorManager::~ProcessorManager",
                                       "EventDispatcher::~EventDispatcher",
                                       "InputManager::~InputManager",
                                       "PhysicsManager::~PhysicsManager",
                                       "CollisionManager::~CollisionManager",
                                       "AnimationManager::~AnimationManager"}));
  EXPECT_FALSE(world->isRunning());
  // In threaded mode all ten managers are gone after shutdown, audio and render included, unlike
  // in explicit mode.
  EXPECT_EQ(existingManagers(world.get()), "0000000000");
  EXPECT_EQ(world->getNumWorldObjects(), 0u);

  trace->clear();
  // Calling shutdown twice is allowed, and the destructor, which has the same work to do, must
  // find it done. A repeated step would appear in the trace.
  world->shutdown();
  world.reset();
  EXPECT_TRUE(trace->entries().empty()) << "a second shutdown and the destructor have nothing left to do";
}

TEST(WorldManagerShutdown, ExplicitModeKeepsTheRenderAndAudioManagersUntilDestruction) {
  Trace trace;
  auto world = makeWorld("Keeping");
  Tree tree(&trace);
  world->addWorldObject(tree.root);
  trace.clear();

  world->shutdown();
  // Same order as in threaded mode, but without the render manager's shutdown and destructor,
  // which come only when the world is destroyed.
  EXPECT_EQ(trace.entries(),
            (Strings{"EventDispatcher::shutdown", "ProcessorManager::shutdown", "InputManager::shutdown",
                     "PhysicsManager::shutdown", "CollisionManager::shutdown", "AnimationManager::shutdown",
                     "removed:Grandchild", "removed:Child", "removed:Sibling", "removed:Root",
                     "ProcessorManager::~ProcessorManager", "EventDispatcher::~EventDispatcher",
                     "InputManager::~InputManager", "PhysicsManager::~PhysicsManager",
                     "CollisionManager::~CollisionManager", "AnimationManager::~AnimationManager"}));
  // The two ones stand for the audio manager, sixth in the list, and the render manager, eighth.
  EXPECT_EQ(existingManagers(world.get()), "0000010100");
  EXPECT_TRUE(world->getRenderManager()->isRunning());
  EXPECT_NE(world->getAudioManager()->getAudioRenderer(), nullptr);

  trace.clear();
  // The render manager still exists and runs, so the frame has to be refused because the others
  // are gone, not because nothing is left to call.
  world->executeFrame();
  EXPECT_TRUE(trace.entries().empty()) << "no frame without the managers it drives";
  world.reset();
  EXPECT_EQ(trace.entries(), (Strings{"RenderManager::shutdown", "RenderManager::~RenderManager"}));
}

/// Runs an action on every keyboard event its listener is given.
class ActionCallbacks : public orvane::engine::EventCallbacks {
 public:
  explicit ActionCallbacks(std::function<void()> action) : EventCallbacks(TYPE_KEYBOARD), m_action(std::move(action)) {}

 protected:
  // EventCallbacks
  void handleEvent(orvane::engine::EventListener*, orvane::engine::Event*) override { m_action(); }

 private:
  std::function<void()> m_action;
};

// Only queues the event; the callback runs when the dispatcher is next updated by a frame. The
// local reference is released straight after posting, so nothing here keeps the event alive.
void postKeyPress(WorldManager& world) {
  auto* event = new orvane::engine::KeyboardEvent(orvane::engine::Event::TYPE_KEY_PRESSED, 0x41);
  world.getEventDispatcher()->postEvent(event);
  event->removeReference();
}

/// A listener subscribed to the world's dispatcher that runs action on each key event; the caller
/// owns the returned reference.
orvane::engine::EventListener* subscribe(WorldManager& world, std::function<void()> action) {
  auto* listener = new orvane::engine::EventListener;
  auto* callbacks = new ActionCallbacks(std::move(action));
  listener->addEventCallbacks(callbacks);
  // The listener keeps the callbacks from here on, so the creator's reference is given back. The
  // listener's own is returned, and the tests release it once the world is gone.
  callbacks->removeReference();
  world.getEventDispatcher()->addSubscriber(listener, orvane::engine::EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  return listener;
}

TEST(WorldManagerShutdown, FromAnEventCallbackOfAnExplicitFrameTheFrameEndsAndThenTheManagersGo) {
  struct Case {
    const char* name;
    /// Key events delivered before the one whose callback shuts down; each earlier one posts the next.
    int eventsBefore;
  };
  // With 0 earlier events the shutdown happens in the explicit frame's first event update. With 1,
  // that update posts a second key event, which the render frame's own update delivers, so the
  // shutdown comes from deeper inside the same frame.
  for (const Case& c : {Case{"first delivery of the frame", 0}, Case{"delivery inside the render frame", 1}}) {
    SCOPED_TRACE(c.name);
    Trace trace;
    auto world = makeWorld("StoppedByACallback");
    int calls = 0;
    WorldManager* worldPointer = world.get();
    orvane::engine::EventListener* listener = subscribe(*world, [&] {
      // With eventsBefore = 1, the first call compares 0 < 1, posts the next event and returns.
      // The second compares 1 < 1 and goes on to shut the world down.
      if (calls++ < c.eventsBefore) {
        postKeyPress(*worldPointer);
        return;
      }
      worldPointer->shutdown();
      // The dispatcher is still on the call stack, delivering this very event. Deleting it inside
      // shutdown() would return into a destroyed object, so it has to survive until the frame has
      // unwound.
      EXPECT_NE(worldPointer->getEventDispatcher(), nullptr) << "the delivering dispatcher stays for its frame";
    });
    postKeyPress(*world);
    trace.clear();

    world->executeFrame();
    // Exactly one call more than the earlier events: the shutdown callback ran once, and within a
    // single frame.
    EXPECT_EQ(calls, c.eventsBefore + 1);
    EXPECT_FALSE(world->isRunning());
    EXPECT_EQ(existingManagers(world.get()), "0000010100") << "as after any explicit-mode shutdown";
    // A local copy is needed because entries() returns a new vector each time, and find needs both
    // iterators from the same one.
    Strings entries = trace.entries();
    // The deletion that was put off during delivery must have happened before executeFrame()
    // returned, not only in the world's destructor.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "EventDispatcher::~EventDispatcher"), entries.end());
    world->executeFrame();
    world.reset();
    listener->removeReference();
  }
}

TEST(WorldManagerShutdown, FromAnEventCallbackOnTheRenderThreadShutdownReturnsAndTheDestructorJoins) {
  auto world = makeWorld("StoppedOnTheRenderThread", Renderer::RENDER_IMPL_OGRE);
  WorldManager* worldPointer = world.get();
  // Both flags are written on the render thread and read on the test's thread, hence atomic.
  std::atomic<bool> returned{false};
  std::atomic<bool> onAnotherThread{false};
  const std::thread::id testThread = std::this_thread::get_id();
  orvane::engine::EventListener* listener = subscribe(*world, [&] {
    if (returned) return;
    onAnotherThread = std::this_thread::get_id() != testThread;
    worldPointer->shutdown();
    // Set only after shutdown() has come back, so a shutdown that blocked waiting for its own
    // thread would never set it, and the bounded wait below would report it.
    returned = true;
  });
  postKeyPress(*world);

  orvane::testing::runWithin(std::chrono::seconds(30), "shutdown on the render thread", [&] {
    while (!returned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  EXPECT_TRUE(onAnotherThread);
  EXPECT_FALSE(world->isRunning());
  // A thread cannot join itself, so the shutdown on the render thread leaves the joining to the
  // destructor. The time limit turns a deadlock there into a failure instead of a hanging test.
  orvane::testing::runWithin(std::chrono::seconds(30), "destroying the world", [&] { world.reset(); });
  listener->removeReference();
}

// Threads.

TEST(WorldManagerThreads, ObjectsComeAndGoFromTwoThreadsWhileExplicitFramesRun) {
  RecordingManager manager;
  Trace trace;
  auto world = makeWorld("Busy");
  // Stays in the world throughout, so the root list is never empty while the workers change it. At
  // the end it must be the one object left, at index 0.
  auto* anchor = new WorldObject("Anchor");
  world->addWorldObject(anchor);

  // One set per worker thread. The workers share the world, the manager and the trace but never
  // each other's objects.
  struct Work {
    WorldObject* root;
    WorldObject* child;
    TestComponent* component;
  };
  std::vector<Work> work;
  for (const char* name : {"A", "B"}) {
    Work w{new WorldObject(name), new WorldObject(std::string(name) + "Child"), new TestComponent(name)};
    w.component->setManager(&manager);
    w.child->addComponent(w.component);
    w.root->addChild(w.child);
    w.root->addListener(new TracingListener(&trace));
    // The listener was created inline, so its creator's reference is reachable only through the
    // object. Releasing it leaves the object as the sole owner.
    w.root->getListener(0)->removeReference();
    work.push_back(w);
  }
  // Both sets are built by the same steps, so the counts of the first serve as the expected final
  // counts for both.
  const int objectReferences = work[0].root->getReferenceCount();
  const int componentReferences = work[0].component->getReferenceCount();

  constexpr int kRounds = 1000;
  std::atomic<int> running{2};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      const Work& w = work[t];
      for (int i = 0; i < kRounds; ++i) {
        world->addWorldObject(w.root);
        // Odd rounds enter and leave once. Even rounds also detach the child and attach it again
        // while its root is live, which takes its component out of the manager and registers it a
        // second time.
        if (i % 2) {
          world->removeWorldObject(w.root);
        } else {
          // A live child leaves and comes back through its parent while the root is in the world.
          w.root->removeChild(w.child);
          w.root->addChild(w.child);
          world->removeWorldObject(w.root);
        }
      }
      // Counted down only after the last round, so frames keep running for as long as either
      // worker is still changing the world.
      --running;
    });
  int frames = 0;
  while (running > 0) {
    world->executeFrame();
    ++frames;
  }
  for (std::thread& thread : threads) thread.join();
  // One more frame with no worker active, so that anything they left for a frame to deal with is
  // handled before the counts are compared.
  world->executeFrame();

  EXPECT_GT(frames, 0);
  EXPECT_EQ(world->getNumWorldObjects(), 1u);
  EXPECT_EQ(world->getWorldObject(0), anchor);
  EXPECT_EQ(manager.count("addComponent"), manager.count("removeComponent"));
  // Per thread, 1000 rounds register once and the 500 even ones once more, which gives 1500; both
  // threads together make 3000.
  EXPECT_EQ(manager.count("addComponent"), 2 * (kRounds + kRounds / 2))
      << "every round registers once, even ones twice";
  int added = 0, removed = 0;
  for (const std::string& entry : trace.entries()) {
    // rfind with position 0 matches only at the start of the entry, and the comparison adds 1 or
    // 0. Manager calls from the frames are in the same trace and count for neither.
    added += entry.rfind("added:", 0) == 0;
    removed += entry.rfind("removed:", 0) == 0;
  }
  // Only the roots have a listener, so the child's extra leaving and returning in even rounds does
  // not show: 2 threads times 1000 rounds is 2000.
  EXPECT_EQ(added, 2 * kRounds);
  EXPECT_EQ(removed, 2 * kRounds);
  for (const Work& w : work) {
    EXPECT_FALSE(w.root->isLive());
    EXPECT_FALSE(w.child->isLive());
    EXPECT_FALSE(w.component->isLive());
    // Counts equal to those before the threads started show that neither the world nor a frame
    // kept or lost a reference in any round.
    EXPECT_EQ(w.root->getReferenceCount(), objectReferences);
    EXPECT_EQ(w.component->getReferenceCount(), componentReferences);
    // The last round has an odd index and leaves the child alone, so this confirms that the even
    // rounds put it back each time, without duplicates.
    EXPECT_EQ(w.root->getNumChildren(), 1u);
    w.component->removeReference();
    w.child->removeReference();
    w.root->removeReference();
  }
  anchor->removeReference();
}
