// OSMAnimSerializer - adds the skeletal animations of an oFusion animation file to a loaded skeleton; render thread.
#pragma once

#include <OgreDataStream.h>
#include <OgreSerializer.h>
#include <OgreSkeleton.h>

namespace orvane {
namespace engine {

/// The file: OGRE's stream header with the version "[oFusion_Serializer_v1.0]", the bone count of
/// the skeleton it was made for, then an OGRE skeleton stream whose chunks are imported.
class OSMAnimSerializer : public Ogre::Serializer {
 public:
  OSMAnimSerializer();
  /// OGRE's serializer has no virtual destructor: never deleted through the base.
  ~OSMAnimSerializer();

  /// Throws OGRE's exceptions for a missing file, a wrong header, a bone count that is not the
  /// skeleton's (nothing imported then) and errors of the embedded stream.
  void addAnimation(Ogre::SkeletonPtr skeleton, const Ogre::String& fileName);
};

}  // namespace engine
}  // namespace orvane
