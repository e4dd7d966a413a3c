// CollisionCylinder - shape values.
#include "Engine/Collision/CollisionCylinder.h"

namespace orvane {
namespace engine {

CollisionCylinder::CollisionCylinder(float height, float radius)
    : CollisionShape(TYPE_CYLINDER), m_height(height), m_radius(radius) {}

CollisionCylinder::~CollisionCylinder() = default;

}  // namespace engine
}  // namespace orvane
