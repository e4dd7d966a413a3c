// CollisionSphere - a sphere; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class CollisionSphere : public CollisionShape {
 public:
  explicit CollisionSphere(float radius);
  ~CollisionSphere() override;

  float getRadius() const { return m_radius; }

 protected:
  void setRadius(float radius) { m_radius = radius; }

 private:
  float m_radius;
};

}  // namespace engine
}  // namespace orvane
