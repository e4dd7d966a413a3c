// OgreOSMLoader - content loader for OSM scene files.
#include "Engine/Resource/OSM/OgreOSMLoader.h"

namespace orvane {
namespace engine {

OgreOSMLoader::~OgreOSMLoader() = default;

}  // namespace engine
}  // namespace orvane
