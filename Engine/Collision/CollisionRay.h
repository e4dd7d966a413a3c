// CollisionRay - a ray along the pose's negative Z axis; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class CollisionRay : public CollisionShape {
 public:
  explicit CollisionRay(float length);
  ~CollisionRay() override;

  /// Metres.
  float getLength() const { return m_length; }
  void setLength(float length) { m_length = length; }

 private:
  float m_length;
};

}  // namespace engine
}  // namespace orvane
