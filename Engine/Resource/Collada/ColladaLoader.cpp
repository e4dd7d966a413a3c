// ColladaLoader - content loader for COLLADA 1.4 and 1.5 documents.
#include "Engine/Resource/Collada/ColladaLoader.h"

namespace orvane {
namespace engine {

ColladaLoader::~ColladaLoader() = default;

}  // namespace engine
}  // namespace orvane
