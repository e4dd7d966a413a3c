// RenderManager and Renderer: the renderer and back end a world gets, the frame's drawing, the on-screen buffer and the
// frame's exception guard.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/BufferController.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/Render/tests/RecordingRendererImpl.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::AudioManager;
using orvane::engine::RenderBuffer;
using orvane::engine::Renderer;
using orvane::engine::RendererImpl;
using orvane::engine::RenderManager;
using orvane::engine::WorldManager;
using orvane::testing::FunctionUpdater;
using orvane::testing::LogCapture;
using orvane::testing::RecordingRendererImpl;
using Call = RecordingRendererImpl::Call;

namespace {

// Varies only the back end, so differences between the tests come from that choice. The world is
// returned through a unique_ptr, which lets a test destroy it early with reset.
std::unique_ptr<WorldManager> makeWorld(Renderer::RenderImpl backEnd) {
  return std::make_unique<WorldManager>("RenderManagerTest", backEnd, false, AudioManager::IMPLEMENTATION_NONE);
}

// Fails at the very start of a frame with a type derived from std::exception, so the exception has
// to travel through the frame code.
class ThrowingRendererImpl : public RendererImpl {
 public:
  // RendererImpl
  void startFrame(Renderer* renderer) override { throw std::length_error("frame too long"); }
};

}  // namespace

TEST(RenderManager, TheExplicitBackEndGivesARunningRendererOverABackEnd) {
  // Begins before the world is built, so messages written during construction are captured too.
  LogCapture log;
  auto world = makeWorld(Renderer::RENDER_IMPL_NULL);
  RenderManager* manager = world->getRenderManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->isRunning());
  EXPECT_EQ(manager->getWorldManager(), world.get());
  ASSERT_NE(manager->getRenderer(), nullptr);
  EXPECT_NE(manager->getRenderer()->getRendererImpl(), nullptr);
  EXPECT_EQ(manager->getRenderer()->getWorldManager(), world.get());
  ASSERT_NE(manager->getRenderer()->getBufferController(), nullptr);
  EXPECT_EQ(manager->getRenderer()->getBufferController()->getWorldManager(), world.get());
  EXPECT_EQ(manager->getCurrentOnscreenRenderBuffer(), nullptr);
  EXPECT_EQ(log.text(), "");
}

TEST(RenderManager, AnUnknownBackEndIsReportedAndLeavesTheRendererWithoutOne) {
  LogCapture log;
  // The count value names no back end. It prints as 2 in the message, and the world falls back to
  // non-explicit mode.
  auto world = makeWorld(Renderer::NUM_RENDER_IMPLS);
  EXPECT_EQ(log.text(), "Unknown Renderer: 2\n");
  EXPECT_FALSE(world->isExplicitMode());
  ASSERT_NE(world->getRenderManager()->getRenderer(), nullptr);
  EXPECT_EQ(world->getRenderManager()->getRenderer()->getRendererImpl(), nullptr);
  EXPECT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), nullptr);
  world->shutdown();
  // Outside explicit mode shutdown drops the render manager, so pointers taken from the world
  // earlier are dangling from here on.
  EXPECT_EQ(world->getRenderManager(), nullptr);
}

TEST(RenderManager, AnExplicitFrameDrawsTheControllersBuffersAndPublishesTheOnscreenOne) {
  // Declared before the world and so destroyed after it: the recording back end still writes to
  // this list from its destructor.
  std::vector<Call> calls;
  auto world = makeWorld(Renderer::RENDER_IMPL_NULL);
  Renderer* renderer = world->getRenderManager()->getRenderer();
  // The renderer takes over the new back end, whose destructor is recorded when the world goes
  // away.
  renderer->setRendererImpl(new RecordingRendererImpl(&calls));
  // Held by a plain pointer whose one reference belongs to this test and is given back in the last
  // line.
  auto* window = new RenderBuffer("window", RenderBuffer::BUFFER_TYPE_WINDOW, 64, 64, 0);
  renderer->getBufferController()->addBuffer(window);
  EXPECT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), nullptr);

  // Runs the frame on the calling thread, so the recorded calls can be read right after it
  // returns.
  world->executeFrame();
  EXPECT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), window);
  EXPECT_EQ(calls, (std::vector<Call>{{"startFrame", nullptr}, {"makeCurrent", window}, {"endFrame", nullptr}}));

  // Forgets the frame, so whatever is recorded next can only come from shutdown.
  calls.clear();
  world->shutdown();
  EXPECT_TRUE(calls.empty()) << "explicit-mode shutdown keeps the render manager";
  ASSERT_NE(world->getRenderManager(), nullptr);
  EXPECT_EQ(world->getRenderManager()->getCurrentOnscreenRenderBuffer(), window);
  world.reset();
  EXPECT_EQ(calls, (std::vector<Call>{{"destroyRenderer", nullptr}, {"~RecordingRendererImpl", nullptr}}))
      << "the destructor frees the kept render manager with its back end";
  // Back to the reference of the test: controller and manager have released theirs.
  EXPECT_EQ(window->getReferenceCount(), 1);
  window->removeReference();
}

TEST(RenderManager, WithoutABackEndEveryEntryPointIsHarmless) {
  LogCapture log;
  auto world = makeWorld(Renderer::NUM_RENDER_IMPLS);
  RenderManager* manager = world->getRenderManager();
  EXPECT_EQ(manager->createCameraComponent("camera", 1.0f, 0.1f, 10.0f), nullptr);
  EXPECT_EQ(manager->createRenderBuffer("buffer", RenderBuffer::BUFFER_TYPE_WINDOW, 8, 8), nullptr);
  EXPECT_EQ(manager->createRenderBuffer("buffer", RenderBuffer::BUFFER_TYPE_WINDOW, 8, 8, 1), nullptr);
  EXPECT_EQ(manager->createRenderComponent("shape", orvane::engine::RenderTechnique::TYPE_DEFAULT, true), nullptr);
  bool ran = false;
  // Lives on the stack, which is fine only because nothing keeps or runs it later.
  FunctionUpdater job([&] { ran = true; });
  manager->addRenderUpdater(&job, true);  // returns: no frame will ever come
  // Repeats the call from a second thread, where waiting for a frame would make join hang forever.
  std::thread([&] { manager->addRenderUpdater(&job, true); }).join();
  EXPECT_FALSE(ran);
  auto* callbacks = new orvane::engine::RenderCallbacks;
  manager->addRenderCallbacks(callbacks);
  // Gives up the test's own reference right after the call.
  callbacks->removeReference();
  manager->setDesiredFrameRate(30.0f);
  world->shutdown();
  // Just the construction message: none of the calls above logs anything.
  EXPECT_EQ(log.text(), "Unknown Renderer: 2\n");
}

TEST(RenderManager, AStandardExceptionEscapingAFrameIsLoggedAndThrownOn) {
  LogCapture log;
  auto world = makeWorld(Renderer::RENDER_IMPL_NULL);
  world->getRenderManager()->getRenderer()->setRendererImpl(new ThrowingRendererImpl);
  try {
    world->executeFrame();
    // Reached only when executeFrame returns normally.
    FAIL() << "the frame's exception did not reach the caller";
  } catch (const std::exception& exception) {
    EXPECT_STREQ(exception.what(), "frame too long");
  }
  // Logged once, and rethrown with its message unchanged.
  EXPECT_EQ(log.text(), "Exception caught: frame too long\n");
}
