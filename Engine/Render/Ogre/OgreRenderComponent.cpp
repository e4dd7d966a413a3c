// OgreRenderComponent - the scene node, the entities of the geometry sets and their replay; render thread, set
// changes queued from any thread.
#include "Engine/Render/Ogre/OgreRenderComponent.h"

#include <Ogre.h>

#include <mutex>

#include "Engine/Render/Ogre/DefaultOgreRenderer.h"
#include "Engine/Render/Ogre/OgreGeometry.h"
#include "Engine/Render/Ogre/OgreHighlightPrograms.h"
#include "Engine/Render/Ogre/OgreNodeTransform.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// Mirrors an engine render component in an OGRE scene node. Changes of geometry sets are queued
// from any thread. On the render thread updateOgreSceneNode reads the update flags, makes the node
// if needed, replays the queue into entity lists kept by set name and attaches the list of the
// current set. A highlight is a further component outside the engine scene graph, whose node
// carries clones of this node's entities in a highlight material. The scene-node lock guards node
// and lists, and the queue has a lock of its own. Without the scene graph, bounds are measured
// from the OGRE node.
int OgreRenderComponent::m_uniqueSceneNodeIdentifier = 0;

namespace {

const char* const OUTLINE = "Highlight/Outline";
const char* const GRID = "Highlight/Grid";
const char* const DOTS = "Highlight/Dots";
const char* const GLOW = "Highlight/Glow";
const char* const WIREFRAME = "Highlight/Wireframe";

/// Highlight overlays are drawn after the normal geometry.
const Ogre::uint8 HIGHLIGHT_RENDER_QUEUE = 90;

Ogre::ColourValue toColour(const common::Vector4& colour) {
  return Ogre::ColourValue(colour.x, colour.y, colour.z, colour.w);
}

/// The fragment uniform that carries a program-based highlight's colour; null for the others.
const char* getColourUniform(const std::string& name) {
  // These names must match the constants that the add...Highlight methods set on the same pass,
  // because refreshHighlightColour later writes the colour through them.
  if (name == OUTLINE) return "outlineColor";
  if (name == GRID) return "gridColor";
  if (name == DOTS) return "dotColor";
  return nullptr;
}

Ogre::Pass* getFirstPass(const Ogre::MaterialPtr& material) {
  // Each step is tested, so a null material, one without techniques or one without passes gives
  // null instead of an OGRE error.
  Ogre::Technique* technique = material && material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
  return technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
}

}  // namespace

OgreRenderComponent::OgreRenderComponent(const char* name, RenderTechnique::Type const& type, bool useSceneGraph)
    : RenderComponent(name, type, useSceneGraph), m_sceneManager(DefaultOgreRenderer::getSceneManager()) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  m_renderManager = world ? world->getRenderManager() : nullptr;
  // Two callbacks are registered: one forgets the OGRE objects when OGRE shuts down, the other
  // builds the entities again once the scene stage is ready.
  m_backEndLink.attach(
      DefaultOgreRenderer::get(), [this] { releaseOgreObjects(); }, [this] { rebuildAllEntities(); },
      OgreBackEndLink::READY_STAGE_SCENE);
}

OgreRenderComponent::~OgreRenderComponent() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) {
    // Comes before the node is handed over, while m_sceneNode still tells which list travels with
    // it.
    releaseDetachedEntities(backEnd);
    if (m_sceneNode) backEnd.addZombieSceneNode(m_sceneNode);
  });
  // Gives back the reference that createRenderComponent returned. m_shownHighlightOverlays holds
  // the same pointers without owning them, so it is not walked here.
  for (auto& overlay : m_highlightOverlays) overlay.second->removeReference();
}

void OgreRenderComponent::releaseDetachedEntities(OgreRenderer& backEnd) {
  for (auto& entry : m_entityLists) {
    // The attached entities go with the scene node that the destructor hands over next. Listing
    // them here too would release them twice. Without a node, this list is handed over like the
    // others.
    if (entry.second.get() == m_attachedEntities && m_sceneNode) continue;
    for (Ogre::Entity* entity : *entry.second) backEnd.addZombieEntity(entity);
    entry.second->clear();
  }
}

void OgreRenderComponent::releaseOgreObjects() {
  // Lock: scene-node lock.
  std::lock_guard<common::Mutex> nodeLock(m_sceneNodeLock);
  // The pointers are dropped without destroying the entities, which go with OGRE. The lists
  // themselves stay in the map, empty.
  for (auto& entry : m_entityLists) entry.second->clear();
  m_attachedEntities = nullptr;
  m_sceneNode = nullptr;
  m_sceneManager = nullptr;
  m_renderManager = nullptr;
}

void OgreRenderComponent::rebuildAllEntities() {
  // Lock: scene-node lock.
  std::lock_guard<common::Mutex> nodeLock(m_sceneNodeLock);
  // Without a node there is nothing to rebuild yet. updateOgreSceneNode makes the node and replays
  // the queued set changes.
  if (!m_sceneNode || !isUsingSceneGraph()) return;
  for (unsigned int i = 0; i < getNumGeometrySets(); ++i) rebuildEntities(getGeometrySet(i));
  // Clearing the pointer gets updateCurrentEntities past its test for no change. Entities that
  // rebuildEntities has already attached are skipped by attach.
  m_attachedEntities = nullptr;
  updateCurrentEntities();
}

const std::vector<Ogre::Entity*>* OgreRenderComponent::getEntities(const std::string& setName) const {
  auto found = m_entityLists.find(setName);
  return found == m_entityLists.end() ? nullptr : found->second.get();
}

// Set changes: queued for the render thread, then applied to the engine list.

void OgreRenderComponent::pushSetOp(GeometrySet* set, bool add, unsigned int index) {
  SetOp* op = new SetOp(set, add, index);
  {
    // Lock: set-operation queue.
    std::lock_guard<common::Mutex> queueLock(m_setOps);
    m_setOps.push(op);
  }
  // Drops the reference from creation. From here on the operation lives by the queue's reference.
  op->removeReference();
}

void OgreRenderComponent::addGeometrySet(GeometrySet* set, unsigned int index) {
  // Queued before the engine list changes, so that an update caused by the change already finds
  // the operation.
  pushSetOp(set, true, index);
  RenderComponent::addGeometrySet(set, index);
}

void OgreRenderComponent::removeGeometrySet(GeometrySet* set) {
  unsigned int index;
  {
    // Lock: set-operation queue, so that the position is queued in the order of the changes.
    std::lock_guard<common::Mutex> queueLock(m_setOps);
    index = getGeometrySetList().indexOf(set);
    // pushSetOp takes the queue lock again on this thread, so that lock has to be reentrant.
    if (index != static_cast<unsigned>(-1)) pushSetOp(set, false, index);
  }
  if (index != static_cast<unsigned>(-1))
    RenderComponent::removeGeometrySetAtIndex(index);
  else
    RenderComponent::removeGeometrySet(set);  // marks the bounds dirty, raises nothing
}

void OgreRenderComponent::removeGeometrySetAtIndex(unsigned int index) {
  // The set is looked up while it is still in the engine list. After the removal the index would
  // name another set or none.
  pushSetOp(getGeometrySet(index), false, index);
  RenderComponent::removeGeometrySetAtIndex(index);
}

// Render thread.

void OgreRenderComponent::setSceneNode(Ogre::SceneNode* node) {
  {
    // Lock: scene-node lock.
    std::lock_guard<common::Mutex> nodeLock(m_sceneNodeLock);
    Ogre::SceneNode* previous = m_sceneNode;
    if (previous && previous != node) {
      // The current entities move to the new node instead of going with the old one.
      detach(m_attachedEntities);
      // Makes updateCurrentEntities attach the list again. With the old pointer it would see no
      // change and leave the new node empty. The detach has to run before m_sceneNode is replaced,
      // because it works on that member.
      m_attachedEntities = nullptr;
      // A new node that has a child with the previous node's name is taken to contain that node,
      // which must then live on. In other cases the previous node goes to the zombie list.
      bool kept = false;
      if (node)
        for (Ogre::Node* child : node->getChildren()) kept = kept || child->getName() == previous->getName();
      if (!kept)
        if (OgreRenderer* renderer = DefaultOgreRenderer::get()) renderer->addZombieSceneNode(previous);
    }
    m_sceneNode = node;
    // The cached bounds belong to the previous node. calculateBounds measures again on its next
    // call on the render thread.
    m_nodeBoundsValid = false;
  }
  // The next frame's walk must come by to measure the new node.
  flagWorldObjectChanged();
  // Outside the block above, since updateOgreSceneNode takes the scene-node lock itself. With all
  // flags set, the new node gets transform, entities, visibility and query flags in one go. A null
  // node makes a component in the scene graph create a fresh one.
  updateOgreSceneNode(UpdateFlags().set());
}

void OgreRenderComponent::updateImpl(const UpdateFlags& flags) { updateOgreSceneNode(flags); }

void OgreRenderComponent::updateOgreSceneNode(const UpdateFlags& flags) {
  // Lock: scene-node lock.
  std::lock_guard<common::Mutex> nodeLock(m_sceneNodeLock);
  // OGRE requires unique node names, so a running number is added: two components called "Cube"
  // could get "Cube0" and "Cube1". A component outside the scene graph gets its node through
  // setSceneNode instead.
  if (isUsingSceneGraph() && !m_sceneNode && m_sceneManager)
    m_sceneNode = m_sceneManager->createSceneNode(getName() + std::to_string(m_uniqueSceneNodeIdentifier++));
  if (!m_sceneNode) return;
  if (flags[UPDATE_FLAG_WORLD_TRANSFORM_CHANGED]) OgreNodeTransform::apply(m_sceneNode, getCachedWorldTransform());
  if (isUsingSceneGraph()) {
    if (flags[RENDER_UPDATE_FLAG_GEOMETRY_SET_ADDED] || flags[RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED]) {
      // The queue is replayed before the current list is chosen, because a set just added has no
      // entity list until then.
      applySetOps();
      updateCurrentEntities();
    }
    if (flags[RENDER_UPDATE_FLAG_CURRENT_GEOMETRY_SET]) updateCurrentEntities();
    if (flags[RENDER_UPDATE_FLAG_HIGHLIGHT])
      for (const auto& highlight : getHighlights()) {
        // Each highlight runs under its own guard, so a failure in one does not keep the others
        // from being updated.
        OgreUpdateGuard::run(getName() + "/" + highlight.first,
                             [&] { updateOgreHighlight(highlight.first.c_str(), highlight.second); });
      }
  }
  if (flags[RENDER_UPDATE_FLAG_VISIBLE]) {
    // The second argument carries the visibility down to child nodes. Overlays hang on nodes of
    // their own and are handled separately, and one whose highlight has been switched off stays
    // hidden when the component is shown again.
    m_sceneNode->setVisible(isVisible(), true);
    for (auto& overlay : m_shownHighlightOverlays)
      if (isHighlighted(overlay.first.c_str())) overlay.second->setVisible(isVisible());
  }
  // Query flags are a bit mask that scene queries test. 1 lets them find the objects, 0 hides
  // them.
  if (flags[RENDER_UPDATE_FLAG_COLLIDABLE]) updateQueryFlag(m_sceneNode, isCollidable() ? 1 : 0);
}

void OgreRenderComponent::applySetOps() {
  {
    // Lock: set-operation queue, for the swap only.
    std::lock_guard<common::Mutex> queueLock(m_setOps);
    // Takes over the waiting operations in one step. The loop then works without the queue lock,
    // so threads that add or remove sets do not wait for entities to be built.
    m_setOps.swap();
  }
  for (; !m_setOps.isEmpty(); m_setOps.pop()) {
    // Operations are replayed in the order they were queued, so adding and then removing a set
    // ends with no entities. Each stays in the queue until it is done, which keeps op valid.
    SetOp* op = m_setOps.getFront();
    op->isAdd() ? rebuildEntities(op->getElement()) : deleteEntities(op->getElement());
  }
}

void OgreRenderComponent::rebuildEntities(GeometrySet* set) {
  // Lists are keyed by set name, so names must be unique within a component: a second set of the
  // same name would replace the first one's entities.
  std::unique_ptr<EntityList>& entities = m_entityLists[set->getName()];
  if (entities) {
    // Empties the list but keeps the object, so m_attachedEntities may go on pointing to it. The
    // test at the end of this method depends on that.
    deleteEntities(set);
  } else {
    entities.reset(new EntityList);
  }
  for (unsigned int i = 0; i < set->getNumGeometries(); ++i) {
    auto* geometry = dynamic_cast<OgreGeometry*>(set->getGeometry(i));
    // Geometry of another back end, or without an OGRE mesh so far, gets no entity. The list can
    // therefore be shorter than the set.
    if (!geometry || !geometry->getOgreMesh()) continue;
    entities->push_back(m_sceneManager->createEntity(geometry->getOgreMesh()->getName()));
  }
  // A re-added set that is shown gets its new entities shown too.
  if (entities.get() == m_attachedEntities) attach(m_attachedEntities);
}

void OgreRenderComponent::deleteEntities(GeometrySet* set) {
  auto found = m_entityLists.find(set->getName());
  if (found != m_entityLists.end()) destroyEntities(*found->second);
}

void OgreRenderComponent::destroyEntities(EntityList& entities) {
  for (Ogre::Entity* entity : entities) {
    // Detached first, so that the node does not keep a pointer to a destroyed entity.
    if (entity->isAttached()) entity->detachFromParent();
    m_sceneManager->destroyEntity(entity);
  }
  entities.clear();
}

void OgreRenderComponent::updateCurrentEntities() {
  GeometrySet* set = getCurrentGeometrySet();
  EntityList* wanted = nullptr;
  if (set) {
    // No current set, or one without a list, leaves wanted null. The old entities are then taken
    // off and nothing replaces them.
    auto found = m_entityLists.find(set->getName());
    if (found != m_entityLists.end()) wanted = found->second.get();
  }
  if (wanted == m_attachedEntities) return;
  detach(m_attachedEntities);
  attach(wanted);
  m_attachedEntities = wanted;
}

void OgreRenderComponent::attach(EntityList* entities) {
  if (!entities) return;
  // OGRE throws when an attached object is attached again, so the test lets this run on a list
  // that is partly attached.
  for (Ogre::Entity* entity : *entities)
    if (!entity->isAttached()) m_sceneNode->attachObject(entity);
}

void OgreRenderComponent::detach(EntityList* entities) {
  if (!entities || !m_sceneNode) return;
  // An entity hanging on some other node is left there.
  for (Ogre::Entity* entity : *entities)
    if (entity->getParentSceneNode() == m_sceneNode) m_sceneNode->detachObject(entity);
}

void OgreRenderComponent::updateQueryFlag(Ogre::SceneNode* node, unsigned int flags) {
  // Flags belong to the objects, not to the node, so the whole subtree is walked. Objects attached
  // later keep their own flags until the next walk.
  for (Ogre::MovableObject* object : node->getAttachedObjects()) object->setQueryFlags(flags);
  for (Ogre::Node* child : node->getChildren())
    if (auto* childNode = dynamic_cast<Ogre::SceneNode*>(child)) updateQueryFlag(childNode, flags);
}

// Highlights, render thread under the scene-node lock.

RenderComponent* OgreRenderComponent::getHighlightOverlay(const std::string& name) const {
  auto found = m_highlightOverlays.find(name);
  return found == m_highlightOverlays.end() ? nullptr : found->second;
}

void OgreRenderComponent::updateOgreHighlight(const char* name, bool active) {
  if (!isVisible()) return;
  const std::string highlight = name;
  const std::string materialName = getName() + ":" + highlight;
  auto known = m_highlightOverlays.find(highlight);
  RenderComponent* overlay = nullptr;
  if (known != m_highlightOverlays.end()) {
    overlay = known->second;
  } else {
    // The material must exist before the overlay is made, because createOverlayRecursive looks it
    // up by name. For a component "Cube" the outline material is "Cube:Highlight/Outline".
    findOrCreateHighlightMaterial(materialName, highlight);
    overlay = createHighlightOverlay(highlight, materialName);
    if (!overlay) return;
  }
  m_shownHighlightOverlays[highlight] = overlay;
  overlay->setVisible(active);
  // The map entry already holds active: the setter stored it before raising the bit.
  refreshHighlightColour(materialName, highlight);
}

Ogre::MaterialPtr OgreRenderComponent::findOrCreateHighlightMaterial(const std::string& materialName,
                                                                     const std::string& name) {
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  Ogre::MaterialPtr material =
      materials.getByName(materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  // An existing material is used as it stands, so the pass is set up just once per name. The
  // colour is kept current by refreshHighlightColour.
  if (material) return material;
  material = materials.create(materialName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  Ogre::Pass* pass = getFirstPass(material);
  if (name == OUTLINE)
    addOutlineHighlight(pass);
  else if (name == GRID)
    addGridHighlight(pass);
  else if (name == DOTS)
    addDotsHighlight(pass);
  else if (name == GLOW)
    addGlowHighlight(pass);
  else if (name == WIREFRAME)
    addWireframeHighlight(pass);
  else
    Log::write(Log::ENTRY_TYPE_WARNING, "Unsupported highlight requested: %s.  Solid white will be used.",
               name.c_str());
  material->reload();
  return material;
}

RenderComponent* OgreRenderComponent::createHighlightOverlay(const std::string& name, const std::string& materialName) {
  if (!m_renderManager) return nullptr;
  // Created outside the engine scene graph, so the overlay draws just the node it is given and
  // builds no entities from geometry sets.
  RenderComponent* overlay =
      m_renderManager->createRenderComponent((getName() + "/" + name).c_str(), RenderTechnique::TYPE_DEFAULT, false);
  auto* ogreOverlay = dynamic_cast<OgreRenderComponent*>(overlay);
  if (!ogreOverlay) {
    // A component of another back end cannot take an OGRE node, so its reference is given back and
    // the highlight is left out.
    if (overlay) overlay->removeReference();
    return nullptr;
  }
  m_shownHighlightOverlays[name] = overlay;
  if (m_sceneNode) {
    const std::string nodeName = m_sceneNode->getName() + "/" + materialName;
    Ogre::SceneNode* node = m_sceneManager->hasSceneNode(nodeName) ? m_sceneManager->getSceneNode(nodeName)
                                                                   : m_sceneManager->createSceneNode(nodeName);
    // The clones are made before the node is handed over, so that the overlay's setSceneNode
    // applies its flags to a filled node.
    createOverlayRecursive(m_sceneNode, node, materialName.c_str());
    ogreOverlay->setSceneNode(node);
    addSubComponent(overlay);
  }
  m_highlightOverlays[name] = overlay;
  return overlay;
}

void OgreRenderComponent::refreshHighlightColour(const std::string& materialName, const std::string& name) {
  Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
      materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  Ogre::Pass* pass = getFirstPass(material);
  if (!pass) return;
  const common::Vector4 colour = getHighlightColor();
  if (const char* uniform = getColourUniform(name)) {
    // Without a fragment program there are no parameters to write, and asking OGRE for them would
    // fail.
    if (pass->hasFragmentProgram()) pass->getFragmentProgramParameters()->setNamedConstant(uniform, toColour(colour));
  } else if (name == GLOW || name == WIREFRAME) {
    // Glow and wireframe run without a highlight program and take the colour as self-illumination.
    // Its alpha is not used.
    pass->setSelfIllumination(colour.x, colour.y, colour.z);
  }
}

void OgreRenderComponent::createOverlayRecursive(Ogre::SceneNode* source, Ogre::SceneNode* overlay,
                                                 const char* materialName) {
  // The transform relative to the parent is copied. As the recursion mirrors the hierarchy as
  // well, the clones end up placed like their originals.
  overlay->setPosition(source->getPosition());
  overlay->setOrientation(source->getOrientation());
  overlay->setScale(source->getScale());
  Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
      materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  for (Ogre::MovableObject* object : source->getAttachedObjects()) {
    // Lights, cameras and the like are passed over. The check is also what makes the static_cast
    // below valid.
    if (object->getMovableType() != Ogre::EntityFactory::FACTORY_TYPE_NAME) continue;
    Ogre::Entity* clone = nullptr;
    try {
      // Entity names are unique in OGRE, so the clone's name adds the material name to the
      // original's. A clash throws and costs this one entity, not the whole overlay.
      clone = static_cast<Ogre::Entity*>(object)->clone(object->getName() + "/" + materialName);
    } catch (const Ogre::Exception& exception) {
      Log::write(Log::ENTRY_TYPE_WARNING, "Highlight '%s': entity '%s' left out: %s\n", materialName,
                 object->getName().c_str(), exception.what());
      continue;
    }
    // The material is set on each sub-entity, since these are what OGRE draws. When none is found,
    // the clones keep their own materials.
    if (material)
      for (size_t i = 0; i < clone->getNumSubEntities(); ++i) clone->getSubEntity(i)->setMaterial(material);
    clone->setRenderQueueGroup(HIGHLIGHT_RENDER_QUEUE);
    overlay->attachObject(clone);
  }
  for (Ogre::Node* child : source->getChildren()) {
    auto* childNode = dynamic_cast<Ogre::SceneNode*>(child);
    if (!childNode) continue;
    // Joined to the overlay before the recursion, so the subtree grows from the top down in step
    // with the source.
    Ogre::SceneNode* mirror = m_sceneManager->createSceneNode(childNode->getName() + "/" + materialName);
    overlay->addChild(mirror);
    createOverlayRecursive(childNode, mirror, materialName);
  }
}

// Highlight passes.

void OgreRenderComponent::addOutlineHighlight(Ogre::Pass* pass) {
  // Depth is tested but not written, so the overlay does not hide what is drawn after it.
  pass->setDepthWriteEnabled(false);
  // OGRE culls clockwise faces by default. Reversing it draws the back faces, so the outline does
  // not cover the front of the object.
  pass->setCullingMode(Ogre::CULL_ANTICLOCKWISE);
  OgreHighlightPrograms::use(pass, "Outline Vertex")->setNamedConstant("outlineWidth", getHighlightWidth());
  OgreHighlightPrograms::use(pass, "Outline Fragment")->setNamedConstant("outlineColor", toColour(getHighlightColor()));
}

void OgreRenderComponent::addGridHighlight(Ogre::Pass* pass) {
  pass->setDepthWriteEnabled(false);
  // The clones lie exactly on the original surface. The constant bias pulls them towards the
  // camera, and without it the two would fight for the same depth values.
  pass->setDepthBias(1000.0f, 0.0f);
  pass->setSceneBlending(Ogre::SBT_ADD);
  OgreHighlightPrograms::use(pass, "Grid Vertex");
  Ogre::GpuProgramParametersSharedPtr parameters = OgreHighlightPrograms::use(pass, "Grid Fragment");
  parameters->setNamedConstant("gridWidth", getHighlightWidth());
  parameters->setNamedConstant("gridColor", toColour(getHighlightColor()));
}

void OgreRenderComponent::addDotsHighlight(Ogre::Pass* pass) {
  pass->setDepthWriteEnabled(false);
  pass->setDepthBias(1000.0f, 0.0f);
  pass->setSceneBlending(Ogre::SBT_ADD);
  OgreHighlightPrograms::use(pass, "Dots Vertex");
  Ogre::GpuProgramParametersSharedPtr parameters = OgreHighlightPrograms::use(pass, "Dots Fragment");
  parameters->setNamedConstant("dotWidth", getHighlightWidth());
  parameters->setNamedConstant("dotColor", toColour(getHighlightColor()));
}

void OgreRenderComponent::addGlowHighlight(Ogre::Pass* pass) {
  pass->setDepthWriteEnabled(false);
  pass->setDepthBias(1000.0f, 0.0f);
  pass->setSceneBlending(Ogre::SBT_ADD);
  const common::Vector4 colour = getHighlightColor();
  pass->setSelfIllumination(colour.x, colour.y, colour.z);
  pass->setDiffuse(toColour(getHighlightDiffuse()));
}

void OgreRenderComponent::addWireframeHighlight(Ogre::Pass* pass) {
  pass->setDepthWriteEnabled(false);
  // Draws the clones' triangle edges instead of filled faces, with the fixed-function colours set
  // below.
  pass->setPolygonMode(Ogre::PM_WIREFRAME);
  const common::Vector4 colour = getHighlightColor();
  pass->setSelfIllumination(colour.x, colour.y, colour.z);
  pass->setDiffuse(toColour(getHighlightDiffuse()));
}

// Bounds.

bool OgreRenderComponent::calculateBounds(bool force, common::BoundingBox& bounds) {
  if (isUsingSceneGraph()) return RenderComponent::calculateBounds(force, bounds);
  // OGRE is read and changed here: off the render thread the last node bounds stand.
  Renderer* renderer = m_renderManager ? m_renderManager->getRenderer() : nullptr;
  // Bounds are measured when the cached ones are stale or the caller forces it, and just on the
  // render thread. A forced call from another thread gets the last bounds and false.
  const bool recompute = (!m_nodeBoundsValid || force) && renderer && renderer->isCurrentThreadRenderer();
  if (recompute) computeNodeBounds();
  bounds = m_nodeBounds;
  return recompute;
}

void OgreRenderComponent::computeNodeBounds() {
  if (!m_sceneNode) {
    Log::write(Log::ENTRY_TYPE_WARNING, "Found an OgreRenderComponent not using Orvane or Ogre scene graph.");
    // Switched on for one call so that updateOgreSceneNode makes a node and fills it with the
    // current entities. This precedes the lock below, which that call takes itself. Without a
    // scene manager there is still no node, and the bounds stay empty.
    setUsingSceneGraph(true);
    updateOgreSceneNode(UpdateFlags().set());
    setUsingSceneGraph(false);
  }
  // Lock: scene-node lock.
  std::lock_guard<common::Mutex> nodeLock(m_sceneNodeLock);
  m_nodeBounds.setEmpty();
  if (m_sceneNode && m_sceneNode->numAttachedObjects() > 0) {
    m_sceneNode->_updateBounds();
    // Merges the boxes of objects attached directly to this node, in the node's local space.
    // Objects on child nodes are not counted.
    for (Ogre::MovableObject* object : m_sceneNode->getAttachedObjects()) {
      const Ogre::AxisAlignedBox& box = object->getBoundingBox();
      // Empty and infinite boxes have no corners to merge.
      if (!box.isFinite()) continue;
      const Ogre::Vector3& lower = box.getMinimum();
      const Ogre::Vector3& upper = box.getMaximum();
      m_nodeBounds.merge(common::BoundingBox({lower.x, lower.y, lower.z}, {upper.x, upper.y, upper.z}));
    }
  }
  // Set for an empty result too, so a node without objects is not measured again on every call.
  m_nodeBoundsValid = true;
  clearBoundsDirty();
}

}  // namespace engine
}  // namespace orvane
