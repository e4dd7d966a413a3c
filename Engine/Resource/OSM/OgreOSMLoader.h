// OgreOSMLoader - content loader for OSM scene files; load from any thread, its OGRE steps on the render thread.
#pragma once

#include <memory>
#include <string>

#include "Engine/Resource/ContentLoader.h"

// Declared only: users of the loader need no OGRE headers.
namespace Ogre {
class Light;
class Node;
class SceneManager;
class SceneNode;
}  // namespace Ogre

namespace orvane {
namespace engine {

class OSMScene;
class Renderer;
class WorldManager;
class WorldObject;

/// Builds the scene under a fresh scene node with its reader, then turns the node tree into world
/// objects: a node with a light gets a light component, every other node a render component that
/// takes the node over; the OGRE parent links are dissolved so that the world objects alone hold
/// the hierarchy. Loads run one at a time on the render thread (directly there, else the caller
/// waits for a render updater); the reader is reused by every load.
class OgreOSMLoader : public ContentLoader {
 public:
  /// Loads for worldManager's render back end. Without the OGRE back end (the explicit mode's null
  /// back end) it never touches OGRE, and without a world manager it loads nothing.
  explicit OgreOSMLoader(WorldManager* worldManager);
  OgreOSMLoader(const OgreOSMLoader&) = delete;
  OgreOSMLoader& operator=(const OgreOSMLoader&) = delete;
  ~OgreOSMLoader() override;

  // ContentLoader
  /// Null without a scene manager, when the render thread does not run the load, or on a failure
  /// of the file or of OGRE (logged; the scene node made for it is destroyed).
  Content* load(const char* name, const char* file) override;

 private:
  /// Render thread: the OGRE back end's scene manager, taken on the first load; null without it.
  Ogre::SceneManager* findSceneManager(Renderer* renderer);
  Content* loadOnRenderThread(const std::string& name, const std::string& file);
  Content* buildContent(const std::string& name, const std::string& file, Ogre::SceneNode* node);
  /// A scene node not in use: name, or name with a number when a node of that name exists.
  Ogre::SceneNode* createUniqueNode(const std::string& name);
  /// The node, what hangs from it and the objects attached to them.
  void destroyNodeTree(Ogre::SceneNode* node);
  void checkResourceLocation(const std::string& file, std::string& baseName);
  OSMScene& getScene();
  void convertSceneNodeToWorldObject(Ogre::SceneNode* node, WorldObject* object);
  void convertEntity(Ogre::SceneNode* node, WorldObject* object);
  void convertLight(Ogre::Light* light, WorldObject* object);
  /// Depth first, the object before its children: the first whose render component carries node.
  /// Objects without a render component are passed over.
  WorldObject* findWorldObjectWithNode(WorldObject* root, Ogre::Node* node);

  WorldManager* m_worldManager;
  /// Render thread only.
  Ogre::SceneManager* m_sceneManager = nullptr;
  /// Made on the first load, on the render thread, with the on-screen window of that time.
  std::unique_ptr<OSMScene> m_scene;
};

}  // namespace engine
}  // namespace orvane
