// ColladaLoader - content loader for COLLADA 1.4 and 1.5 documents; load may run on any thread.
#pragma once

#include "Engine/Resource/ContentLoader.h"

namespace orvane {
namespace engine {

class ColladaLoader : public ContentLoader {
 public:
  ~ColladaLoader() override;
};

}  // namespace engine
}  // namespace orvane
