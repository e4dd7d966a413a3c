// RendererImpl - the base back end's empty operations.
#include "Engine/Render/RendererImpl.h"

namespace orvane {
namespace engine {

RendererImpl::~RendererImpl() = default;

void RendererImpl::initializeRenderer(Renderer* renderer, bool backEndFlag, bool explicitMode,
                                      unsigned int windowHandle, long windowParameter) {}

void RendererImpl::destroyRenderer() {}

void RendererImpl::startFrame(Renderer* renderer) {}

void RendererImpl::endFrame(Renderer* renderer) {}

bool RendererImpl::makeCurrent(Renderer* renderer, RenderBuffer* buffer) { return true; }

void RendererImpl::clear(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::preRender(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::renderScene(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::postRender(Renderer* renderer, RenderBuffer* buffer) {}

void RendererImpl::swap(Renderer* renderer, RenderBuffer* buffer) {}

}  // namespace engine
}  // namespace orvane
