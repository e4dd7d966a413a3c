// DefaultBufferController - buffer bookkeeping and the per-buffer drawing sequence.
#include "Engine/Render/DefaultBufferController.h"

#include <algorithm>

#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/Renderer.h"

namespace orvane {
namespace engine {

// Draws the added buffers through the renderer, one after another. startFrame must come before
// renderScene, since it copies pending additions and removals into the active list that
// renderScene walks. The added and released lists carry the references; the active list and the
// on-screen pointer merely borrow them.
DefaultBufferController::~DefaultBufferController() {
  releaseBuffers(m_addedBuffers);
  releaseBuffers(m_releasedBuffers);
}

void DefaultBufferController::releaseBuffers(std::vector<RenderBuffer*>& buffers) {
  // Emptying the list before dropping references means a buffer destroyed here cannot disturb the
  // loop by changing that list.
  std::vector<RenderBuffer*> dropped;
  dropped.swap(buffers);
  for (RenderBuffer* buffer : dropped) buffer->removeReference();
}

void DefaultBufferController::startFrame(Renderer* renderer) {
  updateBuffers();
  renderer->startFrame();
}

void DefaultBufferController::endFrame(Renderer* renderer) { renderer->endFrame(); }

void DefaultBufferController::renderScene(Renderer* renderer) {
  for (RenderBuffer* buffer : m_activeBuffers)
    if (buffer->isEnabled()) drawBuffer(renderer, buffer);
}

void DefaultBufferController::drawBuffer(Renderer* renderer, RenderBuffer* buffer) {
  // Done before the camera check, so a buffer without a camera still becomes current but is
  // neither cleared nor swapped.
  renderer->makeCurrent(buffer);
  if (!buffer->getCameraComponent()) return;
  renderer->clear(buffer);
  renderer->preRender(buffer);
  renderer->renderScene(buffer);
  renderer->postRender(buffer);
  renderer->swap(buffer);
}

void DefaultBufferController::addBuffer(RenderBuffer* buffer) {
  // Lock: controller lock.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  buffer->addReference();
  m_addedBuffers.push_back(buffer);
  m_changed = true;
}

void DefaultBufferController::removeBuffer(RenderBuffer* buffer) {
  // Lock: controller lock.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto found = std::find(m_addedBuffers.begin(), m_addedBuffers.end(), buffer);
  if (found == m_addedBuffers.end()) return;
  m_addedBuffers.erase(found);
  // The active list and the on-screen pointer may still name the buffer until the next rebuild.
  m_releasedBuffers.push_back(buffer);
  m_changed = true;
}

// Answers from the active list, so a newly added buffer counts from the next startFrame on.
bool DefaultBufferController::hasAnyBuffers() const { return !m_activeBuffers.empty(); }

RenderBuffer* DefaultBufferController::getCurrentOnscreenBuffer() const { return m_onscreenBuffer; }

void DefaultBufferController::updateBuffers() {
  // Lock: controller lock.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_changed) return;
  // Copies pointers without taking references.
  m_activeBuffers = m_addedBuffers;
  RenderBuffer* onscreen = nullptr;
  for (RenderBuffer* buffer : m_activeBuffers)
    if (buffer->getType() == RenderBuffer::BUFFER_TYPE_WINDOW) onscreen = buffer;
  // Stored once after the search, so other threads never see a passing null while a window buffer
  // exists.
  m_onscreenBuffer = onscreen;
  m_changed = false;
  // Comes last, when neither the active list nor the on-screen pointer depends on these
  // references. A buffer added twice and removed once loses one reference here and keeps the
  // other.
  releaseBuffers(m_releasedBuffers);
}

}  // namespace engine
}  // namespace orvane
