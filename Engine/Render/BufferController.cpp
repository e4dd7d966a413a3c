// BufferController - the base's empty frame operations.
#include "Engine/Render/BufferController.h"

namespace orvane {
namespace engine {

// Gives each frame operation a do-nothing default, so a derived controller overrides just what it
// needs; the queries answer as for an empty controller.
BufferController::~BufferController() = default;

void BufferController::startFrame(Renderer* renderer) {}

void BufferController::endFrame(Renderer* renderer) {}

void BufferController::renderScene(Renderer* renderer) {}

// Takes no reference, so the buffer's lifetime stays with the caller.
void BufferController::addBuffer(RenderBuffer* buffer) {}

void BufferController::removeBuffer(RenderBuffer* buffer) {}

bool BufferController::hasAnyBuffers() const { return false; }

RenderBuffer* BufferController::getCurrentOnscreenBuffer() const { return nullptr; }

}  // namespace engine
}  // namespace orvane
