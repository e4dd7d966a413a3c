// WorldObject - scene-graph node.
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

WorldObject::~WorldObject() = default;

const common::Transform& WorldObject::getWorldTransform() {
  m_worldTransform = m_cachedWorldTransform;
  return m_worldTransform;
}

}  // namespace engine
}  // namespace orvane
