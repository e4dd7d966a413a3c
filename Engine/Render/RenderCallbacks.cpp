// RenderCallbacks - the empty hooks of the base.
#include "Engine/Render/RenderCallbacks.h"

namespace orvane {
namespace engine {

RenderCallbacks::~RenderCallbacks() = default;

void RenderCallbacks::initialize() {}

void RenderCallbacks::preRender(double time, double delta) {}

void RenderCallbacks::postSwap(double time, double delta) {}

}  // namespace engine
}  // namespace orvane
