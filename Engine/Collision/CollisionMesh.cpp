// CollisionMesh - mesh from a vertex buffer and indices, or from a render component.
#include "Engine/Collision/CollisionMesh.h"

#include "Engine/Render/Geometry.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

// Holds triangle data for collision: a borrowed vertex buffer plus indices copied into the mesh,
// from the caller's array or a render component's first geometry. Both ways size the list before
// filling it.
CollisionMesh::CollisionMesh(const VertexBuffer& buffer, unsigned int numIndices, const int* indices)
    : CollisionShape(TYPE_MESH), m_vertexBuffer(&buffer) {
  setIndices(numIndices, indices);
}

CollisionMesh::CollisionMesh(const RenderComponent& component) : CollisionShape(TYPE_MESH) {
  const Geometry* geometry = takeFirstGeometry(component);
  if (!geometry) return;
  OV_CHECK(geometry->getPrimitiveType() == Geometry::PRIMITIVE_TYPE_TRIANGLES, common::Error::CHECK_TYPE_PRECONDITION,
           "Unsupported primitive type for CollisionMesh vertex buffer");
  m_vertexBuffer = geometry->getVertexBuffer();
  const unsigned int count = geometry->getNumIndices();
  // getIndices writes through data(), so the vector must already hold count entries; a count of 0
  // leaves the list empty.
  m_indices.assign(count, 0u);
  if (count) geometry->getIndices(0, count, m_indices.data());
}

CollisionMesh::~CollisionMesh() = default;

const unsigned int* CollisionMesh::getIndices() const {
  if (m_indices.empty()) {
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "No indices found.");
#endif
    return nullptr;
  }
  return m_indices.data();
}

void CollisionMesh::setIndices(unsigned int numIndices, const int* indices) {
  m_indices.assign(numIndices, 0u);
  // A null indices ends the loop at once and leaves numIndices zeros, not an empty list: for 6,
  // getNumIndices still answers 6.
  for (unsigned int i = 0; indices && i < numIndices; ++i) m_indices[i] = static_cast<unsigned int>(indices[i]);
}

}  // namespace engine
}  // namespace orvane
