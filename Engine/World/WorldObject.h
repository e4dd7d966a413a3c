// WorldObject - scene-graph node; the full class arrives with the scene graph.
#pragma once

#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class WorldObject : public common::ReferenceObject {
 public:
  ~WorldObject() override;
  const common::Transform& getWorldTransform();
  const common::Transform& getCachedWorldTransform() const { return m_cachedWorldTransform; }

 private:
  common::Transform m_worldTransform;
  common::Transform m_cachedWorldTransform;
};

}  // namespace engine
}  // namespace orvane
