// ColladaGeometrySetGenerator - COLLADA mesh primitives into engine geometry; the thread of one load.
#include "Engine/Resource/Collada/ColladaGeometrySetGenerator.h"

#include <cmath>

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

/// Unit length, or the vector as it is when it has none.
Vector3 normalised(const Vector3& vector) {
  const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  return length > 0.0f ? Vector3(vector.x / length, vector.y / length, vector.z / length) : vector;
}

Vector3 cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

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
    const Vector3 normal = normalised(Vector3(source.converted[i], source.converted[i + 1], source.converted[i + 2]));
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
  AttributeArray* positions = makePositions(primitive.getPositionIndices());
  AttributeArray* normals = makeNormals(primitive.getNormalIndices());
  AttributeArray* textureCoordinates = makeTextureCoordinates(texture);
  AttributeArray* tangents = nullptr;
  if (textureCoordinates) {
    tangents = new AttributeArray(textureCoordinates->getNumElements(), 3, AttributeArray::ATTRIBUTE_NAME_TANGENT);
    if (!generateTangents(tangents, positions, normals, textureCoordinates, m_scratch)) {
      m_scratch.assign(tangents->getNumFloats(), 0.0f);
      tangents->set(0, tangents->getNumElements(), m_scratch.data());
    }
  }
  geometry->beginVertexBufferUpdate();
  appendTo(*buffer, positions);
  appendTo(*buffer, normals);
  appendTo(*buffer, textureCoordinates);
  appendTo(*buffer, tangents);
  geometry->endVertexBufferUpdate();
  buffer->removeReference();
  const auto count = static_cast<unsigned int>(primitive.getPositionIndices().getCount());
  geometry->createIndexBuffer(count);
  std::vector<unsigned int> indices(count);
  for (unsigned int i = 0; i < count; ++i) indices[i] = i;
  if (count) geometry->setIndices(0, count, indices.data());
  return geometry;
}

AttributeArray* ColladaGeometrySetGenerator::makePositions(const COLLADAFW::UIntValuesArray& indices) {
  if (indices.getCount() == 0) return nullptr;
  const auto count = static_cast<unsigned int>(indices.getCount());
  auto* array = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  std::vector<float>& values = m_scratch;
  values.resize(count * 3);
  for (unsigned int i = 0; i < count; ++i)
    for (unsigned int c = 0; c < 3; ++c) values[i * 3 + c] = m_positions.values[indices[i] * 3 + c];
  array->set(0, count, values.data());
  return array;
}

AttributeArray* ColladaGeometrySetGenerator::makeNormals(const COLLADAFW::UIntValuesArray& indices) {
  if (indices.getCount() == 0) return nullptr;
  const auto count = static_cast<unsigned int>(indices.getCount());
  auto* array = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  std::vector<float>& values = m_scratch;
  values.resize(count * 3);
  for (unsigned int i = 0; i < count; ++i)
    for (unsigned int c = 0; c < 3; ++c) values[i * 3 + c] = m_normals.values[indices[i] * 3 + c];
  array->set(0, count, values.data());
  return array;
}

AttributeArray* ColladaGeometrySetGenerator::makeTextureCoordinates(const TextureSource& texture) {
  if (!texture.indices || texture.indices->getCount() == 0) return nullptr;
  const auto count = static_cast<unsigned int>(texture.indices->getCount());
  auto* array = new AttributeArray(count, 2, AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  array->setNameString(m_mesh->getUVCoords().getName(0).c_str());
  std::vector<float>& values = m_scratch;
  values.resize(count * 2);
  for (unsigned int i = 0; i < count; ++i) {
    const float* source =
        &m_textureCoordinates
             .values[texture.firstValue + ((*texture.indices)[i] - texture.initialIndex) * texture.stride];
    values[i * 2] = source[0];
    values[i * 2 + 1] = 1.0f - source[1];
  }
  array->set(0, count, values.data());
  return array;
}

void ColladaGeometrySetGenerator::generateTangents(AttributeArray* tangents, const AttributeArray* positions,
                                                   const AttributeArray* normals,
                                                   const AttributeArray* textureCoordinates) {
  std::vector<float> scratch;
  generateTangents(tangents, positions, normals, textureCoordinates, scratch);
}

bool ColladaGeometrySetGenerator::generateTangents(AttributeArray* tangents, const AttributeArray* positions,
                                                   const AttributeArray* normals,
                                                   const AttributeArray* textureCoordinates,
                                                   std::vector<float>& scratch) {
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
  // Straight on the arrays' floats: this runs once per corner of every loaded mesh.
  const float* p = positions->getData();
  const float* n = normals->getData();
  const float* c = textureCoordinates->getData();
  const unsigned int ps = positions->getNumComponents(), ns = normals->getNumComponents();
  const unsigned int cs = textureCoordinates->getNumComponents();
  std::vector<float>& result = scratch;
  result.assign(tangents->getNumFloats(), 0.0f);
  bool leftHanded = false;
  for (unsigned int t = 0; t + 2 < count; t += 3) {
    const Vector3 p0(p[t * ps], p[t * ps + 1], p[t * ps + 2]);
    const Vector3 e1 = Vector3(p[(t + 1) * ps], p[(t + 1) * ps + 1], p[(t + 1) * ps + 2]) - p0;
    const Vector3 e2 = Vector3(p[(t + 2) * ps], p[(t + 2) * ps + 1], p[(t + 2) * ps + 2]) - p0;
    const float s1 = c[(t + 1) * cs] - c[t * cs], t1 = c[(t + 1) * cs + 1] - c[t * cs + 1];
    const float s2 = c[(t + 2) * cs] - c[t * cs], t2 = c[(t + 2) * cs + 1] - c[t * cs + 1];
    const Vector3 sdir = normalised(e1 * t2 - e2 * t1);
    const Vector3 tdir = normalised(e2 * s1 - e1 * s2);
    for (unsigned int i = t; i < t + 3; ++i) {
      const Vector3 normal(n[i * ns], n[i * ns + 1], n[i * ns + 2]);
      const Vector3 tangent = normalised(sdir - normal * dot(normal, sdir));
      const bool rightHanded = dot(tdir, cross(sdir, normal)) > 0.0f;
      leftHanded = leftHanded || !rightHanded;
      float* out = &result[static_cast<size_t>(i) * components];
      out[0] = tangent.x;
      out[1] = tangent.y;
      out[2] = tangent.z;
      if (components == 4) out[3] = rightHanded ? 1.0f : -1.0f;
    }
  }
  tangents->set(0, tangents->getNumElements(), result.data());
  if (components == 3 && leftHanded)
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Left-handed tangent space found in attribute array: %s.",
                       textureCoordinates->getNameString().c_str());
  return true;
}

}  // namespace engine
}  // namespace orvane
