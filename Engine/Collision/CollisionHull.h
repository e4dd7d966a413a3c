// CollisionHull - the convex hull of a vertex buffer; built on one thread, then only read.
#pragma once

#include "Engine/Collision/CollisionShape.h"

namespace orvane {
namespace engine {

class RenderComponent;
class VertexBuffer;

/// Keeps a plain pointer to the buffer: its owner (normally the render component's geometry)
/// keeps it alive while the shape is used.
class CollisionHull : public CollisionShape {
 public:
  explicit CollisionHull(const VertexBuffer& buffer);
  /// The buffer of the first geometry of the first set; null when set 0 is empty.
  explicit CollisionHull(const RenderComponent& component);
  ~CollisionHull() override;

  /// The buffer, or null when the hull has none.
  const VertexBuffer* getVertexBuffer() const;

 protected:
  void setVertexBuffer(const VertexBuffer* buffer) { m_vertexBuffer = buffer; }

 private:
  const VertexBuffer* m_vertexBuffer = nullptr;
};

}  // namespace engine
}  // namespace orvane
