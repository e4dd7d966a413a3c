// AudioSolid - a closed solid on a grid of columns and rows: triangle-fan caps, quad body; any thread.
#pragma once

#include "Engine/Audio/AudioShape.h"

namespace orvane {
namespace engine {

class AudioMesh;

/// A concrete solid gives the grid size and its points; rows 0 and the row count are the poles.
/// Polygon and vertex indexes wrap, negative ones too.
class AudioSolid : public AudioShape {
 public:
  static constexpr int SAMPLES_DEFAULT = 16;

  /// Here null.
  virtual AudioMesh* convertToMesh() const;
  virtual void getGridSize(int& columns, int& rows) const = 0;
  /// The unscaled point of a column and a row (0 to the row count inclusive).
  virtual void getGridVertex(int column, int row, common::Vector3& out) const = 0;

  // AudioShape
  int getMaxVertexes() const override;
  int getNumPolygons() const override;
  int getPolygonNumVertexes(int polygon) const override;
  float getPolygonAttribute(int polygon, Attribute attribute) const override;
  void getPolygonVertex(int polygon, int vertex, common::Vector3& out) const override;
  bool isPolygonDoublesided(int polygon) const override;
  void getPolygon(int polygon, float* vertexes, float* attributes, bool* doubleSided) const override;

  // None of these raises an update flag: the occlusion component's updateAttributes or updateVertexes does.
  void setSamples(int samples) { m_samples = samples; }
  int getSamples() const { return m_samples; }
  void setAttribute(Attribute attribute, float value);
  float getAttribute(Attribute attribute) const;
  void setScale(const common::Vector3& scale) { m_scale = scale; }
  const common::Vector3& getScale() const { return m_scale; }

 protected:
  /// Step i of samples around a full circle.
  void angleOnCircle(int i, float& cosine, float& sine) const;
  /// Step i around half a circle of (samples + 1) / 2 steps.
  void angleOnHalfCircle(int i, float& cosine, float& sine) const;

 private:
  /// The cell of a polygon index in a grid of cells cells (wrapped; cells > 0).
  static int wrap(int index, int count) { return (index % count + count) % count; }
  /// Vertex count of the wrapped polygon p.
  static int countVertexes(int p, int columns, int cells) { return p < columns || p >= cells - columns ? 3 : 4; }

  float m_attributes[NUM_ATTRIBUTES] = {0.0f, 0.0f};
  int m_samples = SAMPLES_DEFAULT;
  common::Vector3 m_scale = common::Vector3::UNIT_SCALE;
};

}  // namespace engine
}  // namespace orvane
