// CollisionHull - hull from a vertex buffer or a render component.
#include "Engine/Collision/CollisionHull.h"

#include "Engine/Render/Geometry.h"
#include "OVCommon/Error.h"

namespace orvane {
namespace engine {

// Supplies the points of a convex hull by borrowing a vertex buffer, given directly or found
// through a render component's first geometry.
CollisionHull::CollisionHull(const VertexBuffer& buffer) : CollisionShape(TYPE_HULL), m_vertexBuffer(&buffer) {}

CollisionHull::CollisionHull(const RenderComponent& component) : CollisionShape(TYPE_HULL) {
  // Without a geometry the pointer keeps its in-class null, the case getVertexBuffer checks for.
  if (const Geometry* geometry = takeFirstGeometry(component)) m_vertexBuffer = geometry->getVertexBuffer();
}

CollisionHull::~CollisionHull() = default;

const VertexBuffer* CollisionHull::getVertexBuffer() const {
  OV_CHECK(m_vertexBuffer, common::Error::CHECK_TYPE_PRECONDITION, "Failed to get VertexBuffer.");
  return m_vertexBuffer;
}

}  // namespace engine
}  // namespace orvane
