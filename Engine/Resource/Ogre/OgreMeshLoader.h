// OgreMeshLoader - content loader for OGRE binary meshes; load may run on any thread, OGRE on the render thread.
#pragma once

#include <atomic>

#include "Engine/Resource/ContentLoader.h"

namespace orvane {
namespace engine {

class OgreRenderComponent;
class WorldManager;

/// Loads a mesh as an OGRE entity on a scene node of its own and wraps it in a world object with one
/// render component. The OGRE steps run on the render thread: at once when the caller is on it,
/// otherwise handed over and waited for, so loader threads never use OGRE beside the render thread.
class OgreMeshLoader : public ContentLoader {
 public:
  /// Loads for worldManager's render back end; an explicit-mode world's draws nothing, so its loads
  /// give null.
  explicit OgreMeshLoader(WorldManager* worldManager);
  ~OgreMeshLoader() override;

  // ContentLoader
  /// Null without an OGRE back end (unlogged), and when the mesh cannot be made (logged).
  Content* load(const char* name, const char* file) override;

  /// Makes OGRE entity and scene-node names unique across the process: the load name followed by it.
  static std::atomic<int> m_ogreMeshUniqueIdentifier;

 private:
  /// The OGRE steps, render thread: entity and node named ogreName from file's mesh, given to component.
  /// The scene manager is looked up there: the render thread owns the back end (a failed start
  /// deletes it on that thread).
  bool attachMesh(OgreRenderComponent& component, const char* ogreName, const char* file);
  /// Runs attachMesh on the render thread, waiting for it; false when it did not run or failed.
  bool attachMeshOnRenderThread(OgreRenderComponent& component, const char* ogreName, const char* file);

  WorldManager* m_worldManager;
  /// Whether the world renders through a back end at all (not explicit mode).
  bool m_rendering = false;
};

}  // namespace engine
}  // namespace orvane
