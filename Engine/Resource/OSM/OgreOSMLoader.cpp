// OgreOSMLoader - OSM scenes into world objects with render and light components; OGRE steps on the render thread.
#include "Engine/Resource/OSM/OgreOSMLoader.h"

#include <OgreLight.h>
#include <OgreMovableObject.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include <exception>
#include <functional>
#include <vector>

#include "Engine/Render/BufferController.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/OSM/OSMScene.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

namespace {

/// A load handed to the render thread; the caller waits for it.
class LoadUpdater : public RenderUpdater {
 public:
  // The function is taken by value and moved in; what it captured by reference still belongs to
  // the caller, so the updater must not outlive the frame that made it.
  explicit LoadUpdater(std::function<void()> load) : m_load(std::move(load)) {}
  // RenderUpdater
  void update() override {
    m_load();
    // Set after the load has returned, so a load left by an exception counts as not run.
    m_ran = true;
  }
  bool ran() const { return m_ran; }

 private:
  std::function<void()> m_load;
  bool m_ran = false;
};

// Passes a null world on as a null manager, so getRenderer() and its callers need to test just the
// end of the chain.
RenderManager* getRenderManager(WorldManager* world) { return world ? world->getRenderManager() : nullptr; }

Renderer* getRenderer(WorldManager* world) {
  RenderManager* renderManager = getRenderManager(world);
  return renderManager ? renderManager->getRenderer() : nullptr;
}

common::Vector4 toVector(const Ogre::ColourValue& colour) {
  return common::Vector4(colour.r, colour.g, colour.b, colour.a);
}

}  // namespace

OgreOSMLoader::OgreOSMLoader(WorldManager* worldManager) : m_worldManager(worldManager) {}

OgreOSMLoader::~OgreOSMLoader() = default;

Content* OgreOSMLoader::load(const char* name, const char* file) {
  // The explicit mode's back end draws nothing: no scene manager, and no frame to wait for.
  if (!m_worldManager || m_worldManager->isExplicitMode() || !name || !file) return nullptr;
  Renderer* renderer = getRenderer(m_worldManager);
  if (!renderer) return nullptr;
  Content* content = nullptr;
  // The lambda below captures these by reference, so they have to stay alive until
  // addRenderUpdater() returns.
  const std::string nameText(name), fileText(file);
  // On the render thread this runs at once; after shutdown it never runs, and the load fails.
  LoadUpdater updater([&] {
    // The order matters: loadOnRenderThread() and what it calls use m_sceneManager without testing
    // it. Without a scene manager content stays null, although the updater did run.
    if (findSceneManager(renderer)) content = loadOnRenderThread(nameText, fileText);
  });
  // The updater, the strings and content all live on this stack frame, so the load depends on this
  // call waiting until update() has finished.
  renderer->addRenderUpdater(&updater, true);
  return updater.ran() ? content : nullptr;
}

Ogre::SceneManager* OgreOSMLoader::findSceneManager(Renderer* renderer) {
  // Read on the render thread: a back end that fails to start is destroyed there.
  if (!m_sceneManager) {
    // A back end of another kind casts to null. A null result is not kept as final: the next load
    // looks again, while a found scene manager is reused without asking the renderer.
    auto* ogre = dynamic_cast<OgreRenderer*>(renderer->getRendererImpl());
    m_sceneManager = ogre ? ogre->getSceneManager() : nullptr;
  }
  return m_sceneManager;
}

Content* OgreOSMLoader::loadOnRenderThread(const std::string& name, const std::string& file) {
  // Declared outside the try block so that the handler can destroy it; it is still null there when
  // createUniqueNode() itself threw.
  Ogre::SceneNode* node = nullptr;
  try {
    node = createUniqueNode(name);
    Content* content = buildContent(name, file, node);
    // A refused file leaves a node that no world object has taken over, perhaps with part of the
    // scene under it. After a success the node stays, because the render components use it.
    if (!content) destroyNodeTree(node);
    return content;
  } catch (const std::exception& exception) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreOSMLoader: failed to load '%s': %s", file.c_str(),
                       exception.what());
    if (node) destroyNodeTree(node);
    return nullptr;
  }
}

Content* OgreOSMLoader::buildContent(const std::string& name, const std::string& file, Ogre::SceneNode* node) {
  std::string baseName;
  // Splits the path before the reader sees it: "scenes/town/town.osm" gives the base name
  // "town.osm" and the path "scenes/town/". The reader gets the base name, so the folder has to be
  // a registered resource location.
  checkResourceLocation(file, baseName);
  OSMScene& scene = getScene();
  // The short circuit keeps createScene() from running on a file that was not parsed.
  if (!scene.initialise(baseName.c_str(), nullptr) || !scene.createScene(node)) return nullptr;
  auto* root = new WorldObject(name);
  convertSceneNodeToWorldObject(node, root);
  auto* content = new Content();
  content->setWorldObject(root);
  // Gives up the reference held since new. This has to follow setWorldObject(), which hands the
  // object to the content.
  root->removeReference();
  return content;
}

Ogre::SceneNode* OgreOSMLoader::createUniqueNode(const std::string& name) {
  if (!m_sceneManager->hasSceneNode(name)) return m_sceneManager->createSceneNode(name);
  std::string unique;
  // The empty test lets the body run once before a name is looked up. With "town" and "town#1"
  // taken, the first pass makes "town#1", the lookup finds it, and the second pass ends with
  // "town#2".
  for (int i = 1; unique.empty() || m_sceneManager->hasSceneNode(unique); ++i) unique = name + "#" + std::to_string(i);
  common::Log::write(common::Log::ENTRY_TYPE_WARNING,
                     "OgreOSMLoader: scene node '%s' exists, the scene goes under '%s'", name.c_str(), unique.c_str());
  return m_sceneManager->createSceneNode(unique);
}

void OgreOSMLoader::destroyNodeTree(Ogre::SceneNode* node) {
  // A copy, because destroySceneNode() unlinks a child from this node and would change the list
  // during the walk.
  std::vector<Ogre::Node*> children(node->getChildren().begin(), node->getChildren().end());
  for (Ogre::Node* child : children) destroyNodeTree(static_cast<Ogre::SceneNode*>(child));
  // The pointers are saved first, since detachAllObjects() empties the node's own list and the
  // objects could no longer be found through it.
  std::vector<Ogre::MovableObject*> attached(node->getAttachedObjects().begin(), node->getAttachedObjects().end());
  node->detachAllObjects();
  for (Ogre::MovableObject* object : attached) m_sceneManager->destroyMovableObject(object);
  m_sceneManager->destroySceneNode(node);
}

void OgreOSMLoader::checkResourceLocation(const std::string& file, std::string& baseName) {
  Ogre::String path;
  Ogre::StringUtil::splitFilename(file, baseName, path);
  // An unknown location is logged and nothing more; baseName is already set and the load goes on,
  // leaving it to the reader to find the file or fail.
  if (!Ogre::ResourceGroupManager::getSingleton().resourceLocationExists(path, Ogre::RGN_DEFAULT))
    common::Log::write(
        common::Log::ENTRY_TYPE_ERROR,
        "The requested path, \"%s\", is not in the OGRE registry.  Please add it in setupAdditionalResources().",
        path.c_str());
}

OSMScene& OgreOSMLoader::getScene() {
  if (m_scene) return *m_scene;
  Ogre::RenderWindow* window = nullptr;
  Renderer* renderer = getRenderer(m_worldManager);
  BufferController* controller = renderer ? renderer->getBufferController() : nullptr;
  auto* buffer = controller ? dynamic_cast<OgreRenderBuffer*>(controller->getCurrentOnscreenBuffer()) : nullptr;
  // The window stays null when there is no buffer controller, no on-screen buffer or a buffer of
  // another back end. The reader is made all the same.
  if (buffer) window = buffer->getRenderWindow();
  m_scene = std::make_unique<OSMScene>(m_sceneManager, window);
  return *m_scene;
}

// Copies the node's local transform, gives the object its component, then repeats this for the
// children. Position, scale and orientation are relative to the parent on both sides, so they
// carry over unchanged.
void OgreOSMLoader::convertSceneNodeToWorldObject(Ogre::SceneNode* node, WorldObject* object) {
  common::Transform transform = object->getTransform();
  const Ogre::Vector3& position = node->getPosition();
  const Ogre::Vector3& scale = node->getScale();
  const Ogre::Quaternion& orientation = node->getOrientation();
  transform.setPosition(common::Vector3(position.x, position.y, position.z));
  transform.setScale(common::Vector3(scale.x, scale.y, scale.z));
  transform.setOrientation(common::Quaternion(orientation.w, orientation.x, orientation.y, orientation.z));
  object->setTransform(transform);
  // The first attached object decides for the whole node: a light in second place does not make it
  // a light node. A node with nothing attached goes to convertEntity() too.
  Ogre::MovableObject* first = node->numAttachedObjects() ? node->getAttachedObject(0) : nullptr;
  if (first && first->getMovableType() == "Light")
    convertLight(static_cast<Ogre::Light*>(first), object);
  else
    convertEntity(node, object);
  // Walking a copy keeps the loop valid whatever happens to the node's own child list while a
  // child is converted.
  std::vector<Ogre::Node*> children(node->getChildren().begin(), node->getChildren().end());
  for (Ogre::Node* childNode : children) {
    auto* child = new WorldObject(childNode->getName());
    convertSceneNodeToWorldObject(static_cast<Ogre::SceneNode*>(childNode), child);
    object->addChild(child);
    child->removeReference();
  }
  // Comes after the loop because the links are what the recursion follows. It unlinks the children
  // without destroying them; they live on for the components that took them over.
  node->removeAllChildren();
}

void OgreOSMLoader::convertEntity(Ogre::SceneNode* node, WorldObject* object) {
  RenderComponent* component = m_worldManager->getRenderManager()->createRenderComponent(
      node->getName().c_str(), RenderTechnique::Type(0), false);
  if (auto* ogreComponent = dynamic_cast<OgreRenderComponent*>(component)) ogreComponent->setSceneNode(node);
  // Tested after the cast, which yields null for a null component. Without a component the object
  // still carries its transform and its children.
  if (!component) return;
  object->addComponent(component);
  component->removeReference();
}

void OgreOSMLoader::convertLight(Ogre::Light* light, WorldObject* object) {
  const std::string name = "OSMLoader:" + light->getName();
  RenderManager* renderManager = m_worldManager->getRenderManager();
  LightComponent* component = nullptr;
  switch (light->getType()) {
    case Ogre::Light::LT_POINT:
      component = renderManager->createLightComponent(name.c_str(), LightComponent::LIGHT_TYPE_POINT);
      break;
    case Ogre::Light::LT_SPOTLIGHT: {
      component = renderManager->createLightComponent(name.c_str(), LightComponent::LIGHT_TYPE_SPOTLIGHT);
      if (!component) return;
      // OGRE holds these angles in radians and the component is given degrees: pi/6 becomes 30.
      component->setSpotlightInnerAngle(light->getSpotlightInnerAngle().valueDegrees());
      component->setSpotlightOuterAngle(light->getSpotlightOuterAngle().valueDegrees());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      const Ogre::Vector3 direction = light->getDirection();
#pragma GCC diagnostic pop
      component->setDirection(direction.x, direction.y, direction.z);
      break;
    }
    // Takes directional lights and also types without a case of their own.
    default:
      component = renderManager->createLightComponent(name.c_str(), LightComponent::LIGHT_TYPE_DIRECTIONAL);
      break;
  }
  if (!component) return;
  component->setVisible(light->getVisible());
  component->setDiffuseColor(toVector(light->getDiffuseColour()));
  component->setSpecularColor(toVector(light->getSpecularColour()));
  // A directional light has no distance over which to fade. The test looks at the OGRE type, so a
  // light that fell into the default case with another type still gets its attenuation.
  if (light->getType() != Ogre::Light::LT_DIRECTIONAL) {
    component->setAttenuationRange(light->getAttenuationRange());
    component->setConstantAttenuation(light->getAttenuationConstant());
    component->setLinearAttenuation(light->getAttenuationLinear());
    component->setQuadraticAttenuation(light->getAttenuationQuadric());
  }
  object->addComponent(component);
  component->removeReference();
}

WorldObject* OgreOSMLoader::findWorldObjectWithNode(WorldObject* root, Ogre::Node* node) {
  if (!root) return nullptr;
  auto* component = dynamic_cast<OgreRenderComponent*>(root->getComponent(Component::TYPE_RENDER));
  if (component && component->getSceneNode() == node) return root;
  for (unsigned i = 0; i < root->getNumChildren(); ++i)
    if (WorldObject* found = findWorldObjectWithNode(root->getChild(i), node)) return found;
  return nullptr;
}

}  // namespace engine
}  // namespace orvane
