// ColladaLoader - content loader for COLLADA 1.4 and 1.5 documents; load may run on any thread.
#pragma once

#include "Engine/Resource/ContentLoader.h"

namespace orvane {
namespace engine {

class WorldManager;

/// Each load runs its own ColladaWriter over the document; the render objects it makes come from
/// the world manager's render manager on the calling thread.
class ColladaLoader : public ContentLoader {
 public:
  explicit ColladaLoader(WorldManager* worldManager);
  ~ColladaLoader() override;

  // ContentLoader
  /// Null, with the failure logged, when the document cannot be read.
  Content* load(const char* name, const char* file) override;

 private:
  WorldManager* m_worldManager;
};

}  // namespace engine
}  // namespace orvane
