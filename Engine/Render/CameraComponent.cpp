// CameraComponent - the render-buffer link of the base camera.
#include "Engine/Render/CameraComponent.h"

#include <mutex>

#include "Engine/Render/RenderBuffer.h"

namespace orvane {
namespace engine {

CameraComponent::CameraComponent(const std::string& name) : Component(name, TYPE_CAMERA) {}

CameraComponent::~CameraComponent() { replaceRenderBuffer(nullptr); }

void CameraComponent::setRenderBuffer(RenderBuffer* buffer) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  replaceRenderBuffer(buffer);
  setUpdateFlag(CAMERA_UPDATE_FLAG_RENDER_BUFFER);
}

void CameraComponent::replaceRenderBuffer(RenderBuffer* buffer) {
  if (buffer == m_renderBuffer) return;
  if (buffer) {
    buffer->setCameraComponent(this);
    buffer->addReference();
  }
  if (m_renderBuffer) {
    m_renderBuffer->setCameraComponent(nullptr);
    m_renderBuffer->removeReference();
  }
  m_renderBuffer = buffer;
}

}  // namespace engine
}  // namespace orvane
