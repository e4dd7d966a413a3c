// PhysicsComponent - makes a collidable a rigid body and forwards its body settings; setters on any thread.
#pragma once

#include "Engine/World/Component.h"

namespace orvane {
namespace engine {

class Collidable;
class CollisionComponent;

/// Carries no state of its own: every setting lives in the collidable. Once the collidable is
/// gone the setters do nothing and the getters answer 0 and false.
class PhysicsComponent : public Component {
 public:
  /// Takes component's collidable; PhysicsManager::createComponent tells the collidable.
  PhysicsComponent(const char* name, CollisionComponent& component);
  /// Tells a collidable still linked that it is gone.
  ~PhysicsComponent() override;

  /// Plain store: the collidable calls it with itself and, when destroyed, with null.
  virtual void setCollidable(Collidable* collidable) { m_collidable = collidable; }
  virtual void setMass(float mass);
  virtual void setFriction(float friction);
  virtual void setRestitution(float restitution);
  virtual void setDamping(float damping);
  /// Whether contacts of the body push others.
  virtual void setResponseEnabled(bool enabled);

  float getMass() const;
  float getFriction() const;
  float getRestitution() const;
  float getDamping() const;
  bool isResponseEnabled() const;
  Collidable* getCollidable() const { return m_collidable; }

 private:
  Collidable* m_collidable;
};

}  // namespace engine
}  // namespace orvane
