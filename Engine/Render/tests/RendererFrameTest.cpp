// Renderer in explicit mode: the frame sequence, render callbacks, frame-rate reports, render updaters, camera and
// technique registration.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/DefaultRenderTechnique.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderTechnique.h"
#include "Engine/Render/tests/RecordingRendererImpl.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "Engine/World/Component.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/ManagerTrace.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Transform.h"

using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::engine::CameraComponent;
using orvane::engine::Component;
using orvane::engine::ComponentManager;
using orvane::engine::ManagerTrace;
using orvane::engine::RenderBuffer;
using orvane::engine::RenderComponent;
using orvane::engine::Renderer;
using orvane::engine::RenderManager;
using orvane::engine::RenderTechnique;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::FunctionUpdater;
using orvane::testing::makeRenderWorld;
using orvane::testing::RecordingCallbacks;
using orvane::testing::RecordingFrameRateListener;
using orvane::testing::RecordingRendererImpl;
using orvane::testing::Sequence;
using Call = RecordingRendererImpl::Call;
using Strings = std::vector<std::string>;

namespace {

/// Tells the sequence when the world update hands it a moved object's component.
class WorldUpdateWatcher : public ComponentManager {
 public:
  explicit WorldUpdateWatcher(Sequence* sequence) : m_sequence(sequence) {}
  // ComponentManager
  void updateComponent(Component* component) override {
    // The entry is only written once recording is switched on, but the component is updated either
    // way, so updates during a test's setup still take effect without showing up in the sequence.
    if (m_recording) m_sequence->add("WorldManager::updateWorldObjects");
    component->updateImmediately();
  }
  void setRecording(bool recording) { m_recording = recording; }

 private:
  Sequence* m_sequence;
  bool m_recording = false;
};

/// Records the managers' calls of this thread into a sequence while alive.
class ManagerCalls {
 public:
  explicit ManagerCalls(Sequence* sequence) {
    // The owner is captured when the recorder is installed, so it is the constructing thread;
    // calls traced from other threads are dropped and cannot disturb the expected order.
    ManagerTrace::setRecorder([sequence, owner = std::this_thread::get_id()](const char* call) {
      if (std::this_thread::get_id() == owner) sequence->add(call);
    });
  }
  // The recorder keeps a raw pointer to the sequence, so it has to be gone before the sequence is.
  ~ManagerCalls() { ManagerTrace::setRecorder(nullptr); }
};

/// An explicit world over a recording back end.
class ExplicitRendererTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so m_world must stay declared ahead of m_manager and
  // m_renderer, which are read out of it here.
  ExplicitRendererTest()
      : m_world(makeRenderWorld(Renderer::RENDER_IMPL_NULL)),
        m_manager(m_world->getRenderManager()),
        m_renderer(m_manager->getRenderer()) {
    // Each back end call lands in two places: m_calls keeps the operation with its buffer, and the
    // hook adds the bare operation name to m_sequence, where it interleaves with callbacks,
    // updaters and manager calls. No mutex is passed for m_calls, so tests read it between frames,
    // not while another thread runs one.
    m_renderer->setRendererImpl(
        new RecordingRendererImpl(&m_calls, nullptr, [this](const std::string& call) { m_sequence.add(call); }));
  }
  ~ExplicitRendererTest() override {
    // The world goes first, while the objects still have the fixture's references; m_manager and
    // m_renderer dangle from here on.
    m_world.reset();
    for (WorldObject* object : m_objects) object->removeReference();
  }

  /// A live object holding component (the object keeps the caller's reference on it).
  WorldObject* addObject(const char* name, Component* component) {
    auto* object = new WorldObject(name);
    object->addComponent(component);
    // This has to follow addComponent: the object then has its own reference, and dropping the
    // creation reference earlier could delete the component.
    component->removeReference();
    // The creation reference stays with the fixture until its destructor. Objects are kept in the
    // order they were added, so a test can reach its first one as m_objects[0].
    m_objects.push_back(object);
    m_world->addWorldObject(object);
    return object;
  }

  /// A camera drawing into a new buffer of type, in the world.
  CameraComponent* addCamera(const char* name, RenderBuffer::BufferType type) {
    CameraComponent* camera = m_manager->createCameraComponent(name, 1.0f, 0.1f, 100.0f);
    RenderBuffer* buffer = m_manager->createRenderBuffer(name, type, 64, 64);
    // The buffer is attached before the object joins the world, because on the render thread the
    // camera registers at once and should already have its buffer then. The camera keeps a
    // reference, so the local one can be dropped.
    camera->setRenderBuffer(buffer);
    buffer->removeReference();
    addObject(name, camera);
    return camera;
  }

  /// The entries of the render callbacks alone.
  Strings callbackEntries() const {
    Strings entries;
    // rfind with position 0 can only match at the start, so this is a prefix test. It keeps
    // "RenderCallbacks::preRender" and leaves out the back end's own "preRender".
    for (const std::string& entry : m_sequence.entries())
      if (entry.rfind("RenderCallbacks::", 0) == 0) entries.push_back(entry);
    return entries;
  }

  // Counts in m_calls rather than m_sequence, so clearing m_calls restarts the count while the
  // sequence keeps its history.
  size_t countCalls(const std::string& operation) const {
    size_t n = 0;
    for (const Call& call : m_calls) n += call.operation == operation;
    return n;
  }

  std::vector<Call> m_calls;  // before the world: the back end records into it until the world goes
  Sequence m_sequence;
  std::unique_ptr<WorldManager> m_world;
  // Both pointers are borrowed from the world and are valid only as long as it lives.
  RenderManager* m_manager;
  Renderer* m_renderer;
  std::vector<WorldObject*> m_objects;
};

}  // namespace

TEST_F(ExplicitRendererTest, AFrameRunsEveryStepInOrder) {
  CameraComponent* camera = addCamera("Viewer", RenderBuffer::BUFFER_TYPE_WINDOW);
  RenderBuffer* window = camera->getRenderBuffer();
  // A local of the test body, so it dies before the fixture's destructor drops the world; the
  // object whose component points to it must leave the world before the body ends.
  WorldUpdateWatcher watcher(&m_sequence);
  auto* watched = new Component("watched", Component::TYPE_INPUT);
  watched->setManager(&watcher);
  WorldObject* moved = addObject("Moved", watched);
  Transform transform;
  transform.setPosition(Vector3(1.0f, 0.0f, 0.0f));
  // The move is what makes the next world update hand the component to the watcher; without it the
  // frame would have no "WorldManager::updateWorldObjects" entry.
  moved->setTransform(transform);
  watcher.setRecording(true);

  auto* callbacks = new RecordingCallbacks(&m_sequence);
  m_manager->addRenderCallbacks(callbacks);
  RenderComponent* shapeComponent = m_manager->createRenderComponent("Shape", RenderTechnique::TYPE_DEFAULT, true);
  FunctionUpdater updater([this] { m_sequence.add("RenderUpdater::update"); });
  std::thread([&] {
    // Queued from another thread: both wait for the frame.
    addObject("Shape", shapeComponent);
    m_manager->addRenderUpdater(&updater, false);
  }).join();
  auto* listener = new RecordingFrameRateListener;
  listener->setFrequency(1);
  // The hook runs inside currentFrameRate with the listener's mutex held, so it must not call
  // rates() on the same listener.
  listener->setOnReport([this] { m_sequence.add("FrameRateListener::currentFrameRate"); });
  m_manager->addFrameRateListener(listener);
  // Setup has already recorded entries, such as the camera's addCameraComponent, so both records
  // are emptied to leave the frame alone in them.
  m_sequence.clear();
  m_calls.clear();

  {
    // The inner scope limits manager tracing to this one frame; the removals at the end of the
    // test go unrecorded.
    ManagerCalls managerCalls(&m_sequence);
    m_world->executeFrame();
  }
  // Entries without a class prefix are back end calls. The input and event managers are updated
  // twice, before and after the queued operations are drained. The drain keeps queue order: the
  // callbacks were added first, so their initialize precedes addRenderComponent. The queued
  // updater runs later, after the animation update and just before preRender.
  EXPECT_EQ(m_sequence.entries(), (Strings{"InputManager::update",
                                           "EventDispatcher::update",
                                           "ProcessorManager::processOneIteration",
                                           "PhysicsManager::processOneIteration",
                                           "RenderCallbacks::initialize",
                                           "addRenderComponent",
                                           "InputManager::update",
                                           "setHeadPose",
                                           "EventDispatcher::update",
                                           "AnimationManager::update",
                                           "RenderUpdater::update",
                                           "RenderCallbacks::preRender",
                                           "WorldManager::updateWorldObjects",
                                           "startFrame",
                                           "makeCurrent",
                                           "clear",
                                           "preRender",
                                           "renderScene",
                                           "postRender",
                                           "swap",
                                           "endFrame",
                                           "CollisionManager::newFrame",
                                           "RenderCallbacks::postSwap",
                                           "ProcessorManager::triggerNewFrame",
                                           "FrameRateListener::currentFrameRate"}));
  // Calls that concern no buffer carry null and are skipped; the others must name the window, the
  // only buffer in this world.
  for (const Call& call : m_calls) {
    if (call.buffer) {
      EXPECT_EQ(call.buffer, window) << call.operation;
    }
  }
  // Both values start at -1, so these checks also fail if preRender never ran.
  EXPECT_GT(callbacks->lastTime(), 0.0) << "microseconds of the renderer's timer";
  EXPECT_GT(callbacks->lastDelta(), 0.0) << "the first frame measures from initialisation";

  m_manager->removeRenderCallbacks(callbacks);
  callbacks->removeReference();
  m_manager->removeFrameRateListener(listener);
  listener->removeReference();
  m_world->removeWorldObject(moved);  // before its component's manager goes
}

TEST_F(ExplicitRendererTest, CallbacksStartAtTheNextDrainAndStopAfterRemoval) {
  auto* callbacks = new RecordingCallbacks(&m_sequence);
  m_manager->addRenderCallbacks(callbacks);
  EXPECT_TRUE(callbackEntries().empty()) << "queued even on the render thread";
  EXPECT_EQ(callbacks->getReferenceCount(), 2) << "the queued operation holds one";

  m_world->executeFrame();
  EXPECT_EQ(callbackEntries(),
            (Strings{"RenderCallbacks::initialize", "RenderCallbacks::preRender", "RenderCallbacks::postSwap"}));
  const double firstTime = callbacks->lastTime();
  m_world->executeFrame();
  EXPECT_EQ(m_sequence.count("RenderCallbacks::initialize"), 1u);
  EXPECT_EQ(m_sequence.count("RenderCallbacks::preRender"), 2u);
  EXPECT_GT(callbacks->lastTime(), firstTime);
  // Both values come from the latest preRender, as postSwap stores nothing. The second frame's
  // delta must therefore equal the distance between the two recorded times, to a thousandth of a
  // microsecond.
  EXPECT_NEAR(callbacks->lastDelta(), callbacks->lastTime() - firstTime, 1e-3) << "delta in microseconds";

  m_manager->removeRenderCallbacks(callbacks);
  // The frame gives any queued work the chance to finish, so the checks after it see both the
  // silence of the callbacks and the release of the renderer's reference.
  m_world->executeFrame();
  EXPECT_EQ(m_sequence.count("RenderCallbacks::preRender"), 2u);
  EXPECT_EQ(callbacks->getReferenceCount(), 1);
  callbacks->removeReference();
}

TEST_F(ExplicitRendererTest, FrameRateListenersReportEveryFrequencyFrames) {
  auto* everyThird = new RecordingFrameRateListener;
  everyThird->setFrequency(3);
  auto* everyFrame = new RecordingFrameRateListener;
  everyFrame->setFrequency(1);
  m_manager->addFrameRateListener(everyThird);
  m_manager->addFrameRateListener(everyFrame);
  ASSERT_EQ(m_manager->getNumFrameRateListeners(), 2);
  EXPECT_EQ(m_manager->getFrameRateListener(0), everyThird);
  EXPECT_EQ(m_manager->getFrameRateListener(1), everyFrame);

  // The sleep comes before each frame, the first included, and sleep_for never returns early.
  // Three frames thus take at least 30 ms, which caps the reported rate at 3 / 0.030 = 100 frames
  // a second.
  constexpr auto kFrameGap = std::chrono::milliseconds(10);
  for (int frame = 1; frame <= 9; ++frame) {
    std::this_thread::sleep_for(kFrameGap);
    m_world->executeFrame();
    // Integer division gives the reports due so far: 0 after frame 2, 1 after frame 3, 3 after
    // frame 9.
    EXPECT_EQ(everyThird->rates().size(), static_cast<size_t>(frame / 3)) << "frame " << frame;
    EXPECT_EQ(everyFrame->rates().size(), static_cast<size_t>(frame)) << "frame " << frame;
  }
  // At least three gaps lie between two reports of the first: at most 3 / 0.030 s.
  for (float rate : everyThird->rates()) {
    EXPECT_GT(rate, 0.0f);
    EXPECT_LE(rate, 3.0f / 0.030f);
  }

  m_manager->removeFrameRateListener(everyThird);
  // Removal shows in the count at once, without a frame in between.
  EXPECT_EQ(m_manager->getNumFrameRateListeners(), 1);
  m_world->executeFrame();
  EXPECT_EQ(everyThird->rates().size(), 3u);
  // Added again it counts from the start and keeps its frequency.
  m_manager->addFrameRateListener(everyThird);
  // Two frames after being added again the listener is still silent, and the third brings its
  // fourth report. The frame it missed while removed does not count.
  m_world->executeFrame();
  m_world->executeFrame();
  EXPECT_EQ(everyThird->rates().size(), 3u);
  m_world->executeFrame();
  EXPECT_EQ(everyThird->rates().size(), 4u);

  m_manager->removeAllFrameRateListeners();
  EXPECT_EQ(m_manager->getNumFrameRateListeners(), 0);
  EXPECT_EQ(everyFrame->getReferenceCount(), 1);
  everyThird->removeReference();
  everyFrame->removeReference();
}

TEST_F(ExplicitRendererTest, AListenerMayRemoveItselfDuringItsReport) {
  auto* leaving = new RecordingFrameRateListener;
  auto* staying = new RecordingFrameRateListener;
  for (RecordingFrameRateListener* listener : {leaving, staying}) {
    listener->setFrequency(1);
    m_manager->addFrameRateListener(listener);
  }
  // The listener leaves the list while its own currentFrameRate is running and holding its mutex.
  // Since the list has the last counted reference of the test's making, the renderer has to keep
  // the object alive until the report returns.
  leaving->setOnReport([&] { m_manager->removeFrameRateListener(leaving); });
  leaving->removeReference();  // the renderer's list holds the last reference
  // The leaving listener may be destroyed during this frame, so its pointer must not be used
  // afterwards.
  m_world->executeFrame();
  EXPECT_EQ(m_manager->getNumFrameRateListeners(), 1);
  EXPECT_EQ(m_manager->getFrameRateListener(0), staying);
  m_world->executeFrame();
  // Two reports in two frames show that the first frame still reached this listener, although the
  // one ahead of it was removed in the middle of the reporting.
  EXPECT_EQ(staying->rates().size(), 2u);
  m_manager->removeAllFrameRateListeners();
  staying->removeReference();
}

TEST_F(ExplicitRendererTest, TheFrameCallerIsTheRenderThreadForUpdaters) {
  int runs = 0;
  FunctionUpdater counting([&] { ++runs; });
  EXPECT_TRUE(m_renderer->isCurrentThreadRenderer()) << "before any frame, the initialising thread";
  m_manager->addRenderUpdater(&counting, true);
  EXPECT_EQ(runs, 1) << "runs at once on the render thread";

  // Starts as true so that the check below passes only if the other thread really wrote false.
  bool otherIsRenderer = true;
  std::thread([&] { otherIsRenderer = m_renderer->isCurrentThreadRenderer(); }).join();
  EXPECT_FALSE(otherIsRenderer);

  // From another thread: without waiting it runs at the next frame; waiting, the caller blocks
  // until a frame ran it.
  std::thread([&] { m_manager->addRenderUpdater(&counting, false); }).join();
  EXPECT_EQ(runs, 1);
  m_world->executeFrame();
  EXPECT_EQ(runs, 2);

  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    m_manager->addRenderUpdater(&counting, true);
    returned = true;
  });
  // Frames until the waiter's job has run; it cannot return before.
  while (!returned) {
    // The count is a plain int because the job runs inside executeFrame, on this same thread. If a
    // frame found nothing to run, the waiter has probably not queued its job yet, so the loop
    // yields to let it.
    const int before = runs;
    m_world->executeFrame();
    if (runs == before) std::this_thread::yield();
  }
  waiter.join();
  // Exactly one more run, however many frames the loop needed: a queued job is not repeated by
  // later frames.
  EXPECT_EQ(runs, 3);

  // A frame run by another thread makes that thread the render thread.
  std::thread([&] {
    // The frame moves the render thread's role to this thread, so the waiting call after it runs
    // the job directly. Without that move it would block, as no further frame follows, and the
    // join would hang.
    m_world->executeFrame();
    m_manager->addRenderUpdater(&counting, true);
    EXPECT_TRUE(m_renderer->isCurrentThreadRenderer());
  }).join();
  EXPECT_EQ(runs, 4);
  EXPECT_FALSE(m_renderer->isCurrentThreadRenderer());
}

TEST_F(ExplicitRendererTest, AWaiterReturnsWhenTheRendererShutsDownAndLaterJobsAreDropped) {
  int runs = 0;
  FunctionUpdater counting([&] { ++runs; });
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    m_manager->addRenderUpdater(&counting, true);
    returned = true;
  });
  while (m_renderer->getNumWaitingRenderUpdaters() == 0) std::this_thread::yield();
  // The world's shutdown keeps the renderer of explicit mode, and no frame runs any more.
  m_world->shutdown();
  // A frame asked of a world that has shut down does not drain the queue, so the waiter stays
  // blocked.
  m_world->executeFrame();
  EXPECT_FALSE(returned);
  // Shutting the renderer down wakes the waiter; the renderer goes once it has left.
  orvane::testing::RendererTestAccess::shutdown(m_renderer);
  waiter.join();
  EXPECT_TRUE(m_renderer->isDone());
  // Tried both from the frame-calling thread and from another one: with the renderer done, even a
  // waiting call has to return without running its job, or the test would hang here.
  m_manager->addRenderUpdater(&counting, true);
  std::thread([&] { m_manager->addRenderUpdater(&counting, true); }).join();
  EXPECT_EQ(runs, 0) << "no frame ran them, and a done renderer runs nothing";
}

TEST_F(ExplicitRendererTest, TheOnscreenCameraIsTheLastWindowCameraAndItsRemovalStopsTheHeadPose) {
  CameraComponent* window = addCamera("Window", RenderBuffer::BUFFER_TYPE_WINDOW);
  addCamera("Texture", RenderBuffer::BUFFER_TYPE_TEXTURE);
  EXPECT_EQ(countCalls("addCameraComponent"), 2u) << "registered at once on the render thread";
  m_world->executeFrame();
  // One frame gives one head pose, for the window camera. The texture camera was added last and
  // would have replaced the on-screen buffer if its type did not matter.
  EXPECT_EQ(countCalls("setHeadPose"), 1u) << "a texture camera leaves the on-screen buffer unchanged";
  EXPECT_EQ(m_manager->getCurrentOnscreenRenderBuffer(), window->getRenderBuffer());

  // Index 0 is the window camera's object, the first one added.
  m_world->removeWorldObject(m_objects[0]);
  EXPECT_EQ(countCalls("removeCameraComponent"), 1u);
  // Emptied so that the counts below cover only the frame after the removal.
  m_calls.clear();
  m_world->executeFrame();
  EXPECT_EQ(countCalls("setHeadPose"), 0u);
  EXPECT_EQ(countCalls("makeCurrent"), 1u) << "the texture buffer alone is drawn";
  EXPECT_EQ(m_manager->getCurrentOnscreenRenderBuffer(), nullptr);
}

TEST_F(ExplicitRendererTest, RenderComponentsReachTheTechniqueOfTheirType) {
  RenderTechnique* technique = m_renderer->getRenderTechnique(RenderTechnique::TYPE_DEFAULT);
  // The cast yields null for a missing technique as well as for one of another class, so this also
  // guards the dereference that follows.
  ASSERT_NE(dynamic_cast<orvane::engine::DefaultRenderTechnique*>(technique), nullptr);
  EXPECT_EQ(technique->getType(), RenderTechnique::TYPE_DEFAULT);

  RenderComponent* plain = m_manager->createRenderComponent("Plain", RenderTechnique::TYPE_DEFAULT, true);
  EXPECT_EQ(plain->getManager(), m_manager);
  addObject("Plain", plain);
  ASSERT_EQ(technique->getNumRenderComponents(), 1u);
  EXPECT_EQ(technique->getRenderComponent(0), plain);
  EXPECT_EQ(plain->getRenderTechnique(), technique);

  // A freshly registered type has no technique in the renderer, which is why the lookup gives null
  // and the special component later ends up with none.
  const RenderTechnique::Type registered = RenderTechnique::registerType();
  EXPECT_EQ(m_renderer->getRenderTechnique(registered), nullptr);
  RenderComponent* special = m_manager->createRenderComponent("Special", registered, false);
  addObject("Special", special);
  EXPECT_EQ(technique->getNumRenderComponents(), 1u);
  EXPECT_EQ(special->getRenderTechnique(), nullptr);
  EXPECT_EQ(countCalls("addRenderComponent"), 2u) << "a type without a slot reaches only the back end";

  // The removal is carried out at once, without a frame, because this thread is the render thread.
  // It clears both directions: the technique's list and the component's pointer to the technique.
  m_world->removeWorldObject(m_objects[0]);
  EXPECT_EQ(technique->getNumRenderComponents(), 0u);
  EXPECT_EQ(plain->getRenderTechnique(), nullptr);
  EXPECT_EQ(countCalls("removeRenderComponent"), 1u);
}

TEST(RenderTechnique, RegisteredTypesStartAtThreeAndCountUp) {
  // 3 and 4 when this test runs alone; other tests of the process may have registered before.
  const RenderTechnique::Type first = RenderTechnique::registerType();
  const RenderTechnique::Type second = RenderTechnique::registerType();
  // The counter is shared by the whole process and another test here also registers a type, so
  // only a lower bound holds for the first value; the second must follow it directly.
  EXPECT_GE(first, 3);
  EXPECT_EQ(second, first + 1);
}

TEST(RendererImpl, TheBaseBackEndMakesWorkingObjectsAndDrawsNothing) {
  // Used on its own, with no world or renderer behind it. It creates the objects but the caller
  // owns them, each with one reference.
  orvane::engine::RendererImpl backEnd;
  RenderBuffer* withOrder = backEnd.createRenderBuffer("ordered", RenderBuffer::BUFFER_TYPE_TEXTURE, 32, 16, 5);
  // Without the last argument the order defaults to 0.
  RenderBuffer* plain = backEnd.createRenderBuffer("plain", RenderBuffer::BUFFER_TYPE_WINDOW, 32, 16);
  EXPECT_EQ(withOrder->getOrder(), 5);
  EXPECT_EQ(plain->getOrder(), 0);
  EXPECT_EQ(plain->getWidth(), 32u);
  EXPECT_EQ(plain->getHeight(), 16u);
  EXPECT_EQ(plain->getReferenceCount(), 1);
  CameraComponent* camera = backEnd.createCameraComponent("camera", 1.5f, 0.1f, 10.0f);
  EXPECT_EQ(camera->getName(), "camera");
  EXPECT_FALSE(camera->isLive());
  RenderComponent* component = backEnd.createRenderComponent("shape", RenderTechnique::TYPE_DEFAULT, true);
  EXPECT_EQ(component->getRenderTechniqueType(), RenderTechnique::TYPE_DEFAULT);
  // Succeeds even with a null renderer.
  EXPECT_TRUE(backEnd.makeCurrent(nullptr, plain));
  // Drops the single creation reference of each of the four objects through their common base,
  // while the back end still exists.
  for (orvane::common::ReferenceObject* object :
       std::vector<orvane::common::ReferenceObject*>{withOrder, plain, camera, component})
    object->removeReference();
}
