// RenderUpdater - a one-shot job run on the render thread; queued from any thread.
#pragma once

namespace orvane {
namespace engine {

/// Not reference counted: the renderer keeps only a pointer, so the object must stay alive until
/// its update ran. Classes that create or destroy drawing-library objects derive from it.
class RenderUpdater {
 public:
  RenderUpdater() = default;
  virtual ~RenderUpdater();

  /// Once per queuing, on the render thread; nothing in the base.
  virtual void update();
};

}  // namespace engine
}  // namespace orvane
