// OgreGeometrySet - the geometry set of the OGRE back end; any thread.
#pragma once

#include "Engine/Render/GeometrySet.h"

namespace orvane {
namespace engine {

/// Adds nothing: the render component makes the entities of the set's geometries.
class OgreGeometrySet : public GeometrySet {
 public:
  explicit OgreGeometrySet(const char* name) : GeometrySet(name) {}
};

}  // namespace engine
}  // namespace orvane
