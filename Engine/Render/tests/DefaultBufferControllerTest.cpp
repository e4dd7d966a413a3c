// DefaultBufferController: which buffers a frame draws, in which order, the on-screen buffer and the buffers'
// references.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/DefaultBufferController.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/tests/RecordingRendererImpl.h"

using orvane::engine::CameraComponent;
using orvane::engine::DefaultBufferController;
using orvane::engine::RenderBuffer;
using orvane::engine::Renderer;
using orvane::testing::RecordingRendererImpl;
using Call = RecordingRendererImpl::Call;

namespace {

// Each test gets its own renderer, camera and controller. Buffers come from makeBuffer, which
// leaves their first reference with the fixture, so tests count from 1 and must not drop that
// reference themselves.
class DefaultBufferControllerTest : public ::testing::Test {
 protected:
  DefaultBufferControllerTest() { m_renderer.setRendererImpl(new RecordingRendererImpl(&m_calls)); }
  // This body runs before the members are destroyed, so the renderer is still alive while
  // references are dropped. The controller goes first because it may still hold buffers, and the
  // camera last because the buffers point at it.
  ~DefaultBufferControllerTest() override {
    m_controller->removeReference();
    for (RenderBuffer* buffer : m_buffers) buffer->removeReference();
    m_camera->removeReference();
  }

  RenderBuffer* makeBuffer(const char* name, RenderBuffer::BufferType type, bool withCamera = true, int order = 0) {
    auto* buffer = new RenderBuffer(name, type, 640, 480, order);
    // One camera serves all buffers. Without it a buffer is only made current, which keeps the
    // expected call lists short in tests that are not about drawing.
    if (withCamera) buffer->setCameraComponent(m_camera);
    m_buffers.push_back(buffer);
    return buffer;
  }

  /// One frame as the renderer runs it; returns the back end's calls of that frame.
  std::vector<Call> runFrame() {
    // Also discards calls recorded since the previous frame, so the returned list starts with this
    // frame's startFrame.
    m_calls.clear();
    m_controller->startFrame(&m_renderer);
    // Asked only after startFrame, which applies the queued additions and removals; before it the
    // answer would describe the previous frame.
    if (m_controller->hasAnyBuffers()) m_controller->renderScene(&m_renderer);
    m_controller->endFrame(&m_renderer);
    return m_calls;
  }

  // The six back end calls, in order, for an enabled buffer with a camera.
  static std::vector<Call> drawing(const RenderBuffer* buffer) {
    return {{"makeCurrent", buffer}, {"clear", buffer},      {"preRender", buffer},
            {"renderScene", buffer}, {"postRender", buffer}, {"swap", buffer}};
  }

  std::vector<Call> m_calls;  // declared first: the renderer's back end records into it until destroyed
  Renderer m_renderer;
  CameraComponent* m_camera = new CameraComponent("camera");
  std::vector<RenderBuffer*> m_buffers;
  DefaultBufferController* m_controller = new DefaultBufferController;
};

}  // namespace

TEST_F(DefaultBufferControllerTest, DrawsEnabledBuffersInOrderOfAdditionAndSkipsDrawingWithoutCamera) {
  // The order arguments must not matter: sorting from high to low would put early, with 10, ahead
  // of late, with -5, yet late is expected first because it was added first.
  RenderBuffer* late = makeBuffer("late", RenderBuffer::BUFFER_TYPE_TEXTURE, true, -5);
  RenderBuffer* disabled = makeBuffer("disabled", RenderBuffer::BUFFER_TYPE_WINDOW);
  RenderBuffer* cameraless = makeBuffer("cameraless", RenderBuffer::BUFFER_TYPE_TEXTURE, false);
  RenderBuffer* early = makeBuffer("early", RenderBuffer::BUFFER_TYPE_WINDOW, true, 10);
  // A disabled buffer leaves no trace in the list, not even the makeCurrent that a buffer without
  // a camera still gets.
  disabled->setEnabled(false);
  for (RenderBuffer* buffer : {late, disabled, cameraless, early}) m_controller->addBuffer(buffer);

  // The frame's own calls carry no buffer. The full list has 1 + 6 + 1 + 6 + 1 = 15 entries.
  std::vector<Call> expected{{"startFrame", nullptr}};
  for (const Call& call : drawing(late)) expected.push_back(call);
  expected.push_back({"makeCurrent", cameraless});
  for (const Call& call : drawing(early)) expected.push_back(call);
  expected.push_back({"endFrame", nullptr});
  EXPECT_EQ(runFrame(), expected);
}

TEST_F(DefaultBufferControllerTest, OnscreenBufferIsTheLastWindowBufferOfTheLatestRebuild) {
  struct Case {
    const char* label;
    std::vector<RenderBuffer::BufferType> types;
    int onscreen;  // index into types, -1 for none
  };
  const Case cases[] = {
      {"texture before window", {RenderBuffer::BUFFER_TYPE_TEXTURE, RenderBuffer::BUFFER_TYPE_WINDOW}, 1},
      {"window before texture", {RenderBuffer::BUFFER_TYPE_WINDOW, RenderBuffer::BUFFER_TYPE_TEXTURE}, 0},
      {"two windows", {RenderBuffer::BUFFER_TYPE_WINDOW, RenderBuffer::BUFFER_TYPE_WINDOW}, 1},
      {"textures only", {RenderBuffer::BUFFER_TYPE_TEXTURE, RenderBuffer::BUFFER_TYPE_TEXTURE}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A separate controller for each case, so that window buffers of an earlier case cannot become
    // the on-screen buffer here.
    auto* controller = new DefaultBufferController;
    std::vector<RenderBuffer*> added;
    for (RenderBuffer::BufferType type : c.types) {
      added.push_back(makeBuffer("buffer", type));
      controller->addBuffer(added.back());
    }
    EXPECT_EQ(controller->getCurrentOnscreenBuffer(), nullptr) << "before the first rebuild";
    // Called directly instead of through runFrame, which works on the fixture's controller. It
    // records entry 0 of m_calls, so the first buffer's makeCurrent is entry 1.
    controller->startFrame(&m_renderer);
    EXPECT_EQ(controller->getCurrentOnscreenBuffer(), c.onscreen < 0 ? nullptr : added[c.onscreen]);
    controller->renderScene(&m_renderer);
    EXPECT_EQ(m_calls[1], (Call{"makeCurrent", added[0]})) << "drawn in the order of addition";
    // Without this the next case would find the old calls at the front and index 1 would name a
    // buffer of this case.
    m_calls.clear();
    // Releases the controller's references only; the buffers stay with the fixture until teardown.
    controller->removeReference();
  }
}

TEST_F(DefaultBufferControllerTest, RemovingTheOnlyWindowClearsTheOnscreenBufferAtTheNextRebuild) {
  RenderBuffer* window = makeBuffer("window", RenderBuffer::BUFFER_TYPE_WINDOW);
  m_controller->addBuffer(window);
  runFrame();
  // Shows that the buffer was on screen, without which the checks after the removal would prove
  // nothing.
  ASSERT_EQ(m_controller->getCurrentOnscreenBuffer(), window);

  m_controller->removeBuffer(window);
  EXPECT_EQ(m_controller->getCurrentOnscreenBuffer(), window) << "the current frame keeps its buffers";
  EXPECT_TRUE(m_controller->hasAnyBuffers());
  // The rebuild in startFrame empties the active list, so runFrame skips renderScene and only the
  // frame's two own calls remain.
  EXPECT_EQ(runFrame(), (std::vector<Call>{{"startFrame", nullptr}, {"endFrame", nullptr}}));
  EXPECT_EQ(m_controller->getCurrentOnscreenBuffer(), nullptr);
  EXPECT_FALSE(m_controller->hasAnyBuffers());
}

TEST_F(DefaultBufferControllerTest, ChangesDuringAFrameTakeEffectAtTheNextFrame) {
  RenderBuffer* first = makeBuffer("first", RenderBuffer::BUFFER_TYPE_TEXTURE, false);
  RenderBuffer* second = makeBuffer("second", RenderBuffer::BUFFER_TYPE_TEXTURE, false);
  m_controller->addBuffer(first);
  EXPECT_FALSE(m_controller->hasAnyBuffers()) << "nothing is active before a frame starts";
  // Fixes the active list to first alone. The add and remove that follow are queued, and
  // renderScene must not see them.
  m_controller->startFrame(&m_renderer);
  m_controller->addBuffer(second);
  m_controller->removeBuffer(first);
  // Drops the recorded startFrame so that the comparison covers only what renderScene does.
  m_calls.clear();
  m_controller->renderScene(&m_renderer);
  EXPECT_EQ(m_calls, (std::vector<Call>{{"makeCurrent", first}}));
  EXPECT_EQ(runFrame(), (std::vector<Call>{{"startFrame", nullptr}, {"makeCurrent", second}, {"endFrame", nullptr}}));
}

TEST_F(DefaultBufferControllerTest, DuplicatesAbsentBuffersAndReferences) {
  RenderBuffer* twice = makeBuffer("twice", RenderBuffer::BUFFER_TYPE_TEXTURE, false);
  RenderBuffer* stranger = makeBuffer("stranger", RenderBuffer::BUFFER_TYPE_TEXTURE, false);
  m_controller->addBuffer(twice);
  m_controller->addBuffer(twice);
  // One reference from the test and one for each of the two additions. The same buffer is kept as
  // two entries and is made current twice a frame.
  EXPECT_EQ(twice->getReferenceCount(), 3);
  EXPECT_EQ(runFrame(),
            (std::vector<Call>{
                {"startFrame", nullptr}, {"makeCurrent", twice}, {"makeCurrent", twice}, {"endFrame", nullptr}}));

  // Removing a buffer that was never added changes no count, so the test's single reference
  // remains.
  m_controller->removeBuffer(stranger);
  EXPECT_EQ(stranger->getReferenceCount(), 1);
  m_controller->removeBuffer(twice);
  EXPECT_EQ(twice->getReferenceCount(), 3) << "held until the next rebuild";
  // One removal takes out one entry: the buffer is still drawn once, and the rebuild lowers its
  // count from 3 to 2.
  EXPECT_EQ(runFrame(), (std::vector<Call>{{"startFrame", nullptr}, {"makeCurrent", twice}, {"endFrame", nullptr}}));
  EXPECT_EQ(twice->getReferenceCount(), 2);

  // No frame follows, so this removal is still pending when the controller goes. Its destructor
  // has to release the reference, from 2 to 1.
  m_controller->removeBuffer(twice);
  m_controller->removeReference();
  // The fixture's destructor releases m_controller, so the member needs a live object again.
  m_controller = new DefaultBufferController;
  EXPECT_EQ(twice->getReferenceCount(), 1) << "the destructor drops added and removed buffers alike";
}

TEST_F(DefaultBufferControllerTest, AddsAndRemovesFromOtherThreadsWhileFramesRun) {
  RenderBuffer* buffers[2] = {makeBuffer("a", RenderBuffer::BUFFER_TYPE_WINDOW),
                              makeBuffer("b", RenderBuffer::BUFFER_TYPE_TEXTURE)};
  Renderer silent;  // no back end: nothing recorded from the frame thread
  // Atomic because the test thread sets it while the frame thread reads it.
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  // The pointer is captured by value: a reference to the loop variable would outlive the iteration
  // it belongs to.
  for (RenderBuffer* buffer : buffers)
    threads.emplace_back([this, buffer] {
      // Additions and removals balance for each buffer, so after the last pass nothing may remain,
      // whatever the timing of the frames.
      for (int i = 0; i < 2000; ++i) {
        m_controller->addBuffer(buffer);
        m_controller->removeBuffer(buffer);
      }
    });
  std::thread frames([this, &done, &silent] {
    // One thread runs the frames, so startFrame, renderScene and endFrame keep their order.
    // renderScene is called without asking hasAnyBuffers, so it also meets empty lists.
    while (!done) {
      m_controller->startFrame(&silent);
      m_controller->renderScene(&silent);
      m_controller->endFrame(&silent);
    }
  });
  // The adding threads end before done is set, so the frame loop is not told to stop while they
  // still make changes.
  for (std::thread& thread : threads) thread.join();
  done = true;
  frames.join();
  // Changes queued after the loop's last startFrame are still pending. This final rebuild applies
  // them, and only then can the list be empty and each count be back at 1.
  m_controller->startFrame(&silent);
  EXPECT_FALSE(m_controller->hasAnyBuffers());
  EXPECT_EQ(m_controller->getCurrentOnscreenBuffer(), nullptr);
  for (RenderBuffer* buffer : buffers) EXPECT_EQ(buffer->getReferenceCount(), 1);
}
