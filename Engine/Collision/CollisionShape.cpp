// CollisionShape - shape base.
#include "Engine/Collision/CollisionShape.h"

#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

// Base of the collision shapes, with the search that lets hulls and meshes start from render
// geometry.
CollisionShape::~CollisionShape() = default;

Geometry* CollisionShape::takeFirstGeometry(const RenderComponent& component) {
  Geometry* taken = nullptr;
  for (unsigned int s = 0; s < component.getNumGeometrySets(); ++s) {
    const GeometrySet* set = component.getGeometrySet(s);
    for (unsigned int g = 0; g < set->getNumGeometries(); ++g) {
      // Only set 0 can supply the result: if it is empty and set 1 holds two geometries, both are
      // warned about and null is returned.
      if (s == 0 && g == 0) {
        taken = set->getGeometry(0);
        continue;
      }
      common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Ignoring extra geometry in RenderComponent.");
    }
  }
  return taken;
}

}  // namespace engine
}  // namespace orvane
