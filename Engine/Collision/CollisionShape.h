// CollisionShape - back-end-neutral volume of a collidable; built on one thread, then only read.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Geometry;
class RenderComponent;

/// A small reference-counted value holder; the type is fixed at construction. Nothing here locks.
class CollisionShape : public common::ReferenceObject {
 public:
  enum Type {
    TYPE_NONE = -1,
    TYPE_RAY = 0,
    TYPE_CONE = 1,
    TYPE_CYLINDER = 2,
    TYPE_BOX = 3,
    TYPE_SPHERE = 4,
    TYPE_HULL = 5,
    TYPE_MESH = 6,
    NUM_TYPES
  };

  explicit CollisionShape(Type type) : m_type(type) {}
  CollisionShape(const CollisionShape&) = delete;
  CollisionShape& operator=(const CollisionShape&) = delete;
  ~CollisionShape() override;

  Type getType() const { return m_type; }

 protected:
  /// For the shapes built from render geometry: the geometry at position 0 of set 0, or null.
  /// Every other geometry of every set is ignored with a warning.
  static Geometry* takeFirstGeometry(const RenderComponent& component);

 private:
  Type m_type;
};

}  // namespace engine
}  // namespace orvane
