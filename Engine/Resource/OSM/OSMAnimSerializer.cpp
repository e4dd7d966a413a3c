// OSMAnimSerializer - reads the oFusion header and hands the skeleton stream to OGRE; render thread.
#include "Engine/Resource/OSM/OSMAnimSerializer.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonSerializer.h>

namespace orvane {
namespace engine {

// Adds a file's animations to a skeleton after checking that the bone counts agree. The version
// set here is the one readFileHeader compares with the file's header; what follows the count goes
// to OGRE's skeleton serializer.
OSMAnimSerializer::OSMAnimSerializer() { mVersion = "[oFusion_Serializer_v1.0]"; }

OSMAnimSerializer::~OSMAnimSerializer() = default;

void OSMAnimSerializer::addAnimation(Ogre::SkeletonPtr skeleton, const Ogre::String& fileName) {
  Ogre::LogManager::getSingleton().logMessage("Skeletal Animation: Loading " + fileName);
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  Ogre::DataStreamPtr stream = groups.openResource(fileName, Ogre::RGN_DEFAULT, nullptr, false);
  if (!stream) stream = groups.openResource(fileName, Ogre::RGN_AUTODETECT);
  readFileHeader(stream);
  uint16_t boneCount = 0;
  readShorts(stream, &boneCount, 1);
  if (boneCount != skeleton->getNumBones())
    OGRE_EXCEPT(Ogre::Exception::ERR_RT_ASSERTION_FAILED,
                "oSceneLoader: Animation not valid for skeleton: " + skeleton->getName(), "OSMScene::addAnimation");
  // The header and the count are already consumed, so with 100 bytes and tell() at 30, 70 are
  // copied. The copy is needed because importSkeleton works out the endianness from a stream that
  // stands at its start.
  const size_t size = stream->size() - stream->tell();
  auto* rest = OGRE_NEW Ogre::MemoryDataStream(fileName, size, true);
  Ogre::DataStreamPtr skeletonStream(rest);
  stream->read(rest->getPtr(), size);
  Ogre::SkeletonSerializer().importSkeleton(skeletonStream, skeleton.get());
}

}  // namespace engine
}  // namespace orvane
