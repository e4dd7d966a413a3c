// AudioMesh - the empty polygon set; any thread.
#pragma once

#include "Engine/Audio/AudioShape.h"

namespace orvane {
namespace engine {

// Fills in the whole AudioShape interface without a field of its own, so the answers depend
// neither on the polygon index nor on earlier calls. Being concrete, it can stand wherever a shape
// is expected.
class AudioMesh : public AudioShape {
 public:
  // AudioShape
  int getMaxVertexes() const override;
  int getNumPolygons() const override;
  int getPolygonNumVertexes(int polygon) const override;
  float getPolygonAttribute(int polygon, Attribute attribute) const override;
  void getPolygonVertex(int polygon, int vertex, common::Vector3& out) const override;
  bool isPolygonDoublesided(int polygon) const override;
  void getPolygon(int polygon, float* vertexes, float* attributes, bool* doubleSided) const override;
};

}  // namespace engine
}  // namespace orvane
