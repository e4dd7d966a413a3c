// CollisionCone - shape values.
#include "Engine/Collision/CollisionCone.h"

namespace orvane {
namespace engine {

CollisionCone::CollisionCone(float height, float radius)
    : CollisionShape(TYPE_CONE), m_height(height), m_radius(radius) {}

CollisionCone::~CollisionCone() = default;

}  // namespace engine
}  // namespace orvane
