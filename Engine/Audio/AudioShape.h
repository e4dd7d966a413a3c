// AudioShape - a polygon set meant to block sound; built by its owner, read by an occlusion back end on any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class AudioShape : public common::ReferenceObject {
 public:
  /// Two per-polygon values for a back end's occlusion model: how much sound passes directly, and
  /// how much of the room's reverberation.
  enum Attribute {
    ATTRIBUTE_NONE = -1,
    ATTRIBUTE_DIRECT_OCCLUSION = 0,
    ATTRIBUTE_REVERB_OCCLUSION = 1,
    NUM_ATTRIBUTES
  };

  virtual int getMaxVertexes() const = 0;
  virtual int getNumPolygons() const = 0;
  virtual int getPolygonNumVertexes(int polygon) const = 0;
  virtual float getPolygonAttribute(int polygon, Attribute attribute) const = 0;
  virtual void getPolygonVertex(int polygon, int vertex, common::Vector3& out) const = 0;
  virtual bool isPolygonDoublesided(int polygon) const = 0;
  /// Any of the outputs may be null: three floats per vertex, NUM_ATTRIBUTES floats, the flag.
  virtual void getPolygon(int polygon, float* vertexes, float* attributes, bool* doubleSided) const = 0;
};

}  // namespace engine
}  // namespace orvane
