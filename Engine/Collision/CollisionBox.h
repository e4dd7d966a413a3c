// CollisionBox - a box; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class CollisionBox : public CollisionShape {
 public:
  explicit CollisionBox(const common::Vector3& dimensions);
  ~CollisionBox() override;

  const common::Vector3& getDimensions() const { return m_dimensions; }

 protected:
  void setDimensions(const common::Vector3& dimensions) { m_dimensions = dimensions; }

 private:
  common::Vector3 m_dimensions;
};

}  // namespace engine
}  // namespace orvane
