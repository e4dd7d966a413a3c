// CollisionSphere - shape values.
#include "Engine/Collision/CollisionSphere.h"

namespace orvane {
namespace engine {

CollisionSphere::CollisionSphere(float radius) : CollisionShape(TYPE_SPHERE), m_radius(radius) {}

CollisionSphere::~CollisionSphere() = default;

}  // namespace engine
}  // namespace orvane
