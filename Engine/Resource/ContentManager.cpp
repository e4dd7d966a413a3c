// ContentManager - loader and resource-location tables.
#include "Engine/Resource/ContentManager.h"

#include "Engine/Resource/Collada/ColladaLoader.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/OSM/OgreOSMLoader.h"
#include "Engine/Resource/Ogre/OgreMeshLoader.h"

namespace orvane {
namespace engine {

// Keeps two tables for one world: content loaders by numeric id and resource locations by name.
// The first entry under a key wins in both, and lookups hand out borrowed pointers. A loader in
// the table carries one reference, taken when it is registered and dropped when it is
// unregistered. The destructor drops none of these, so shutdown has to run first.
ContentManager::~ContentManager() = default;

void ContentManager::initialize(WorldManager* worldManager) {
  // Must be set before the registration below, which passes it to the loaders' constructors.
  m_worldManager = worldManager;
  registerDefaultContentLoaders();
}

void ContentManager::shutdown() {
  removeAllResourceLocations();
  unregisterAllContentLoaders();
}

void ContentManager::registerDefaultContentLoaders() {
  // The table takes its own reference, so the creator's is dropped in either case; if the id was
  // already taken, no reference from the table remains.
  auto registerOwned = [this](unsigned id, ContentLoader* loader) {
    registerContentLoader(id, loader);
    loader->removeReference();
  };
  registerOwned(LOADER_ID_COLLADA, new ColladaLoader(m_worldManager));
  registerOwned(LOADER_ID_OGRE_MESH, new OgreMeshLoader(m_worldManager));
  registerOwned(LOADER_ID_OGRE_OSM, new OgreOSMLoader(m_worldManager));
}

void ContentManager::registerContentLoader(unsigned id, ContentLoader* loader) {
  if (!loader || m_loaders.count(id)) return;
  loader->addReference();
  m_loaders.emplace(id, loader);
}

void ContentManager::unregisterContentLoader(unsigned id) {
  auto it = m_loaders.find(id);
  if (it == m_loaders.end()) return;
  ContentLoader* loader = it->second;
  m_loaders.erase(it);
  loader->removeReference();
}

void ContentManager::unregisterAllContentLoaders() {
  // The table is emptied before the first release, so a loader's destructor never sees a
  // half-released entry in it.
  auto loaders = std::move(m_loaders);
  m_loaders.clear();
  for (auto& entry : loaders) entry.second->removeReference();
}

ContentLoader* ContentManager::getContentLoader(unsigned id) const {
  auto it = m_loaders.find(id);
  return it == m_loaders.end() ? nullptr : it->second;
}

void ContentManager::addResourceLocation(const char* name, const char* locationType, const char* group,
                                         bool recursive) {
  // A null name is stored under the empty key, as in removal and lookup.
  std::string key = name ? name : "";
  if (m_resourceLocations.count(key)) return;
  m_resourceLocations.emplace(key, std::make_unique<ResourceLocation>(ResourceLocation{
                                       key, locationType ? locationType : "", group ? group : "", recursive}));
}

void ContentManager::removeResourceLocation(const char* name) { m_resourceLocations.erase(name ? name : ""); }

void ContentManager::removeAllResourceLocations() { m_resourceLocations.clear(); }

const ContentManager::ResourceLocation* ContentManager::getResourceLocation(const char* name) const {
  auto it = m_resourceLocations.find(name ? name : "");
  return it == m_resourceLocations.end() ? nullptr : it->second.get();
}

}  // namespace engine
}  // namespace orvane
