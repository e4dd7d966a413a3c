// MeshToShapeConverter - gathers an OGRE entity's vertex positions and triangles into Bullet shapes; render thread
// only (it reads OGRE's hardware buffers).
#pragma once

#include <OgreMatrix4.h>

#include <vector>

class btConvexHullShape;

namespace Ogre {
class Entity;
class IndexData;
class Node;
class VertexData;
}  // namespace Ogre

namespace BtOgre {

/// Positions are transformed by the given matrix (translation included) as they are read.
class MeshToShapeConverter {
 public:
  MeshToShapeConverter(Ogre::Entity* entity, const Ogre::Matrix4& transform);
  ~MeshToShapeConverter();
  MeshToShapeConverter(const MeshToShapeConverter&) = delete;
  MeshToShapeConverter& operator=(const MeshToShapeConverter&) = delete;

  /// A new hull of the gathered positions; the indices are not used.
  btConvexHullShape* createHullShape() const;

  unsigned int getVertexCount() const { return static_cast<unsigned int>(m_vertices.size() / 3); }
  unsigned int getIndexCount() const { return static_cast<unsigned int>(m_indices.size()); }
  const float* getVertices() const { return m_vertices.data(); }
  const unsigned int* getIndices() const { return m_indices.data(); }

 private:
  void appendVertexData(const Ogre::VertexData* data);
  void appendIndexData(const Ogre::IndexData* data, unsigned int offset);

  std::vector<float> m_vertices;  ///< three floats per position
  std::vector<unsigned int> m_indices;
  Ogre::Matrix4 m_transform;
  Ogre::Entity* m_entity;
  Ogre::Node* m_node;
};

}  // namespace BtOgre
