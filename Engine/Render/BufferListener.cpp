// BufferListener - the base's empty hooks.
#include "Engine/Render/BufferListener.h"

namespace orvane {
namespace engine {

BufferListener::~BufferListener() = default;

void BufferListener::initialize(RenderBuffer* buffer) {}

void BufferListener::preRender(RenderBuffer* buffer) {}

void BufferListener::postRender(RenderBuffer* buffer) {}

}  // namespace engine
}  // namespace orvane
