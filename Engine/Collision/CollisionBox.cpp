// CollisionBox - shape values.
#include "Engine/Collision/CollisionBox.h"

namespace orvane {
namespace engine {

CollisionBox::CollisionBox(const common::Vector3& dimensions) : CollisionShape(TYPE_BOX), m_dimensions(dimensions) {}

CollisionBox::~CollisionBox() = default;

}  // namespace engine
}  // namespace orvane
