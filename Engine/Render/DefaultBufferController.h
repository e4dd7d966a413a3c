// DefaultBufferController - draws every added buffer in the order of addition; frames on the render thread, add/remove
// from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "Engine/Render/BufferController.h"

namespace orvane {
namespace engine {

/// Adds and removes only touch the added buffers under the lock; the active list that a frame
/// draws is rebuilt from them at the frame's start, so drawing never holds the lock and a change
/// made during a frame shows from the next one.
class DefaultBufferController : public BufferController {
 public:
  DefaultBufferController() = default;
  DefaultBufferController(const DefaultBufferController&) = delete;
  DefaultBufferController& operator=(const DefaultBufferController&) = delete;
  /// Drops the references on the added buffers.
  ~DefaultBufferController() override;

  // BufferController
  /// Rebuilds the active buffers when changed, then starts the renderer's frame.
  void startFrame(Renderer* renderer) override;
  void endFrame(Renderer* renderer) override;
  /// Each enabled active buffer is made current; one with a camera is also cleared and drawn.
  void renderScene(Renderer* renderer) override;
  /// Takes a reference; a buffer added twice is held and drawn twice.
  void addBuffer(RenderBuffer* buffer) override;
  /// Takes out the first occurrence; a buffer not held is left alone. Its reference is dropped at
  /// the next rebuild, so that the current frame's pointers to it stay valid.
  void removeBuffer(RenderBuffer* buffer) override;
  bool hasAnyBuffers() const override;
  /// The last window buffer of the latest rebuild, or null.
  RenderBuffer* getCurrentOnscreenBuffer() const override;

 private:
  void updateBuffers();
  void drawBuffer(Renderer* renderer, RenderBuffer* buffer);
  static void releaseBuffers(std::vector<RenderBuffer*>& buffers);

  std::vector<RenderBuffer*> m_addedBuffers;
  std::vector<RenderBuffer*> m_activeBuffers;
  /// Removed since the last rebuild, each with the reference it was held by.
  std::vector<RenderBuffer*> m_releasedBuffers;
  /// Read from any thread (billboards, audio), written at the render thread's frame start.
  std::atomic<RenderBuffer*> m_onscreenBuffer{nullptr};
  bool m_changed = false;
  std::recursive_mutex m_lock;
};

}  // namespace engine
}  // namespace orvane
