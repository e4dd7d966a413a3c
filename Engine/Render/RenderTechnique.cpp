// RenderTechnique - the component list of a technique and the registration of technique types.
#include "Engine/Render/RenderTechnique.h"

#include "Engine/Render/RenderComponent.h"

namespace orvane {
namespace engine {

// Types 1 and 2 are reserved: the first registered type is 3.
RegisterTypeUtil<RenderTechnique::Type> RenderTechnique::m_typeRegistrar(2);

RenderTechnique::RenderTechnique(Type const& type) : m_type(type) {}

RenderTechnique::~RenderTechnique() {
  // The components may outlive the technique: they must not keep pointing at it.
  for (RenderComponent* component : m_renderComponents) component->setRenderTechnique(nullptr);
}

void RenderTechnique::initialize() {}

void RenderTechnique::startFrame() {}

void RenderTechnique::endFrame() {}

void RenderTechnique::addRenderComponent(Renderer* renderer, RenderComponent* component) {
  m_renderComponents.insert(component);
  component->setRenderTechnique(this);
}

void RenderTechnique::removeRenderComponent(Renderer* renderer, RenderComponent* component) {
  // Cleared before the list drops what may be the last reference.
  if (m_renderComponents.contains(component)) component->setRenderTechnique(nullptr);
  m_renderComponents.remove(component);
}

RenderComponent* RenderTechnique::getRenderComponent(unsigned index) const { return m_renderComponents.get(index); }

unsigned RenderTechnique::getNumRenderComponents() const { return m_renderComponents.getSize(); }

RenderTechnique::Type RenderTechnique::registerType() { return m_typeRegistrar.registerType(); }

}  // namespace engine
}  // namespace orvane
