// ColladaLoader - COLLADA documents as world objects; any thread.
#include "Engine/Resource/Collada/ColladaLoader.h"

#include "Engine/Resource/Collada/ColladaWriter.h"
#include "Engine/Resource/Content.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

// The world manager is only stored here and passed on to the writer of each load. load changes no
// member, so loads share nothing through this object except that pointer.
ColladaLoader::ColladaLoader(WorldManager* worldManager) : m_worldManager(worldManager) {}

ColladaLoader::~ColladaLoader() = default;

Content* ColladaLoader::load(const char* name, const char* file) {
  // A missing name or file ends the load before anything is logged.
  if (!name || !file) return nullptr;
  common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "ColladaLoader. Start loading %s from %s.", name, file);
  WorldObject* root = nullptr;
  {
    // The scope destroys the writer before the result is used, so root has to carry a reference of
    // its own.
    ColladaWriter writer(m_worldManager);
    root = writer.load(name, file);
  }
  if (!root) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "ColladaLoader. Loading %s from %s failed.  Check file format.",
                       name, file);
    return nullptr;
  }
  auto* content = new Content();
  content->setWorldObject(root);
  // Gives up the loader's reference after the content has been handed the object.
  root->removeReference();
  common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "ColladaLoader. Completed loading %s from %s.", name, file);
  return content;
}

}  // namespace engine
}  // namespace orvane
