// OSMScene - reads an OSM scene file and builds it in an OGRE scene manager; render thread only.
#pragma once

#include <OgrePrerequisites.h>

#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace orvane {
namespace engine {

/// Takes what the scene reader hands on (splines, material alpha animations, the nodes of static
/// geometry). Nothing installs one here, and without one those sections are not read.
class OSMSceneReceiver;

/// One reader serves one load at a time; its lists of cameras, lights, entities and GUI nodes grow
/// over every scene it builds. Errors are thrown as OGRE exceptions; progress goes to OGRE's log.
class OSMScene {
 public:
  /// Without a window, OGRE's auto-created one.
  OSMScene(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window);
  OSMScene(const OSMScene&) = delete;
  OSMScene& operator=(const OSMScene&) = delete;
  /// Releases the document and the lists; no OGRE object goes.
  ~OSMScene();

  /// Reads and parses fileName (a zip holding base name + ".osm", or the file from OGRE's resource
  /// groups); true, or an OGRE exception.
  bool initialise(const char* fileName, OSMSceneReceiver* receiver);
  /// Builds the parsed scene under parent (a node of its own when null); false without a document.
  bool createScene(Ogre::SceneNode* parent);

  Ogre::SceneManager* getSceneManager() const { return m_sceneManager; }
  const std::vector<Ogre::Camera*>& getCameras() const { return m_cameras; }
  const std::vector<Ogre::Light*>& getLights() const { return m_lights; }
  const std::vector<Ogre::Entity*>& getEntities() const { return m_entities; }
  const std::vector<Ogre::SceneNode*>& getGuiNodes() const { return m_guiNodes; }
  float getVersion() const { return m_version; }
  float getUnitsPerMasterScale() const { return m_unitsPerMasterScale; }

 private:
  void addLocations(const TiXmlElement* root);
  void readSceneInformation(const TiXmlElement* root);
  float getSceneScale(const TiXmlElement* root) const;
  /// The scene manager (made when none was given), the scene's root node, shadows, fog and world
  /// geometry; returns the root node.
  Ogre::SceneNode* createSceneManager(const TiXmlElement* root);
  void setShadowsAndFog(const TiXmlElement* root);
  void createWorldGeometry(const TiXmlElement* root, const char* worldGeometry, unsigned int typeMask);
  /// A scene node for a node element under parent, or null (logged) without a name.
  Ogre::SceneNode* createNode(const TiXmlElement* element, Ogre::SceneNode* parent);
  Ogre::SceneNode* placeNode(const char* name, const char* parentName, Ogre::SceneNode* parent);
  void readNodeProperties(const TiXmlElement* element, Ogre::SceneNode* node);
  void createNodeAnimations(const TiXmlElement* animations, Ogre::SceneNode* node);
  /// The light's or camera's node tracks target's node.
  void trackTarget(const TiXmlElement* element, Ogre::SceneNode* node, Ogre::SceneNode* parent);
  void createEntities(const TiXmlElement* entities, Ogre::SceneNode* parent);
  void createEntity(const TiXmlElement* element, Ogre::SceneNode* parent);
  void createLights(const TiXmlElement* lights, Ogre::SceneNode* parent);
  void createLight(const TiXmlElement* element, Ogre::SceneNode* parent);
  void createCameras(const TiXmlElement* cameras, Ogre::SceneNode* parent);
  void createCamera(const TiXmlElement* element, Ogre::SceneNode* parent);
  void createHelpers(const TiXmlElement* helpers, Ogre::SceneNode* parent);
  void createSkeletalAnimations(const TiXmlElement* animations);
  void setSceneProperties(const TiXmlElement* root);
  void setSky(const TiXmlElement* sky);
  void createStaticGeometry(const TiXmlElement* staticGeometry);

  Ogre::SceneManager* m_sceneManager;
  Ogre::RenderWindow* m_window;
  Ogre::SceneNode* m_rootNode = nullptr;
  std::string m_baseName;
  std::string m_extension;
  float m_version = 0.0f;
  float m_unitsPerMasterScale = 1.0f;
  std::string m_masterScaleReference;
  std::string m_unitType;
  std::shared_ptr<TiXmlDocument> m_document;
  std::vector<Ogre::Camera*> m_cameras;
  std::vector<Ogre::Light*> m_lights;
  std::vector<Ogre::Entity*> m_entities;
  std::vector<Ogre::SceneNode*> m_guiNodes;
  OSMSceneReceiver* m_receiver = nullptr;
};

}  // namespace engine
}  // namespace orvane
