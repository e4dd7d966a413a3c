// PhysicsComponent - makes a collidable a rigid body and forwards its body settings; setters on any thread.
#pragma once

#include "Engine/World/Component.h"

namespace orvane {
namespace engine {

class Collidable;
class CollisionComponent;

/// Carries no state of its own: every setting lives in the collidable, on which it holds a
/// reference. Once the collidable is gone the setters do nothing and the getters answer 0 and false.
class PhysicsComponent : public Component {
 public:
  /// Takes component's collidable; PhysicsManager::createComponent tells the collidable.
  PhysicsComponent(const char* name, CollisionComponent& component);
  /// Tells a collidable still linked that it is gone.
  ~PhysicsComponent() override;

  /// Keeps a reference on the new collidable and drops the one on the old one: a body whose
  /// collision component is gone may still be in its system's hands on the physics thread.
  virtual void setCollidable(Collidable* collidable);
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
  friend class Collidable;

  /// For the collidable's destructor: forgets it without touching its count.
  void forgetCollidable() { m_collidable = nullptr; }

  Collidable* m_collidable;
};

}  // namespace engine
}  // namespace orvane
