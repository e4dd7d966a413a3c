// CollisionCylinder - a cylinder; the Bullet back end builds nothing for it; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class CollisionCylinder : public CollisionShape {
 public:
  explicit CollisionCylinder(float height = 1.0f, float radius = 0.5f);
  ~CollisionCylinder() override;

  float getHeight() const { return m_height; }
  float getRadius() const { return m_radius; }
  void setHeight(float height) { m_height = height; }
  void setRadius(float radius) { m_radius = radius; }

 private:
  float m_height;
  float m_radius;
};

}  // namespace engine
}  // namespace orvane
