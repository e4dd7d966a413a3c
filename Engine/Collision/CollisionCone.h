// CollisionCone - a cone with its apex at the origin; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class CollisionCone : public CollisionShape {
 public:
  CollisionCone(float height, float radius);
  ~CollisionCone() override;

  float getHeight() const { return m_height; }
  float getRadius() const { return m_radius; }

 protected:
  void setHeight(float height) { m_height = height; }
  void setBaseRadius(float radius) { m_radius = radius; }

 private:
  float m_height;
  float m_radius;
};

}  // namespace engine
}  // namespace orvane
