// MeshToShapeConverter - reading positions and triangles out of OGRE's buffers.
#include "Engine/3rdParty/btogre/MeshToShapeConverter.h"

#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <btBulletDynamicsCommon.h>

namespace BtOgre {

// A null entity leaves both arrays empty. Otherwise all vertices end up in one array, and each
// submesh's indices are shifted to match it.
MeshToShapeConverter::MeshToShapeConverter(Ogre::Entity* entity, const Ogre::Matrix4& transform)
    : m_transform(transform), m_entity(entity), m_node(entity ? entity->getParentNode() : nullptr) {
  if (!entity) return;
  const Ogre::MeshPtr& mesh = entity->getMesh();
  // Shared vertices go in first and so start at position 0, which is why submeshes that use them
  // pass an offset of 0.
  if (mesh->sharedVertexData) appendVertexData(mesh->sharedVertexData);
  for (unsigned int i = 0; i < entity->getNumSubEntities(); ++i) {
    const Ogre::SubMesh* sub = entity->getSubEntity(i)->getSubMesh();
    if (sub->useSharedVertices) {
      appendIndexData(sub->indexData, 0);
    } else {
      // The offset must be read before the submesh's own vertices are appended. With 100 vertices
      // gathered, its index 5 becomes 105; with the two calls swapped, a submesh of 20 vertices
      // would get 125.
      appendIndexData(sub->indexData, getVertexCount());
      appendVertexData(sub->vertexData);
    }
  }
}

MeshToShapeConverter::~MeshToShapeConverter() = default;

void MeshToShapeConverter::appendVertexData(const Ogre::VertexData* data) {
  if (!data) return;
  const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
  if (!position) return;
  const Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
  const size_t first = m_vertices.size();
  m_vertices.resize(first + data->vertexCount * 3);
  const auto* vertex = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
  // vertexStart counts vertices, so it is multiplied by the vertex size in bytes.
  vertex += data->vertexStart * buffer->getVertexSize();
  for (size_t i = 0; i < data->vertexCount; ++i, vertex += buffer->getVertexSize()) {
    float* read = nullptr;
    // Adds the position element's offset within the vertex. OGRE's function takes a non-const
    // pointer, hence the cast; the data is only read.
    position->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &read);
    const Ogre::Vector3 point = m_transform * Ogre::Vector3(read[0], read[1], read[2]);
    m_vertices[first + i * 3] = point.x;
    m_vertices[first + i * 3 + 1] = point.y;
    m_vertices[first + i * 3 + 2] = point.z;
  }
  buffer->unlock();
}

void MeshToShapeConverter::appendIndexData(const Ogre::IndexData* data, unsigned int offset) {
  if (!data || !data->indexBuffer) return;
  // Integer division drops an incomplete last triangle: 10 indices give 3 triangles and 9 copied
  // indices.
  const size_t triangles = data->indexCount / 3;
  const size_t first = m_indices.size();
  m_indices.resize(first + triangles * 3);
  const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
  const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
  const void* raw = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
  for (size_t i = 0; i < triangles * 3; ++i) {
    // indexStart counts indices, not bytes, so it is applied after the cast to the 16-bit or
    // 32-bit type.
    const size_t at = data->indexStart + i;
    const unsigned int index = wide ? static_cast<const uint32_t*>(raw)[at] : static_cast<const uint16_t*>(raw)[at];
    m_indices[first + i] = index + offset;
  }
  buffer->unlock();
}

btConvexHullShape* MeshToShapeConverter::createHullShape() const {
  // The stride is in bytes, three packed floats per point. Bullet copies the points, so the shape
  // does not depend on this converter's lifetime; the caller owns it.
  return new btConvexHullShape(m_vertices.data(), static_cast<int>(getVertexCount()), 3 * sizeof(float));
}

}  // namespace BtOgre
