// OgreRenderComponent - a render component's OGRE scene node and entities; set on any thread, built on the render
// thread.
#pragma once

#include <OgrePrerequisites.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Memory/DualQueue.h"
#include "Engine/Render/AddRemoveOp.h"
#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/RenderComponent.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class OgreRenderer;
class RenderManager;

/// One scene node and, per geometry set, one entity per geometry with a mesh; the current set's
/// entities are attached to the node. Set changes from other threads are queued and replayed on
/// the render thread. The node (with its entities) goes to the back end's deferred destruction,
/// and so do the entities of sets that are not attached.
class OgreRenderComponent : public RenderComponent {
 public:
  OgreRenderComponent(const char* name, RenderTechnique::Type const& type, bool useSceneGraph);
  ~OgreRenderComponent() override;

  // RenderComponent
  void addGeometrySet(GeometrySet* set, unsigned int index) override;
  void removeGeometrySet(GeometrySet* set) override;
  void removeGeometrySetAtIndex(unsigned int index) override;

  Ogre::SceneNode* getSceneNode() const { return m_sceneNode; }
  /// The previous node, unless the new one holds a child of its name, goes to deferred destruction;
  /// then the node is brought up to date with every bit. Render thread.
  void setSceneNode(Ogre::SceneNode* node);
  /// Holds off the render thread's node updates while other code works on the node.
  void lockSceneNode() { m_sceneNodeLock.lock(); }
  void unlockSceneNode() { m_sceneNodeLock.unlock(); }

  /// The entities made for a set's name, or null.
  const std::vector<Ogre::Entity*>* getEntities(const std::string& setName) const;

  /// Numbers the nodes the components create: the name followed by this value, then incremented.
  static int m_uniqueSceneNodeIdentifier;

  /// The overlay component of a highlight made on this component, or null.
  RenderComponent* getHighlightOverlay(const std::string& name) const;

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override;
  // RenderComponent
  bool calculateBounds(bool force, common::BoundingBox& bounds) override;

  // Highlight passes, each configuring the pass it is given with this component's colours and width.
  void addOutlineHighlight(Ogre::Pass* pass);
  void addGridHighlight(Ogre::Pass* pass);
  void addDotsHighlight(Ogre::Pass* pass);
  void addGlowHighlight(Ogre::Pass* pass);
  void addWireframeHighlight(Ogre::Pass* pass);

 private:
  using SetOp = AddRemoveOp<GeometrySet*>;
  using EntityList = std::vector<Ogre::Entity*>;

  /// Render thread, once the render system has its first window: entities for the meshes that
  /// were made only then.
  void rebuildAllEntities();
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();

  void updateOgreSceneNode(const UpdateFlags& flags);
  /// Shows or hides the overlay of a highlight, made on its first request while visible. Under the
  /// scene-node lock, render thread.
  void updateOgreHighlight(const char* name, bool active);
  /// The highlight material of name, found or made and configured.
  Ogre::MaterialPtr findOrCreateHighlightMaterial(const std::string& materialName, const std::string& name);
  RenderComponent* createHighlightOverlay(const std::string& name, const std::string& materialName);
  /// Refreshes the colour of the highlight's pass.
  void refreshHighlightColour(const std::string& materialName, const std::string& name);
  /// Mirrors source's tree under overlay with entity clones that use the material, in queue 90.
  void createOverlayRecursive(Ogre::SceneNode* source, Ogre::SceneNode* overlay, const char* materialName);
  void applySetOps();
  void rebuildEntities(GeometrySet* set);
  void deleteEntities(GeometrySet* set);
  void destroyEntities(EntityList& entities);
  void updateCurrentEntities();
  void attach(EntityList* entities);
  void detach(EntityList* entities);
  void updateQueryFlag(Ogre::SceneNode* node, unsigned int flags);
  void pushSetOp(GeometrySet* set, bool add, unsigned int index);
  void computeNodeBounds();
  /// Entities not attached to the node do not go with it: destroyed, or handed over, here.
  void releaseDetachedEntities(OgreRenderer& backEnd);

  common::DualQueue<SetOp*> m_setOps;
  Ogre::SceneNode* m_sceneNode = nullptr;
  common::Mutex m_sceneNodeLock;
  std::map<std::string, RenderComponent*> m_highlightOverlays;
  std::map<std::string, RenderComponent*> m_shownHighlightOverlays;
  Ogre::SceneManager* m_sceneManager = nullptr;
  RenderManager* m_renderManager = nullptr;
  std::map<std::string, std::unique_ptr<EntityList>> m_entityLists;
  EntityList* m_attachedEntities = nullptr;
  bool m_nodeBoundsValid = false;
  common::BoundingBox m_nodeBounds;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
