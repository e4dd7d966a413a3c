// OgreMeshLoader - content loader for OGRE binary meshes; load may run on any thread.
#pragma once

#include "Engine/Resource/ContentLoader.h"

namespace orvane {
namespace engine {

class OgreMeshLoader : public ContentLoader {
 public:
  ~OgreMeshLoader() override;
};

}  // namespace engine
}  // namespace orvane
