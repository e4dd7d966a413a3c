// AudioSolid - polygons of a solid's grid and the angle steps concrete solids build it from.
#include "Engine/Audio/AudioSolid.h"

#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Vector3;

// Derives polygons from the grid that a concrete solid supplies through getGridSize and
// getGridVertex. Cells are numbered row by row; those of the first and last row are triangles,
// since one side shrinks to a pole, and the rest are quads. getPolygon gathers its points from
// getPolygonVertex, which picks the corner and applies the scale last. Nothing is cached, so a
// changed scale shows in the next query.
AudioMesh* AudioSolid::convertToMesh() const { return nullptr; }

int AudioSolid::getMaxVertexes() const { return 4; }

int AudioSolid::getNumPolygons() const {
  int columns = 0, rows = 0;
  getGridSize(columns, rows);
  return columns > 0 && rows > 0 ? columns * rows : 0;
}

int AudioSolid::getPolygonNumVertexes(int polygon) const {
  int columns = 0, rows = 0;
  getGridSize(columns, rows);
  const int cells = getNumPolygons();
  if (cells == 0) return 0;
  // With 16 columns and 8 rows there are 128 cells: 0 to 15 and 112 to 127 are triangles, and
  // index -1 wraps to 127.
  return countVertexes(wrap(polygon, cells), columns, cells);
}

float AudioSolid::getPolygonAttribute(int polygon, Attribute attribute) const { return getAttribute(attribute); }

void AudioSolid::getPolygonVertex(int polygon, int vertex, Vector3& out) const {
  int columns = 0, rows = 0;
  getGridSize(columns, rows);
  const int cells = getNumPolygons();
  // Leaves out untouched for an empty grid, and keeps the divisions by cells and columns below
  // from dividing by zero.
  if (cells == 0) return;
  const int p = wrap(polygon, cells);
  const int n = countVertexes(p, columns, cells);
  // With 16 columns, polygon 20 is row 1, column 4, and its corners 0 to 3 are (4,1), (4,2), (5,2)
  // and (5,1) as column and row.
  int row = p / columns;
  int column = p % columns;
  int v = wrap(vertex, n);
  // A last-row triangle skips the corner that would lie past the pole.
  if (row > 0 && n == 3 && v > 0) ++v;
  // The modulo closes the solid: to the right of the last column comes column 0.
  if (v >= 2) column = (column + 1) % columns;
  if (v == 1 || v == 2) ++row;
  // All columns meet at a pole, so column 0 stands for them and neighbouring triangles share
  // exactly the same point.
  if (row == 0 || row == rows) column = 0;
  Vector3 point;
  getGridVertex(column, row, point);
  out = Vector3(point.x * m_scale.x, point.y * m_scale.y, point.z * m_scale.z);
}

bool AudioSolid::isPolygonDoublesided(int polygon) const { return false; }

// The vertexes buffer needs room for twelve floats, three for each of up to four corners.
void AudioSolid::getPolygon(int polygon, float* vertexes, float* attributes, bool* doubleSided) const {
  if (vertexes) {
    const int n = getPolygonNumVertexes(polygon);
    for (int v = 0; v < n; ++v) {
      Vector3 point;
      getPolygonVertex(polygon, v, point);
      vertexes[3 * v] = point.x;
      vertexes[3 * v + 1] = point.y;
      vertexes[3 * v + 2] = point.z;
    }
  }
  if (attributes)
    for (int a = 0; a < NUM_ATTRIBUTES; ++a) attributes[a] = m_attributes[a];
  if (doubleSided) *doubleSided = false;
}

// ATTRIBUTE_NONE (-1) and other values out of range are ignored here and read as 0 by
// getAttribute.
void AudioSolid::setAttribute(Attribute attribute, float value) {
  if (attribute >= 0 && attribute < NUM_ATTRIBUTES) m_attributes[attribute] = value;
}

float AudioSolid::getAttribute(Attribute attribute) const {
  return attribute >= 0 && attribute < NUM_ATTRIBUTES ? m_attributes[attribute] : 0.0f;
}

void AudioSolid::angleOnCircle(int i, float& cosine, float& sine) const {
  const float angle = Math::TWO_PI * static_cast<float>(i) / static_cast<float>(m_samples);
  cosine = Math::Cos(angle);
  sine = Math::Sin(angle);
}

// The integer division rounds odd counts up: 16 samples and 15 samples both give 8 steps, so step
// 4 is a quarter turn and step 8 reaches PI, the opposite pole.
void AudioSolid::angleOnHalfCircle(int i, float& cosine, float& sine) const {
  const float angle = Math::PI * static_cast<float>(i) / static_cast<float>((m_samples + 1) / 2);
  cosine = Math::Cos(angle);
  sine = Math::Sin(angle);
}

}  // namespace engine
}  // namespace orvane
