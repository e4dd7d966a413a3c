// ContentManager - the world's registry of content loaders and named resource locations.
// Its tables change only during world start-up and shutdown; lookups may come from any thread.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace orvane {
namespace engine {

class ContentLoader;
class WorldManager;

class ContentManager {
 public:
  /// Ids of the default loaders.
  enum LoaderId { LOADER_ID_COLLADA = 0, LOADER_ID_OGRE_MESH = 1, LOADER_ID_OGRE_OSM = 2, NUM_LOADER_IDS };

  ContentManager() = default;
  ContentManager(const ContentManager&) = delete;
  ContentManager& operator=(const ContentManager&) = delete;
  /// Frees the tables; releasing the loaders is the work of shutdown.
  ~ContentManager();

  /// Stores the world manager and registers the default loaders (called by the world manager).
  void initialize(WorldManager* worldManager);
  /// Removes all resource locations, then unregisters all loaders (called by the world manager).
  void shutdown();

  /// Keeps the first loader registered under an id; a later one is not referenced.
  void registerContentLoader(unsigned id, ContentLoader* loader);
  void unregisterContentLoader(unsigned id);
  void unregisterAllContentLoaders();
  /// The loader under id, or null; no reference is added.
  ContentLoader* getContentLoader(unsigned id) const;

  /// Bookkeeping only: nothing is registered with the renderer's resource groups.
  /// A name already present keeps its first record.
  void addResourceLocation(const char* name, const char* locationType, const char* group = "General",
                           bool recursive = false);
  void removeResourceLocation(const char* name);
  void removeAllResourceLocations();

  struct ResourceLocation {
    std::string name;
    std::string locationType;
    std::string group;
    bool recursive;
  };
  /// The record stored under name, or null.
  const ResourceLocation* getResourceLocation(const char* name) const;
  size_t getNumResourceLocations() const { return m_resourceLocations.size(); }
  WorldManager* getWorldManager() const { return m_worldManager; }

 private:
  void registerDefaultContentLoaders();

  WorldManager* m_worldManager = nullptr;
  std::map<unsigned, ContentLoader*> m_loaders;
  std::map<std::string, std::unique_ptr<ResourceLocation>> m_resourceLocations;
};

}  // namespace engine
}  // namespace orvane
