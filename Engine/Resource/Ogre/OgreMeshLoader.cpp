// OgreMeshLoader - OGRE meshes as world objects; load on any thread, the OGRE steps on the render thread.
#include "Engine/Resource/Ogre/OgreMeshLoader.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreString.h>

#include <functional>
#include <string>

#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Resource/Content.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

namespace {

/// The attachment as a one-shot render-thread job; ran tells a waiting caller whether it got its turn.
class AttachMeshUpdater : public RenderUpdater {
 public:
  template <class Function>
  explicit AttachMeshUpdater(Function function) : m_function(function) {}
  // RenderUpdater
  void update() override {
    m_succeeded = m_function();
    m_ran = true;
  }
  // False both when the attachment failed and when the job never ran, so the caller needs no
  // separate check for a renderer that has shut down.
  bool succeeded() const { return m_ran && m_succeeded; }

 private:
  std::function<bool()> m_function;
  bool m_ran = false;
  bool m_succeeded = false;
};

Renderer* rendererOf(WorldManager* worldManager) {
  RenderManager* renderManager = worldManager ? worldManager->getRenderManager() : nullptr;
  return renderManager ? renderManager->getRenderer() : nullptr;
}

}  // namespace

// Shared by all loaders and atomic, so that loads on different threads never draw the same number.
std::atomic<int> OgreMeshLoader::m_ogreMeshUniqueIdentifier{0};

// Fixed at construction. A null world also gives false, which is why load can test this flag alone
// before it uses the world manager.
OgreMeshLoader::OgreMeshLoader(WorldManager* worldManager)
    : m_worldManager(worldManager), m_rendering(worldManager && !worldManager->isExplicitMode()) {}

OgreMeshLoader::~OgreMeshLoader() = default;

// Builds from the inside out: component, mesh attachment, world object, content. Each owner takes
// its reference before the local one is released, so the returned content ends up holding the
// whole chain. Every failure returns null and releases the component if there is one.
Content* OgreMeshLoader::load(const char* name, const char* file) {
  if (!m_rendering || !name || !file) return nullptr;
  RenderComponent* created =
      m_worldManager->getRenderManager()->createRenderComponent(name, RenderTechnique::TYPE_DEFAULT, false);
  auto* component = dynamic_cast<OgreRenderComponent*>(created);
  if (!component) {
    // The cast is null for a missing component and for one of another kind; only the second has a
    // reference to give back.
    if (created) created->removeReference();
    return nullptr;
  }
  // The name "Tree" with the counter at 3 becomes "Tree3", so that loading one mesh twice under
  // one name doesn't clash in the scene manager. A failed load uses up its number too.
  const std::string ogreName = name + std::to_string(m_ogreMeshUniqueIdentifier++);
  if (!attachMeshOnRenderThread(*component, ogreName.c_str(), file)) {
    component->removeReference();
    return nullptr;
  }
  auto* object = new WorldObject(name);
  object->addComponent(component);
  component->removeReference();
  auto* content = new Content();
  content->setWorldObject(object);
  object->removeReference();
  return content;
}

bool OgreMeshLoader::attachMeshOnRenderThread(OgreRenderComponent& component, const char* ogreName, const char* file) {
  Renderer* renderer = rendererOf(m_worldManager);
  if (!renderer) return false;
  // On the render thread the renderer runs the job at once; after its shutdown the job stays unrun.
  AttachMeshUpdater updater([&] { return attachMesh(component, ogreName, file); });
  // The updater and everything its lambda captures by reference live in this stack frame, so the
  // renderer must be done with the job when this call returns.
  renderer->addRenderUpdater(&updater, true);
  if (!updater.succeeded())
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreMeshLoader. Could not load \"%s\" as %s.", file, ogreName);
  return updater.succeeded();
}

// Runs on the render thread. A missing renderer, another back end or a missing scene manager all
// end in false before OGRE is touched.
bool OgreMeshLoader::attachMesh(OgreRenderComponent& component, const char* ogreName, const char* file) {
  Renderer* renderer = rendererOf(m_worldManager);
  auto* ogre = renderer ? dynamic_cast<OgreRenderer*>(renderer->getRendererImpl()) : nullptr;
  Ogre::SceneManager* sceneManager = ogre ? ogre->getSceneManager() : nullptr;
  if (!sceneManager) return false;
  Ogre::String fileName, folder;
  // "Media/Meshes/square.mesh" gives "square.mesh" and "Media/Meshes/"; a bare file name gives an
  // empty folder.
  Ogre::StringUtil::splitFilename(file, fileName, folder);
  // Only a report: the load goes on, because createEntity below searches the resource groups for
  // the file name without its folder.
  if (!Ogre::ResourceGroupManager::getSingleton().resourceLocationExists(folder, "General"))
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "The requested path, \"%s\", is not in the OGRE registry.  Please add it in "
                       "setupAdditionalResources().",
                       folder.c_str());
  // Declared outside the try block so that the handler can tell whether createEntity got as far as
  // returning an entity.
  Ogre::Entity* entity = nullptr;
  try {
    entity = sceneManager->createEntity(ogreName, fileName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    Ogre::SceneNode* node = sceneManager->createSceneNode(ogreName);
    node->attachObject(entity);
    // Comes last, so the component gets a node only once the entity is attached to it.
    component.setSceneNode(node);
    return true;
  } catch (const Ogre::Exception& exception) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreMeshLoader. %s", exception.getFullDescription().c_str());
    // Reached with an entity when a later step threw, for example createSceneNode on a name
    // already taken; left alone, the entity would stay in the scene manager.
    if (entity) sceneManager->destroyEntity(entity);
    return false;
  }
}

}  // namespace engine
}  // namespace orvane
