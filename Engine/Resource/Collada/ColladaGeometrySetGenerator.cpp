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
  // A null array stands for an input the primitive lacks, since makeArray returns null for a count
  // of 0; the buffer then simply gets no such attribute.
  if (!array) return;
  buffer.addAttributeArray(array, 0xFFFFFFFF);
  // This must follow addAttributeArray: dropping the creating reference first could free the array
  // before the buffer holds it.
  array->removeReference();
}

/// Unit length for any length above 0 (however small: sdir comes unnormalised), else as it is.
Vector3 unitLength(const Vector3& vector) {
  const float length = vector.length();
  return length > 0.0f ? vector * (1.0f / length) : vector;
}

/// The smallest and the largest index of a list that is not empty, in one pass.
std::pair<unsigned int, unsigned int> indexRange(const COLLADAFW::UIntValuesArray& indices) {
  // The first element is read without a test, so callers check getCount() before they come here.
  const unsigned int* index = indices.getData();
  unsigned int smallest = index[0], largest = index[0];
  for (size_t i = 1; i < indices.getCount(); ++i) {
    smallest = std::min(smallest, index[i]);
    largest = std::max(largest, index[i]);
  }
  return {smallest, largest};
}

/// The largest index of the list plus one; 0 for an empty list.
size_t indexBound(const COLLADAFW::UIntValuesArray& indices) {
  // The cast comes before the addition so that the largest 32-bit index does not wrap to 0 where
  // size_t is wider. Indices 4, 0, 7 give 8, the number of source elements that must exist.
  return indices.getCount() ? static_cast<size_t>(indexRange(indices).second) + 1 : 0;
}

}  // namespace

// Both pointers are kept as given and never released here. The mesh has to stay alive until
// generate returns, because single-precision sources are read in place from its arrays. The writer
// supplies the load name and the render manager, and receives the material of each geometry.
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

// The type selects the one getter that is valid for the data. A null array or another type falls
// through to an empty vector, which callers see as a source of size 0.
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

// Float data is only pointed to, not copied. Other data goes through extractVertexData, and values
// then points into the source's own converted vector. A copied VertexSource would therefore still
// point into the vector of the one it was copied from, so the sources are filled in place and
// passed by reference.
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

// Doubles already sit in converted and are changed in place. Floats are copied there first,
// because the array belongs to the mesh and is read-only here.
void ColladaGeometrySetGenerator::normaliseSource(VertexSource& source) {
  // Once per source normal rather than once per corner: corners share their source's normals.
  if (source.converted.empty()) source.converted.assign(source.values, source.values + source.size);
  // The bound leaves an incomplete last triple untouched: with 7 floats the loop handles those
  // from 0 and from 3, and float 6 stays as it was.
  for (size_t i = 0; i + 2 < source.converted.size(); i += 3) {
    Vector3 normal(source.converted[i], source.converted[i + 1], source.converted[i + 2]);
    normal.normalise();
    source.converted[i] = normal.x;
    source.converted[i + 1] = normal.y;
    source.converted[i + 2] = normal.z;
  }
  // Without this, single-precision normals would still be read from the mesh's own array, at their
  // original lengths.
  source.values = source.converted.data();
}

// The three sources are read once for the whole mesh and shared by its primitives, so they must be
// ready before the first generateGeometry. Normals are read before they are normalised. Primitives
// that give no geometry are passed over, so the set can come back with fewer geometries than the
// mesh has primitives, or with none.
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
    // The geometry arrives with a reference for this method, which is given up once the set has
    // been handed the geometry.
    geometry->removeReference();
  }
  return set;
}

// Only the primitive's first texture-coordinate list, number 0, is used. Without it the returned
// source has null indices, which the later steps take as no texture coordinates.
ColladaGeometrySetGenerator::TextureSource ColladaGeometrySetGenerator::findTextureSource(
    const COLLADAFW::MeshPrimitive& primitive) const {
  TextureSource source;
  const COLLADAFW::IndexList* list = primitive.getUVCoordIndices(0);
  if (!list) return source;
  source.indices = &list->getIndices();
  source.initialIndex = list->getInitialIndex();
  const COLLADAFW::MeshVertexData& data = m_mesh->getUVCoords();
  // The set index is the fallback; an input whose name equals the list's name overrides it, and
  // the last such input wins.
  size_t input = list->getSetIndex();
  for (size_t i = 0; i < data.getNumInputInfos(); ++i)
    if (data.getName(i) == list->getName()) input = i;
  // The lengths of the inputs before the chosen one add up to its first float. With lengths 200
  // and 100, the second input starts at float 200. The second condition keeps the sum inside the
  // inputs when the set index is larger than their number.
  for (size_t i = 0; i < input && i < data.getNumInputInfos(); ++i) source.firstValue += data.getLength(i);
  // The list's own stride comes first and the input's stride stands in when that is 0. Anything
  // below 2 is raised to 2, because expandTextureCoordinates reads two floats per element.
  source.stride = list->getStride() ? list->getStride() : data.getStride(input);
  if (source.stride < 2) source.stride = 2;
  return source;
}

// This runs before anything is created, and the expand methods rely on it: they read the sources
// without any bounds test of their own. Empty lists pass. A list that is not empty must be as long
// as the position list, since the corners of all arrays are matched by number.
std::string ColladaGeometrySetGenerator::checkIndices(const COLLADAFW::MeshPrimitive& primitive,
                                                      const TextureSource& texture) const {
  const COLLADAFW::UIntValuesArray& positions = primitive.getPositionIndices();
  const COLLADAFW::UIntValuesArray& normals = primitive.getNormalIndices();
  // Three floats are needed per element. A source of 24 floats holds 8 positions: largest index 7
  // gives 8 * 3 = 24 and passes, index 8 gives 27 and is refused.
  if (indexBound(positions) * 3 > m_positions.size) return "a position index passes its source";
  if (indexBound(normals) * 3 > m_normals.size) return "a normal index passes its source";
  if (texture.indices && texture.indices->getCount()) {
    const std::pair<unsigned int, unsigned int> range = indexRange(*texture.indices);
    // The smallest index is tested first because the subtraction below is unsigned and would wrap
    // to a huge value for an index under initialIndex.
    if (range.first < texture.initialIndex) return "a texture-coordinate index passes its source";
    // This is the position of u for the largest index, and v follows it. With firstValue 200,
    // initialIndex 100, stride 2 and largest index 149 it is 200 + 49 * 2 = 298, so the source
    // needs at least 300 floats.
    const size_t last = texture.firstValue + (range.second - texture.initialIndex) * texture.stride;
    if (last + 2 > m_textureCoordinates.size) return "a texture-coordinate index passes its source";
  }
  if (normals.getCount() && normals.getCount() != positions.getCount())
    return "the normal indices do not match the position indices";
  if (texture.indices && texture.indices->getCount() && texture.indices->getCount() != positions.getCount())
    return "the texture-coordinate indices do not match the position indices";
  return "";
}

// Indices are checked first, so a refused primitive leaves no render objects to release. The
// arrays are then made, filled and handed to the vertex buffer, and the geometry is returned with
// a reference for the caller.
Geometry* ColladaGeometrySetGenerator::generateGeometry(const COLLADAFW::MeshPrimitive& primitive) {
  const TextureSource texture = findTextureSource(primitive);
  const std::string fault = checkIndices(primitive, texture);
  if (!fault.empty()) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaGeometrySetGenerator. Skipping a primitive of %s:%s: %s.",
                       m_writer->getName().c_str(), m_mesh->getName().c_str(), fault.c_str());
    return nullptr;
  }
  // The counter moves on only for primitives that passed the check, so skipped ones use up no
  // number. Load "car" and mesh "body" give "car:body0:Geometry", then "car:body1:Geometry".
  const std::string name =
      m_writer->getName() + ":" + m_mesh->getName() + std::to_string(m_primitiveCounter++) + ":Geometry";
  RenderManager* renderManager = m_writer->getRenderManager();
  VertexBuffer* buffer = renderManager->createVertexBuffer();
  Geometry* geometry =
      renderManager->createGeometry(name.c_str(), convertPrimitiveType(primitive.getPrimitiveType()), buffer);
  if (!geometry) {
    // No geometry took the buffer, so the creating reference is released here or the buffer would
    // leak.
    if (buffer) buffer->removeReference();
    return nullptr;
  }
  m_writer->setMaterialSymbol(geometry, primitive.getMaterial());
  AttributeArray* positions =
      makeArray(primitive.getPositionIndices().getCount(), 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  AttributeArray* normals =
      makeArray(primitive.getNormalIndices().getCount(), 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  AttributeArray* textureCoordinates = makeArray(texture.indices ? texture.indices->getCount() : 0, 2,
                                                 AttributeArray::ATTRIBUTE_NAME_TEXTURE_COORDINATES);
  AttributeArray* tangents = nullptr;
  if (textureCoordinates) {
    textureCoordinates->setNameString(m_mesh->getUVCoords().getName(0).c_str());
    // Tangents are made only along with texture coordinates, one per texture coordinate, because
    // their direction follows u across the triangle.
    tangents = new AttributeArray(textureCoordinates->getNumElements(), 3, AttributeArray::ATTRIBUTE_NAME_TANGENT);
  }
  // The arrays are complete before the buffer update begins, so the bracket below only attaches
  // them.
  fillArrays(primitive, texture, positions, normals, textureCoordinates, tangents);
  geometry->beginVertexBufferUpdate();
  appendTo(*buffer, positions);
  appendTo(*buffer, normals);
  appendTo(*buffer, textureCoordinates);
  appendTo(*buffer, tangents);
  geometry->endVertexBufferUpdate();
  // The buffer is not touched after the last appendTo, so the creating reference can go here.
  buffer->removeReference();
  // Every corner has a vertex of its own, so the indices are simply 0 to count - 1.
  countUp(*geometry, static_cast<unsigned int>(primitive.getPositionIndices().getCount()));
  return geometry;
}

AttributeArray* ColladaGeometrySetGenerator::makeArray(size_t count, unsigned int components,
                                                       AttributeArray::AttributeName name) {
  return count ? new AttributeArray(static_cast<unsigned int>(count), components, name) : nullptr;
}

// The arrays may each be null. Within a block the order matters: tangents are computed from the
// expanded arrays, not from the sources, so positions, normals and texture coordinates of the
// block have to be written first. The tangent checks run once, before the loop, so a failure is
// logged once and not per block.
void ColladaGeometrySetGenerator::fillArrays(const COLLADAFW::MeshPrimitive& primitive, const TextureSource& texture,
                                             AttributeArray* positions, AttributeArray* normals,
                                             AttributeArray* textureCoordinates, AttributeArray* tangents) const {
  const bool withTangents = tangents && canGenerateTangents(tangents, positions, normals, textureCoordinates);
  // Every list that is not empty is as long as the position indices (checkIndices). In blocks of
  // whole triangles, so that a block's corners are still in cache when its tangents read them.
  const size_t count = primitive.getPositionIndices().getCount();
  // A multiple of 3, so no triangle is split between blocks. With 6000 corners the blocks are 0 to
  // 3072 and 3072 to 6000.
  const size_t BLOCK = 3 * 1024;
  bool leftHanded = false;
  for (size_t first = 0; first < count; first += BLOCK) {
    const size_t end = std::min(count, first + BLOCK);
    if (positions) expandTriples(primitive.getPositionIndices(), m_positions, *positions, first, end);
    if (normals) expandTriples(primitive.getNormalIndices(), m_normals, *normals, first, end);
    if (textureCoordinates) expandTextureCoordinates(texture, *textureCoordinates, first, end);
    // writeTangents stands left of the || on purpose: the other way round, the first left-handed
    // block would short-circuit the call and leave later blocks without tangents.
    if (withTangents)
      leftHanded = writeTangents(*tangents, *positions, *normals, *textureCoordinates, first, end) || leftHanded;
  }
  // The array goes into the vertex buffer even when no tangents could be computed, so it gets
  // defined values.
  if (tangents && !withTangents) std::fill_n(tangents->getWritableData(), tangents->getNumFloats(), 0.0f);
  if (leftHanded) warnLeftHanded(*textureCoordinates);
}

void ColladaGeometrySetGenerator::expandTriples(const COLLADAFW::UIntValuesArray& indices, const VertexSource& source,
                                                AttributeArray& array, size_t first, size_t end) {
  float* out = array.getWritableData() + first * 3;
  const unsigned int* index = indices.getData();
  for (size_t i = first; i < end; ++i, out += 3) {
    // The index is widened before it is multiplied, so that a large index does not overflow 32
    // bits where size_t is wider.
    const float* value = source.values + static_cast<size_t>(index[i]) * 3;
    out[0] = value[0];
    out[1] = value[1];
    out[2] = value[2];
  }
}

void ColladaGeometrySetGenerator::expandTextureCoordinates(const TextureSource& texture, AttributeArray& array,
                                                           size_t first, size_t end) const {
  float* out = array.getWritableData() + first * 2;
  const unsigned int* index = texture.indices->getData();
  const float* values = m_textureCoordinates.values + texture.firstValue;
  for (size_t i = first; i < end; ++i, out += 2) {
    // Takes the shift out of the index before scaling; checkIndices has made sure that no index is
    // below initialIndex.
    const float* value = values + (index[i] - texture.initialIndex) * texture.stride;
    out[0] = value[0];
    // A v of 0.25 is stored as 0.75. Tangents are computed from these flipped values.
    out[1] = 1.0f - value[1];
  }
}

void ColladaGeometrySetGenerator::countUp(Geometry& geometry, unsigned int count) {
  geometry.createIndexBuffer(count);
  // In blocks: the index buffer is the only array of its size.
  const unsigned int BLOCK = 1024;
  unsigned int block[BLOCK];
  for (unsigned int first = 0; first < count; first += BLOCK) {
    // The last block may be short: 2500 indices go out as 1024, 1024 and 452.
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
  // The same checks as in fillArrays guard writeTangents, which itself tests nothing.
  if (!canGenerateTangents(tangents, positions, normals, textureCoordinates)) return false;
  const unsigned int count = positions->getNumElements();
  const bool leftHanded = writeTangents(*tangents, *positions, *normals, *textureCoordinates, 0, count);
  // Elements past the triangles read zero, as after a failed generation.
  float* out = tangents->getWritableData();
  // The tangent array may be longer than the positions. With 6 positions and 9 three-component
  // tangents, floats 18 to 26 are set to 0.
  std::fill(out + static_cast<size_t>(count) * tangents->getNumComponents(), out + tangents->getNumFloats(), 0.0f);
  // Four-component tangents carry the handedness in their last component; three-component ones
  // cannot, hence the warning only for them.
  if (tangents->getNumComponents() == 3 && leftHanded) warnLeftHanded(*textureCoordinates);
  return true;
}

void ColladaGeometrySetGenerator::warnLeftHanded(const AttributeArray& textureCoordinates) {
  common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Left-handed tangent space found in attribute array: %s.",
                     textureCoordinates.getNameString().c_str());
}

// Missing tangents or texture coordinates are turned down without a log entry, as is a mismatch of
// sizes at the end. Positions or normals that are present are still tested for whole triangles
// before a missing one ends the method.
bool ColladaGeometrySetGenerator::canGenerateTangents(const AttributeArray* tangents, const AttributeArray* positions,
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
  // Positions set the number of corners. The other arrays may be longer but not shorter, and need
  // enough components for the fixed offsets that writeTangents reads.
  return normals->getNumElements() >= count && textureCoordinates->getNumElements() >= count &&
         tangents->getNumElements() >= count && normals->getNumComponents() >= 3 &&
         textureCoordinates->getNumComponents() >= 2 && positions->getNumComponents() >= 3;
}

// For each triangle two edges and their texture-coordinate differences give the directions sdir
// and tdir, and each corner then fits sdir to its own normal. Callers pass a first that is a
// multiple of 3, and arrays that canGenerateTangents has accepted.
bool ColladaGeometrySetGenerator::writeTangents(AttributeArray& tangents, const AttributeArray& positions,
                                                const AttributeArray& normals, const AttributeArray& textureCoordinates,
                                                size_t first, size_t end) {
  // Straight on the arrays' floats: this runs for every corner of every loaded mesh.
  const unsigned int ps = positions.getNumComponents(), ns = normals.getNumComponents();
  const unsigned int cs = textureCoordinates.getNumComponents(), ts = tangents.getNumComponents();
  const float* p = positions.getData();
  const float* n = normals.getData();
  const float* c = textureCoordinates.getData();
  float* out = tangents.getWritableData();
  bool leftHanded = false;
  for (size_t t = first; t + 2 < end; t += 3) {
    const float* p0 = p + t * ps;
    const float* p1 = p0 + ps;
    const float* p2 = p1 + ps;
    const float* c0 = c + t * cs;
    const float* c1 = c0 + cs;
    const float* c2 = c1 + cs;
    const Vector3 e1(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
    const Vector3 e2(p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]);
    const float s1 = c1[0] - c0[0], t1 = c1[1] - c0[1];
    const float s2 = c2[0] - c0[0], t2 = c2[1] - c0[1];
    // Both left at their length: Gram-Schmidt ends in a normalisation, which takes any positive
    // scale of sdir out again, and the handedness test takes a sign only.
    const Vector3 sdir = e1 * t2 - e2 * t1;
    const Vector3 tdir = e2 * s1 - e1 * s2;
    // tdir . (sdir x normal) as normal . (tdir x sdir): one cross product per triangle.
    const Vector3 handedness = tdir.crossProduct(sdir);
    Vector3 normal, tangent;
    bool rightHanded = true;
    for (size_t i = t; i < t + 3; ++i) {
      const float* corner = n + i * ns;
      // A corner with the previous corner's normal has its tangent too (flat-shaded faces).
      if (i == t || corner[0] != normal.x || corner[1] != normal.y || corner[2] != normal.z) {
        normal = Vector3(corner[0], corner[1], corner[2]);
        // Removes the part of sdir along the normal, which needs a normal of unit length. Normal
        // (0, 0, 1) and sdir (2, 0, 1) leave (2, 0, 0), and so the tangent (1, 0, 0).
        tangent = unitLength(sdir - normal * normal.dotProduct(sdir));
        // Zero counts as left-handed, for example when all three corners share one texture
        // coordinate.
        rightHanded = normal.dotProduct(handedness) > 0.0f;
        leftHanded = leftHanded || !rightHanded;
      }
      float* element = out + i * ts;
      element[0] = tangent.x;
      element[1] = tangent.y;
      element[2] = tangent.z;
      if (ts == 4) element[3] = rightHanded ? 1.0f : -1.0f;
    }
  }
  return leftHanded;
}

}  // namespace engine
}  // namespace orvane
