// OgreOSMLoader - content loader for OSM scene files; load may run on any thread.
#pragma once

#include "Engine/Resource/ContentLoader.h"

namespace orvane {
namespace engine {

class OgreOSMLoader : public ContentLoader {
 public:
  ~OgreOSMLoader() override;
};

}  // namespace engine
}  // namespace orvane
