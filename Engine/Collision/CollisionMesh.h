// CollisionMesh - a triangle mesh of a vertex buffer and an index list; built on one thread, then only read.
#pragma once

#include <vector>

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class RenderComponent;
class VertexBuffer;

/// Keeps a plain pointer to the buffer (its owner keeps it alive) and its own copy of the indices.
/// An empty index list means the vertices in order, three by three.
class CollisionMesh : public CollisionShape {
 public:
  CollisionMesh(const VertexBuffer& buffer, unsigned int numIndices, const int* indices);
  /// The buffer and indices of the first geometry of the first set; none when set 0 is empty.
  explicit CollisionMesh(const RenderComponent& component);
  ~CollisionMesh() override;

  /// The buffer, or null when the mesh has none.
  const VertexBuffer* getVertexBuffer() const { return m_vertexBuffer; }
  unsigned int getNumIndices() const { return static_cast<unsigned int>(m_indices.size()); }
  /// The first index, or null when the list is empty.
  const unsigned int* getIndices() const;

 protected:
  void setVertexBuffer(const VertexBuffer* buffer) { m_vertexBuffer = buffer; }
  /// Resizes the list to numIndices entries and copies them from indices.
  void setIndices(unsigned int numIndices, const int* indices);

 private:
  const VertexBuffer* m_vertexBuffer = nullptr;
  std::vector<unsigned int> m_indices;
};

}  // namespace engine
}  // namespace orvane
