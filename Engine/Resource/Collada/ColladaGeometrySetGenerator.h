// ColladaGeometrySetGenerator - one COLLADA mesh as a geometry set of one geometry per primitive; the thread of one
// load.
#pragma once

#include <COLLADAFWMesh.h>
#include <COLLADAFWMeshPrimitive.h>

#include <string>
#include <vector>

#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"

namespace orvane {
namespace engine {

class ColladaWriter;
class GeometrySet;

/// Expands every primitive into one vertex per index (no welding), with positions, unit normals,
/// texture coordinates flipped to v = 1 - v and tangents, and an index buffer counting up from 0.
class ColladaGeometrySetGenerator {
 public:
  ColladaGeometrySetGenerator(ColladaWriter* writer, const COLLADAFW::Mesh* mesh);

  /// A set named load name + ":" + mesh name + ":GeometrySet" with one reference for the caller, or
  /// null without a renderer. A primitive whose indices leave their sources is logged and skipped.
  GeometrySet* generate();

  static Geometry::PrimitiveType convertPrimitiveType(COLLADAFW::MeshPrimitive::PrimitiveType type);
  /// The source's values as floats; empty for a source of neither precision.
  static std::vector<float> extractVertexData(const COLLADAFW::MeshVertexData& data);
  /// Gram-Schmidt tangents of triangle lists from positions, normals and texture coordinates; each
  /// array may be null (then nothing is computed). Errors are logged and leave tangents unchanged.
  static void generateTangents(AttributeArray* tangents, const AttributeArray* positions, const AttributeArray* normals,
                               const AttributeArray* textureCoordinates);

 private:
  /// Where a primitive reads its texture coordinates; no indices for none. OpenCOLLADA appends every
  /// texture-coordinate source to one array and shifts a set's indices by its initial index, so
  /// element k starts at firstValue + (index k - initialIndex) x stride.
  struct TextureSource {
    const COLLADAFW::UIntValuesArray* indices = nullptr;
    size_t stride = 2;
    size_t firstValue = 0;
    size_t initialIndex = 0;
  };

  Geometry* generateGeometry(const COLLADAFW::MeshPrimitive& primitive);
  TextureSource findTextureSource(const COLLADAFW::MeshPrimitive& primitive) const;
  /// Why the primitive's indices cannot be read from the sources, or "" when they can.
  std::string checkIndices(const COLLADAFW::MeshPrimitive& primitive, const TextureSource& texture) const;
  /// Gram-Schmidt tangents as generateTangents; false when none were written.
  static bool computeTangents(AttributeArray* tangents, const AttributeArray* positions, const AttributeArray* normals,
                              const AttributeArray* textureCoordinates);
  /// The checks of generateTangents, each failure logged.
  static bool canGenerateTangents(const AttributeArray* tangents, const AttributeArray* positions,
                                  const AttributeArray* normals, const AttributeArray* textureCoordinates);
  /// The tangents of the triangles of corners first to end, checked to fit; true when a corner is
  /// left-handed.
  static bool writeTangents(AttributeArray& tangents, const AttributeArray& positions, const AttributeArray& normals,
                            const AttributeArray& textureCoordinates, size_t first, size_t end);
  static void warnLeftHanded(const AttributeArray& textureCoordinates);
  /// An index buffer of count indices counting up from 0.
  static void countUp(Geometry& geometry, unsigned int count);

  ColladaWriter* m_writer;
  const COLLADAFW::Mesh* m_mesh;
  int m_primitiveCounter = 0;
  /// A source's values: single precision read where OpenCOLLADA holds them, double converted once.
  struct VertexSource {
    const float* values = nullptr;
    size_t size = 0;
    std::vector<float> converted;
  };
  static void readSource(const COLLADAFW::MeshVertexData& data, VertexSource& source);
  /// Gives every normal of the source unit length.
  static void normaliseSource(VertexSource& source);

  /// An array of count elements; null for none.
  static AttributeArray* makeArray(size_t count, unsigned int components, AttributeArray::AttributeName name);
  /// Expands the primitive's indices into the arrays made for them, with tangents when they can be
  /// generated and zero ones otherwise.
  void fillArrays(const COLLADAFW::MeshPrimitive& primitive, const TextureSource& texture, AttributeArray* positions,
                  AttributeArray* normals, AttributeArray* textureCoordinates, AttributeArray* tangents) const;
  /// Elements first to end: the three source values from 3 x index i.
  static void expandTriples(const COLLADAFW::UIntValuesArray& indices, const VertexSource& source,
                            AttributeArray& array, size_t first, size_t end);
  /// Elements first to end: (u, 1 - v) per texture index.
  void expandTextureCoordinates(const TextureSource& texture, AttributeArray& array, size_t first, size_t end) const;

  VertexSource m_positions;
  VertexSource m_normals;
  VertexSource m_textureCoordinates;
};

}  // namespace engine
}  // namespace orvane
