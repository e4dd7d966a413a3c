// RendererImpl - the interface between the renderer and a drawing library; also the back end that draws nothing; render
// thread.
#pragma once

namespace orvane {
namespace engine {

class RenderBuffer;
class Renderer;

/// Owned and deleted by the renderer. Every operation does nothing in the base (makeCurrent
/// succeeds), so a world built on it keeps its whole object model but draws nothing: explicit
/// mode. The factories of the rendering objects come with those objects.
class RendererImpl {
 public:
  RendererImpl() = default;
  virtual ~RendererImpl();

  virtual void initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode, unsigned int windowHandle,
                                  long windowParameter);
  virtual void destroyRenderer();

  virtual void startFrame(Renderer* renderer);
  virtual void endFrame(Renderer* renderer);
  /// True when the buffer's target could be made current.
  virtual bool makeCurrent(Renderer* renderer, RenderBuffer* buffer);
  virtual void clear(Renderer* renderer, RenderBuffer* buffer);
  virtual void preRender(Renderer* renderer, RenderBuffer* buffer);
  virtual void renderScene(Renderer* renderer, RenderBuffer* buffer);
  virtual void postRender(Renderer* renderer, RenderBuffer* buffer);
  virtual void swap(Renderer* renderer, RenderBuffer* buffer);
};

}  // namespace engine
}  // namespace orvane
