// RenderComponent - visibility, HUD flag and the bounds protocol of the base.
#include "Engine/Render/RenderComponent.h"

#include <mutex>

namespace orvane {
namespace engine {

RenderComponent::RenderComponent(const std::string& name, RenderTechnique::Type const& techniqueType)
    : Component(name, TYPE_RENDER), m_renderTechniqueType(techniqueType) {}

RenderComponent::~RenderComponent() = default;

void RenderComponent::setVisible(bool visible) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  m_visible = visible;
  setBoundsDirty(true);
  setUpdateFlag(RENDER_UPDATE_FLAG_VISIBLE);
}

void RenderComponent::setPassDepthBias(float bias) {}

bool RenderComponent::getLocalBounds(common::BoundingBox& bounds) { return calculateBounds(true, bounds); }

bool RenderComponent::calculateBounds(bool force, common::BoundingBox& bounds) { return false; }

void RenderComponent::setBoundsDirty(bool dirty) { m_boundsDirty = true; }

}  // namespace engine
}  // namespace orvane
