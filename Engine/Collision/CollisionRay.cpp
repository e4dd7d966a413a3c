// CollisionRay - shape values.
#include "Engine/Collision/CollisionRay.h"

namespace orvane {
namespace engine {

CollisionRay::CollisionRay(float length) : CollisionShape(TYPE_RAY), m_length(length) {}

CollisionRay::~CollisionRay() = default;

}  // namespace engine
}  // namespace orvane
