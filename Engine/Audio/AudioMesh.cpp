// AudioMesh - no polygons.
#include "Engine/Audio/AudioMesh.h"

namespace orvane {
namespace engine {

// Answers queries as a set without polygons: both counts are zero, so a loop bounded by them never
// asks for a vertex. getPolygonVertex and getPolygon write nothing, so their outputs keep whatever
// the caller put there.
int AudioMesh::getMaxVertexes() const { return 0; }

int AudioMesh::getNumPolygons() const { return 0; }

int AudioMesh::getPolygonNumVertexes(int polygon) const { return 0; }

float AudioMesh::getPolygonAttribute(int polygon, Attribute attribute) const { return 0.0f; }

void AudioMesh::getPolygonVertex(int polygon, int vertex, common::Vector3& out) const {}

bool AudioMesh::isPolygonDoublesided(int polygon) const { return false; }

void AudioMesh::getPolygon(int polygon, float* vertexes, float* attributes, bool* doubleSided) const {}

}  // namespace engine
}  // namespace orvane
