// OgreMeshLoader - content loader for OGRE binary meshes.
#include "Engine/Resource/Ogre/OgreMeshLoader.h"

namespace orvane {
namespace engine {

OgreMeshLoader::~OgreMeshLoader() = default;

}  // namespace engine
}  // namespace orvane
