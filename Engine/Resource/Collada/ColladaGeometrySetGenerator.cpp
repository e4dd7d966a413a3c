// ColladaGeometrySetGenerator - COLLADA mesh primitives into engine geometry; the thread of one load.
#include "Engine/Resource/Collada/ColladaGeometrySetGenerator.h"

#include <algorithm>
#include <numeric>

#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Resource/Collada/ColladaWriter.h"
#include "OVCommon/Log.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

namespace {

using common::Vector3;

/// Releases the creating reference once the holder has taken its own.
template <class T>
void appendTo(VertexBuffer& buffer, T* array) {
  if (!array) return;
  buffer.addAttributeArray(array, 0xFFFFFFFF);
  array->removeReference();
}

/// The largest index of the list plus one; 0 for an empty list.
size_t indexBound(const COLLADAFW::UIntValuesArray& indices) {
  unsigned int largest = 0;
  for (size_t i = 0; i < indices.getCount(); ++i)
    if (indices[i] > largest) largest = indices[i];
  return indices.getCount() ? static_cast<size_t>(largest) + 1 : 0;
}

}  // namespace

ColladaGeometrySetGenerator::ColladaGeometrySetGenerator(ColladaWriter* writer, const COLLADAFW::Mesh* mesh)
    : m_writer(writer), m_mesh(mesh) {}

Geometry::PrimitiveType ColladaGeometrySetGenerator::convertPrimitiveType(
    COLLADAFW::MeshPrimitive::PrimitiveType type) {
  switch (type) {
    case COLLADAFW::MeshPrimitive::TRIANGLES:
      return Geometry::PRIMITIVE_TYPE_TRIANGLES;
    case COLLADAFW::MeshPrimitive::TRIANGLE_STRIPS:
      return Geometry::PRIMITIVE_TYPE_TRIANGLE_STRIP;
    case COLLADAFW::MeshPrimitive::TRIANGLE_FANS:
      return Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN;
    default:
      return Geometry::PRIMITIVE_TYPE_UNKNOWN;
  }
}

std::vector<float> ColladaGeometrySetGenerator::extractVertexData(const COLLADAFW::MeshVertexData& data) {
  std::vector<float> values;
  if (data.getType() == COLLADAFW::MeshVertexData::DATA_TYPE_FLOAT) {
    const COLLADAFW::FloatArray* floats = data.getFloatValues();
    if (floats) values.assign(floats->getData(), floats->getData() + floats->getCount());
  } else if (data.getType() == COLLADAFW::MeshVertexData::DATA_TYPE_DOUBLE) {
    const COLLADAFW::DoubleArray* doubles = data.getDoubleValues();
    if (doubles)
      for (size_t i = 0; i < doubles->getCount(); ++i) values.push_back(static_cast<float>((*doubles)[i]));
  }
  return values;
}

void ColladaGeometrySetGenerator::readSource(const COLLADAFW::MeshVertexData& data, VertexSource& source) {
  const COLLADAFW::FloatArray* floats =
      data.getType() == COLLADAFW::MeshVertexData::DATA_TYPE_FLOAT ? data.getFloatValues() : nullptr;
  if (floats) {
    source.values = floats->getData();
    source.size = floats->getCount();
    return;
  }
  source.converted = extractVertexData(data);
  source.values = source.converted.data();
  source.size = source.converted.size();
}

void ColladaGeometrySetGenerator::normaliseSource(VertexSource& source) {
  // Once per source normal rather than once per corner: corners share their source's normals.
  if (source.converted.empty()) source.converted.assign(source.values, source.values + source.size);
  for (size_t i = 0; i + 2 < source.converted.size(); i += 3) {
    Vector3 normal(source.converted[i], source.converted[i + 1], source.converted[i + 2]);
    normal.normalise();
    source.converted[i] = normal.x;
    source.converted[i + 1] = normal.y;
    source.converted[i + 2] = normal.z;
  }
  source.values = source.converted.data();
}

GeometrySet* ColladaGeometrySetGenerator::generate() {
  RenderManager* renderManager = m_writer->getRenderManager();
  if (!renderManager) return nullptr;
  GeometrySet* set =
      renderManager->createGeometrySet((m_writer->getName() + ":" + m_mesh->getName() + ":GeometrySet").c_str());
  if (!set) return nullptr;
  readSource(m_mesh->getPositions(), m_positions);
  readSource(m_mesh->getNormals(), m_normals);
  normaliseSource(m_normals);
  readSource(m_mesh->getUVCoords(), m_textureCoordinates);
  const COLLADAFW::MeshPrimitiveArray& primitives = m_mesh->getMeshPrimitives();
  for (size_t i = 0; i < primitives.getCount(); ++i) {
    Geometry* geometry = generateGeometry(*primitives[i]);
    if (!geometry) continue;
    set->addGeometry(geometry, 0xFFFFFFFF);
    geometry->removeReference();
  }
  return set;
}

ColladaGeometrySetGenerator::TextureSource ColladaGeometrySetGenerator::findTextureSource(
    const COLLADAFW::MeshPrimitive& primitive) const {
  TextureSource source;
  const COLLADAFW::IndexList* list = primitive.getUVCoordIndices(0);
  if (!list) return source;
  source.indices = &list->getIndices();
  source.initialIndex = list->getInitialIndex();
  const COLLADAFW::MeshVertexData& data = m_mesh->getUVCoords();
  size_t input = list->getSetIndex();
  for (size_t i = 0; i < data.getNumInputInfos(); ++i)
    if (data.getName(i) == list->getName()) input = i;
  for (size_t i = 0; i < input && i < data.getNumInputInfos(); ++i) source.firstValue += data.getLength(i);
  source.stride = list->getStride() ? list->getStride() : data.getStride(input);
  if (source.stride < 2) source.stride = 2;
  return source;
}

std::string ColladaGeometrySetGenerator::checkIndices(const COLLADAFW::MeshPrimitive& primitive,
                                                      const TextureSource& texture) const {
  const COLLADAFW::UIntValuesArray& positions = primitive.getPositionIndices();
  const COLLADAFW::UIntValuesArray& normals = primitive.getNormalIndices();
  if (indexBound(positions) * 3 > m_positions.size) return "a position index passes its source";
  if (indexBound(normals) * 3 > m_normals.size) return "a normal index passes its source";
  if (texture.indices && texture.indices->getCount()) {
    for (size_t i = 0; i < texture.indices->getCount(); ++i)
      if ((*texture.indices)[i] < texture.initialIndex) return "a texture-coordinate index passes its source";
    const size_t last = texture.firstValue + (indexBound(*texture.indices) - 1 - texture.initialIndex) * texture.stride;
    if (last + 2 > m_textureCoordinates.size) return "a texture-coordinate index passes its source";
  }
  if (normals.getCount() && normals.getCount() != positions.getCount())
    return "the normal indices do not match the position indices";
  if (texture.indices && texture.indices->getCount() && texture.indices->getCount() != positions.getCount())
    return "the texture-coordinate indices do not match the position indices";
  return "";
}

Geometry* ColladaGeometrySetGenerator::generateGeometry(const COLLADAFW::MeshPrimitive& primitive) {
  const TextureSource texture = findTextureSource(primitive);
  const std::string fault = checkIndices(primitive, texture);
  if (!fault.empty()) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaGeometrySetGenerator. Skipping a primitive of %s:%s: %s.",
                       m_writer->getName().c_str(), m_mesh->getName().c_str(), fault.c_str());
    return nullptr;
  }
  const std::string name =
      m_writer->getName() + ":" + m_mesh->getName() + std::to_string(m_primitiveCounter++) + ":Geometry";
  RenderManager* renderManager = m_writer->getRenderManager();
  VertexBuffer* buffer = renderManager->createVertexBuffer();
  Geometry* geometry =
      renderManager->createGeometry(name.c_str(), convertPrimitiveType(primitive.getPrimitiveType()), buffer);
  if (!geometry) {
    if (buffer) buffer->removeReference();
    return nullptr;
  }
  m_writer->setMaterialSymbol(geometry, primitive.getMaterial());
  AttributeArray* positions =
      expandTriples(primitive.getPositionIndices(), m_positions, AttributeArray::ATTRIBUTE_NAME_POSITION);
  AttributeArray* normals =
      expandTriples(primitive.getNormalIndices(), m_normals, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  AttributeArray* textureCoordinates = makeTextureCoordinates(texture);
  AttributeArray* tangents = nullptr;
  if (textureCoordinates) {
    tangents = new AttributeArray(textureCoordinates->getNumElements(), 3, AttributeArray::ATTRIBUTE_NAME_TANGENT);
    if (!computeTangents(tangents, positions, normals, textureCoordinates))
      std::fill_n(tangents->getWritableData(), tangents->getNumFloats(), 0.0f);
  }
  geometry->beginVertexBufferUpdate();
  appendTo(*buffer, positions);
  appendTo(*buffer, normals);
  appendTo(*buffer, textureCoordinates);
  appendTo(*buffer, tangents);
  geometry->endVertexBufferUpdate();
  buffer->removeReference();
  countUp(*geometry, static_cast<unsigned int>(primitive.getPositionIndices().getCount()));
  return geometry;
}

AttributeArray* ColladaGeometrySetGenerator::expandTriples(const COLLADAFW::UIntValuesArray& indices,
                                                           const VertexSource& source,
                                                           AttributeArray::AttributeName name) {
  if (indices.getCount() == 0) return nullptr;
  const auto count = static_cast<unsigned int>(indices.getCount());
  auto* array = new AttributeArray(count, 3, name);
  float* out = array->getWritableData();
  const unsigned int* index = indices.getData();
  for (unsigned int i = 0; i < count; ++i, out += 3) {
    const float* value = source.values + static_cast<size_t>(index[i]) * 3;
    out[0] = value[0];
    out[1] = value[1];
    out[2] = value[2];
  }
  return array;
}

AttributeArray* ColladaGeometrySetGenerator::makeTextureCoordinates(const TextureSource& texture) const {
  if (!texture.indices || texture.indices->getCount() == 0) return nullptr;
  const auto count = static_cast<unsigned int>(texture.indices->getCount());
  auto* array = new AttributeArray(count, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  array->setNameString(m_mesh->getUVCoords().getName(0).c_str());
  float* out = array->getWritableData();
  const unsigned int* index = texture.indices->getData();
  const float* first = m_textureCoordinates.values + texture.firstValue;
  for (unsigned int i = 0; i < count; ++i, out += 2) {
    const float* value = first + (index[i] - texture.initialIndex) * texture.stride;
    out[0] = value[0];
    out[1] = 1.0f - value[1];
  }
  return array;
}

void ColladaGeometrySetGenerator::countUp(Geometry& geometry, unsigned int count) {
  geometry.createIndexBuffer(count);
  // In blocks: the index buffer is the only array of its size.
  const unsigned int BLOCK = 1024;
  unsigned int block[BLOCK];
  for (unsigned int first = 0; first < count; first += BLOCK) {
    const unsigned int size = std::min(BLOCK, count - first);
    std::iota(block, block + size, first);
    geometry.setIndices(first, size, block);
  }
}

void ColladaGeometrySetGenerator::generateTangents(AttributeArray* tangents, const AttributeArray* positions,
                                                   const AttributeArray* normals,
                                                   const AttributeArray* textureCoordinates) {
  computeTangents(tangents, positions, normals, textureCoordinates);
}

bool ColladaGeometrySetGenerator::computeTangents(AttributeArray* tangents, const AttributeArray* positions,
                                                  const AttributeArray* normals,
                                                  const AttributeArray* textureCoordinates) {
  if (!tangents || !textureCoordinates) return false;
  if (positions && positions->getNumElements() % 3 != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "Cannot generate tangents for non-triangle polygons.  Check position array.");
    return false;
  }
  if (normals && normals->getNumElements() % 3 != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "Cannot generate tangents for non-triangle polygons.  Check normal array.");
    return false;
  }
  if (textureCoordinates->getNumElements() % 3 != 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "Cannot generate tangents for non-triangle polygons.  Check texture coordinate array.");
    return false;
  }
  const unsigned int components = tangents->getNumComponents();
  if (components != 3 && components != 4) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Only 3- and 4-component tangents are supported.");
    return false;
  }
  if (!positions || !normals) return false;
  const unsigned int count = positions->getNumElements();
  if (normals->getNumElements() < count || textureCoordinates->getNumElements() < count ||
      tangents->getNumElements() < count || normals->getNumComponents() < 3 ||
      textureCoordinates->getNumComponents() < 2 || positions->getNumComponents() < 3)
    return false;
  const bool leftHanded = writeTangents(*tangents, *positions, *normals, *textureCoordinates, count);
  if (components == 3 && leftHanded)
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Left-handed tangent space found in attribute array: %s.",
                       textureCoordinates->getNameString().c_str());
  return true;
}

bool ColladaGeometrySetGenerator::writeTangents(AttributeArray& tangents, const AttributeArray& positions,
                                                const AttributeArray& normals, const AttributeArray& textureCoordinates,
                                                unsigned int count) {
  // Straight on the arrays' floats, in one pass over the triangles: this runs for every corner of
  // every loaded mesh.
  const unsigned int ps = positions.getNumComponents(), ns = normals.getNumComponents();
  const unsigned int cs = textureCoordinates.getNumComponents(), ts = tangents.getNumComponents();
  const float* p = positions.getData();
  const float* n = normals.getData();
  const float* c = textureCoordinates.getData();
  float* out = tangents.getWritableData();
  bool leftHanded = false;
  for (unsigned int t = 0; t + 2 < count; t += 3) {
    const float* p0 = p + static_cast<size_t>(t) * ps;
    const float* p1 = p0 + ps;
    const float* p2 = p1 + ps;
    const float* c0 = c + static_cast<size_t>(t) * cs;
    const float* c1 = c0 + cs;
    const float* c2 = c1 + cs;
    const Vector3 e1(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
    const Vector3 e2(p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]);
    const float s1 = c1[0] - c0[0], t1 = c1[1] - c0[1];
    const float s2 = c2[0] - c0[0], t2 = c2[1] - c0[1];
    Vector3 sdir = e1 * t2 - e2 * t1;
    sdir.normalise();
    // Left at its length: the handedness test takes its sign only.
    const Vector3 tdir = e2 * s1 - e1 * s2;
    for (unsigned int i = t; i < t + 3; ++i) {
      const float* corner = n + static_cast<size_t>(i) * ns;
      const Vector3 normal(corner[0], corner[1], corner[2]);
      Vector3 tangent = sdir - normal * normal.dotProduct(sdir);
      tangent.normalise();
      const bool rightHanded = tdir.dotProduct(sdir.crossProduct(normal)) > 0.0f;
      leftHanded = leftHanded || !rightHanded;
      float* element = out + static_cast<size_t>(i) * ts;
      element[0] = tangent.x;
      element[1] = tangent.y;
      element[2] = tangent.z;
      if (ts == 4) element[3] = rightHanded ? 1.0f : -1.0f;
    }
  }
  // Elements past the triangles read zero, as after a failed generation.
  std::fill(out + static_cast<size_t>(count) * ts, out + tangents.getNumFloats(), 0.0f);
  return leftHanded;
}

}  // namespace engine
}  // namespace orvane
