// OSMScene - the OSM file's elements turned into OGRE scene objects; render thread only.
#include "Engine/Resource/OSM/OSMScene.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonManager.h>
#include <OgreStaticGeometry.h>
#include <OgreStringConverter.h>
#include <OgreTagPoint.h>
#include <OgreViewport.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Engine/Resource/OSM/OSMAnimSerializer.h"

namespace orvane {
namespace engine {

namespace {

// Turns an OSM document into OGRE nodes, entities, lights, cameras, sky and static geometry.
// initialise has to succeed first, because createScene walks the document it keeps. createScene
// settles the scene manager and root node before it reads the sections that hang from them.
// Sections refer to nodes by name through placeNode, so an element can reuse a node made earlier
// or create its parent ahead of the parent's own element. Static geometry comes last, since it
// batches nodes the earlier sections built.
void logMessage(const Ogre::String& message) { Ogre::LogManager::getSingleton().logMessage(message); }

void logBanner(const char* middle) {
  logMessage("********************************");
  logMessage(middle);
  logMessage("********************************");
}

/// A required attribute; a missing one is logged and read as empty, never as a null string.
const char* required(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  if (value) return value;
  logMessage(Ogre::String("oSceneLoader: Missing attribute '") + name + "' in element '" + element->Value() +
             "', using its default");
  return "";
}

// The fallback covers three cases: an absent attribute, an empty one, and text that does not parse
// as a number. An absent one also leaves a line in the log, so optional attributes are better read
// with Attribute directly.
Ogre::Real readReal(const TiXmlElement* element, const char* name, Ogre::Real fallback = 0) {
  const char* value = required(element, name);
  return *value ? Ogre::StringConverter::parseReal(value, fallback) : fallback;
}

int readInt(const TiXmlElement* element, const char* name, int fallback = 0) {
  const char* value = required(element, name);
  return *value ? Ogre::StringConverter::parseInt(value, fallback) : fallback;
}

// Only value is lowered, so expected has to be given in lower case: "Omni" matches "omni". Null
// matches nothing, which lets callers pass the result of Attribute unchecked.
bool equalsIgnoringCase(const char* value, const char* expected) {
  if (!value) return false;
  Ogre::String lower(value);
  Ogre::StringUtil::toLowerCase(lower);
  return lower == expected;
}

/// Casts shadows unless the attribute says "no".
bool castsShadows(const TiXmlElement* element, const char* name) {
  // Null never equals "no", so an absent attribute means shadows too; "No" and "NO" turn them off.
  return !equalsIgnoringCase(element->Attribute(name), "no");
}

// The fallback applies to each component by itself: a scale with just x="2" and fallback 1 becomes
// (2, 1, 1). Positions use 0 and scales 1, so a missing component has no effect.
Ogre::Vector3 readVector(const TiXmlElement* element, Ogre::Real fallback) {
  return Ogre::Vector3(readReal(element, "x", fallback), readReal(element, "y", fallback),
                       readReal(element, "z", fallback));
}

// OGRE's constructor takes w first. With w falling back to 1 and the others to 0, a rotation
// element without attributes gives the identity and not a zero quaternion.
Ogre::Quaternion readQuaternion(const TiXmlElement* element) {
  return Ogre::Quaternion(readReal(element, "w", 1), readReal(element, "x"), readReal(element, "y"),
                          readReal(element, "z"));
}

/// An absent colour element is white.
Ogre::ColourValue readColour(const TiXmlElement* element) {
  if (!element) return Ogre::ColourValue::White;
  // A missing channel counts as full, so r="0.5" alone gives (0.5, 1, 1). Alpha is not read from
  // the file.
  return Ogre::ColourValue(readReal(element, "r", 1), readReal(element, "g", 1), readReal(element, "b", 1), 1.0f);
}

const TiXmlElement* child(const TiXmlElement* element, const char* name) { return element->FirstChildElement(name); }

/// Calls read for every child element of parent.
template <class Read>
void forEachChild(const TiXmlElement* parent, Read read) {
  // Tag names are not checked: whatever element stands in the section is handed to read. The next
  // sibling is fetched after read returns, so read must not remove the element.
  for (const TiXmlElement* element = parent->FirstChildElement(); element; element = element->NextSiblingElement())
    read(element);
}

/// An element that needs a node but has none is skipped, with a note.
bool hasName(const TiXmlElement* element) {
  // The section loops call this before building anything, because createNode returns null without
  // a name and its callers use the result unchecked. An empty name still passes.
  if (element->Attribute("name")) return true;
  logMessage(Ogre::String("oSceneLoader: Element '") + element->Value() + "' has no name, skipped");
  return false;
}

// Climbs from other to the top of the tree, other itself included. With root > a > b, (a, b) is
// true and (b, a) is false.
bool isSelfOrAncestor(const Ogre::Node* node, const Ogre::Node* other) {
  for (; other; other = other->getParent())
    if (other == node) return true;
  return false;
}

}  // namespace

// A null window needs an existing OGRE root. m_window can still be null afterwards if OGRE created
// no window itself; createCamera throws then, while the background colour is skipped.
OSMScene::OSMScene(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window)
    : m_sceneManager(sceneManager), m_window(window ? window : Ogre::Root::getSingleton().getAutoCreatedWindow()) {}

OSMScene::~OSMScene() = default;

// A file that cannot be opened or is empty throws before m_document is touched, whereas a parse
// failure clears it, so createScene returns false after one.
bool OSMScene::initialise(const char* fileName, OSMSceneReceiver* receiver) {
  m_receiver = receiver;
  logBanner("**     oScene Loader Lib      **");
  logMessage(Ogre::String("oSceneLoader: Loading '") + fileName + "' file");
  // "scenes/level.osm" is split into "level", "osm" and "scenes/". The base name later goes into
  // the root node's name, and with the extension it names the scene's resource group.
  Ogre::String baseName, extension, path;
  Ogre::StringUtil::splitFullFilename(fileName, baseName, extension, path);
  m_baseName = baseName;
  m_extension = extension;
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  Ogre::DataStreamPtr stream;
  // The archive becomes a resource group named after itself, and the scene is opened from that
  // group: "data/level.zip" has to hold "level.osm". The recursive flag takes in the archive's
  // subfolders as well.
  if (extension == "zip") {
    groups.addResourceLocation(fileName, "Zip", fileName, true);
    stream = groups.openResource(baseName + ".osm", fileName);
  } else {
    // The final false makes this lookup return null instead of throwing, which gives the search
    // through the other groups its turn. That second call throws if the file is nowhere.
    stream = groups.openResource(fileName, Ogre::RGN_DEFAULT, nullptr, false);
    if (!stream) stream = groups.openResource(fileName, Ogre::RGN_AUTODETECT);
  }
  if (stream->size() == 0)
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "oSceneLoader: Empty scene file", "OSMScene::initialise");
  const Ogre::String text = stream->getAsString();
  stream->close();
  auto document = std::make_shared<TiXmlDocument>();
  document->Parse(text.c_str());
  // Text without a root element counts as a failure as well, which is why later code uses
  // RootElement() without a null test.
  if (document->Error() || !document->RootElement()) {
    const Ogre::String description = document->ErrorDesc();
    m_document.reset();
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "oSceneLoader: Failed to load scene file, " + description,
                "OSMScene::initialise");
  }
  // Has to stay alive until createScene is done, as the element pointers passed around there point
  // into this document.
  m_document = document;
  const TiXmlElement* root = m_document->RootElement();
  if (root->Attribute("type") || child(root, "locations")) addLocations(root);
  readSceneInformation(root);
  return true;
}

// Makes the folders listed in the scene available as a resource group named after the scene file,
// then initialises it. Problems here are swallowed, so a scene with missing folders still loads
// and resources are looked for in the other groups.
void OSMScene::addLocations(const TiXmlElement* root) {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  const Ogre::String fileName = m_extension.empty() ? m_baseName : m_baseName + "." + m_extension;
  const Ogre::String sceneGroup = fileName;
  const char* type = root->Attribute("type");
  const TiXmlElement* locations = child(root, "locations");
  // A scene of type "zip" brings its files in the archive, so its folder list is ignored. A
  // missing type does not block the list.
  if (!(type && Ogre::String(type) == "zip") && locations) {
    Ogre::FileInfoListPtr found;
    try {
      found = groups.findResourceFileInfo(groups.findGroupContainingResource(fileName), fileName);
    } catch (const Ogre::Exception&) {
      // Not in any group: no folder to add the locations to.
    }
    if (found && !found->empty()) {
      // standardisePath ends the folder with a slash, so "media/levels" and path "textures" join
      // to "media/levels/textures". The base is the archive in which the scene file was found, not
      // the working directory.
      const Ogre::String folder = Ogre::StringUtil::standardisePath(found->front().archive->getName());
      forEachChild(locations, [&](const TiXmlElement* location) {
        const char* relative = location->Attribute("path");
        // "/" means the scene's own folder, which is a resource location already, since the file
        // was found there.
        if (!relative || Ogre::String(relative) == "/") return;
        try {
          groups.addResourceLocation(folder + relative, "FileSystem", sceneGroup, false);
        } catch (const Ogre::Exception&) {
          // A folder that is not there adds nothing.
        }
      });
    }
  }
  try {
    // Runs after the locations are added because this is when OGRE parses the group's scripts,
    // such as materials, which the entities and the sky may need in createScene.
    groups.initialiseResourceGroup(sceneGroup);
  } catch (const Ogre::Exception&) {
    // A group without locations cannot be initialised; the scene reads from the others.
  }
}

// An absent attribute leaves its member as it was, which is the default or the value of an earlier
// load. Numbers that do not parse become 0.
void OSMScene::readSceneInformation(const TiXmlElement* root) {
  if (const char* value = root->Attribute("version")) m_version = Ogre::StringConverter::parseReal(value);
  if (const char* value = root->Attribute("unitsPerMasterScale"))
    m_unitsPerMasterScale = Ogre::StringConverter::parseReal(value);
  if (const char* value = root->Attribute("masterScaleRef")) m_masterScaleReference = value;
  if (const char* value = root->Attribute("unitType")) m_unitType = value;
}

bool OSMScene::createScene(Ogre::SceneNode* parent) {
  if (!m_document) return false;
  logMessage("oSceneLoader: Creating scene on '" + (parent ? parent->getName() : Ogre::String("Root")) + "' node");
  // Overwrites the node of an earlier call, so a null parent makes createSceneManager create a
  // fresh root node and not build into the previous one.
  m_rootNode = parent;
  const TiXmlElement* root = m_document->RootElement();
  Ogre::SceneNode* node = createSceneManager(root);
  if (!node) node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
  // Sits on the scene's root node, so everything below inherits it. A parent passed in by the
  // caller has its own scale replaced, not multiplied.
  node->setScale(Ogre::Vector3(getSceneScale(root)));
  if (const TiXmlElement* entities = child(root, "entities")) createEntities(entities, node);
  if (const TiXmlElement* lights = child(root, "lights")) createLights(lights, node);
  if (const TiXmlElement* helpers = child(root, "helpers")) createHelpers(helpers, node);
  // Shapes and material animations go only to a receiver.
  if (const TiXmlElement* animations = child(root, "skeletal_animations")) createSkeletalAnimations(animations);
  // Follows the world geometry step, where cameras may have added the viewport whose background
  // colour is set here.
  setSceneProperties(root);
  if (const TiXmlElement* staticGeometry = child(root, "staticGeometry")) createStaticGeometry(staticGeometry);
  logBanner("** oSceneLoader: Scene loaded **");
  return true;
}

// An explicit sceneScale wins. Otherwise a scene measured in meters is scaled by the inverse of
// its units: unitsPerMasterRef="100" gives 0.01, so 250 units become 2.5. Other references leave
// the scale at 1.
float OSMScene::getSceneScale(const TiXmlElement* root) const {
  if (const char* scale = root->Attribute("sceneScale")) return Ogre::StringConverter::parseReal(scale, 1.0f);
  const char* units = root->Attribute("unitsPerMasterRef");
  if (Ogre::String(required(root, "masterScaleRef")) == "meters" && units) {
    const Ogre::Real perMaster = Ogre::StringConverter::parseReal(units);
    // Guards the division. Text that is not a number parses as 0 too, and so ends at scale 1.
    if (perMaster != 0) return 1.0f / perMaster;
  }
  return 1.0f;
}

Ogre::SceneNode* OSMScene::createSceneManager(const TiXmlElement* root) {
  const TiXmlElement* element = child(root, "sceneManager");
  unsigned int typeMask = 1;
  if (!m_sceneManager) {
    // The file stores a bit position and OGRE wants a mask: type 1 gives 1 << 1 = 2, the value
    // createWorldGeometry tests for. With a manager passed in, the mask stays 1 and that branch is
    // not taken.
    if (element) typeMask = 1u << readInt(element, "type");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    m_sceneManager = Ogre::Root::getSingleton().createSceneManager(static_cast<Ogre::SceneTypeMask>(typeMask));
#pragma GCC diagnostic pop
  }
  if (!m_rootNode) {
    // Shared by all instances, because OGRE rejects a second node with the same name in a manager.
    // Loading "level" twice gives "OSM_level_1" and "OSM_level_2".
    static int counter = 0;
    m_rootNode = m_sceneManager->getRootSceneNode()->createChildSceneNode("OSM_" + m_baseName + "_" +
                                                                          Ogre::StringConverter::toString(++counter));
  }
  // setShadowsAndFog uses the shadowTechnique element without a null test, so this check has to
  // stay ahead of it. Without either element, fog, world geometry and cameras are not read.
  if (!element || !child(root, "shadowTechnique")) return m_rootNode;
  setShadowsAndFog(root);
  if (const char* worldGeometry = element->Attribute("worldGeometry"))
    createWorldGeometry(root, worldGeometry, typeMask);
  return m_rootNode;
}

void OSMScene::setShadowsAndFog(const TiXmlElement* root) {
  const TiXmlElement* shadows = child(root, "shadowTechnique");
  const int type = readInt(shadows, "type");
  // The file counts techniques from 1 to 4, while OGRE's enumerators are combined bit flags, so
  // those numbers are mapped one by one: 2 becomes additive stencil shadows. 5 to 9 switch shadows
  // off, and other values, such as 0 for none, keep the plain cast.
  Ogre::ShadowTechnique technique = static_cast<Ogre::ShadowTechnique>(type);
  if (type == 1) technique = Ogre::SHADOWTYPE_STENCIL_MODULATIVE;
  if (type == 2) technique = Ogre::SHADOWTYPE_STENCIL_ADDITIVE;
  if (type == 3) technique = Ogre::SHADOWTYPE_TEXTURE_MODULATIVE;
  if (type == 4) technique = Ogre::SHADOWTYPE_TEXTURE_ADDITIVE;
  if (type >= 5 && type <= 9) technique = Ogre::SHADOWTYPE_NONE;
  m_sceneManager->setShadowTechnique(technique);
  m_sceneManager->setShadowTextureSettings(static_cast<unsigned short>(readInt(shadows, "tex_size")),
                                           static_cast<unsigned short>(readInt(shadows, "tex_count")),
                                           Ogre::PF_X8R8G8B8);
  // Tested first because readColour turns a missing element into white, which would replace the
  // manager's own shadow colour. For the fog below, white is the accepted default.
  if (const TiXmlElement* colour = child(shadows, "color")) m_sceneManager->setShadowColour(readColour(colour));
  if (const TiXmlElement* fog = child(root, "fogMode"))
    m_sceneManager->setFog(static_cast<Ogre::FogMode>(readInt(fog, "type")), readColour(child(fog, "color")),
                           readReal(fog, "density"), readReal(fog, "linearStart"), readReal(fog, "linearEnd"));
}

void OSMScene::createWorldGeometry(const TiXmlElement* root, const char* worldGeometry, unsigned int typeMask) {
  // m_cameras grows over every scene, so the old size marks where this scene's cameras start. With
  // two from an earlier scene, before is 2 and m_cameras[2] is the first new one; an unchanged
  // size means none was added.
  const size_t before = m_cameras.size();
  if (const TiXmlElement* cameras = child(root, "cameras")) createCameras(cameras, m_rootNode);
  // The terrain scene manager (exterior close) needs a camera before its world geometry.
  if (typeMask == 2) {
    if (m_cameras.size() == before)
      OGRE_EXCEPT(Ogre::Exception::ERR_RT_ASSERTION_FAILED,
                  "oSceneLoader: Scene dont contain cameras, \t\t\t\t\t\t\tTerrain Scene Manager needs a camera to "
                  "initialize",
                  "OSMScene::createSceneManager");
    // The first camera of this scene leads. It replaces whatever camera the first viewport showed,
    // and has to be set as the option before setWorldGeometry runs.
    Ogre::Camera* primary = m_cameras[before];
    if (m_window && m_window->getNumViewports() > 0) m_window->getViewport(0)->setCamera(primary);
    m_sceneManager->setOption("PrimaryCamera", primary);
  }
  m_sceneManager->setWorldGeometry(worldGeometry);
}

// Placing comes before the transform, so position, rotation and scale are relative to the final
// parent. The node may already exist; a transform element that is absent then leaves that part of
// it unchanged.
Ogre::SceneNode* OSMScene::createNode(const TiXmlElement* element, Ogre::SceneNode* parent) {
  const char* name = element->Attribute("name");
  if (!name) return nullptr;
  Ogre::SceneNode* node = placeNode(name, element->Attribute("parent"), parent);
  if (const TiXmlElement* position = child(element, "position")) node->setPosition(readVector(position, 0));
  if (const TiXmlElement* rotation = child(element, "rotation")) node->setOrientation(readQuaternion(rotation));
  if (const TiXmlElement* scale = child(element, "scale")) node->setScale(readVector(scale, 1));
  readNodeProperties(element, node);
  if (const TiXmlElement* animations = child(element, "animations")) createNodeAnimations(animations, node);
  return node;
}

// Finds or creates the node, and its named parent too. If "wheel" names "car" before car's element
// is read, car is created under parent with wheel below it; car's element later finds that node
// and fills in its transform. Without a parent name, an existing node stays where it hangs.
Ogre::SceneNode* OSMScene::placeNode(const char* name, const char* parentName, Ogre::SceneNode* parent) {
  Ogre::SceneManager& scene = *m_sceneManager;
  if (!parentName) return scene.hasSceneNode(name) ? scene.getSceneNode(name) : parent->createChildSceneNode(name);
  Ogre::SceneNode* parentNode =
      scene.hasSceneNode(parentName) ? scene.getSceneNode(parentName) : parent->createChildSceneNode(parentName);
  if (!scene.hasSceneNode(name)) return parentNode->createChildSceneNode(name);
  Ogre::SceneNode* node = scene.getSceneNode(name);
  // A node cannot become a child of itself or of one of its own children.
  if (isSelfOrAncestor(node, parentNode)) {
    logMessage(Ogre::String("oSceneLoader: Node '") + name + "' cannot move under '" + parentName + "', kept in place");
    return node;
  }
  // OGRE does not accept a child that still has a parent, so the node is detached first. Its
  // children move with it, and its local transform is now relative to the new parent.
  if (node->getParent()) node->getParent()->removeChild(node);
  parentNode->addChild(node);
  return node;
}

void OSMScene::readNodeProperties(const TiXmlElement* element, Ogre::SceneNode* node) {
  const TiXmlElement* properties = child(element, "properties");
  if (!properties) return;
  bool gui = false;
  // The presence of GuiType on one property is enough; its value is not looked at.
  forEachChild(properties, [&](const TiXmlElement* property) { gui = gui || property->Attribute("GuiType"); });
  // Several elements can lead to the same node by name, so the search keeps it from being listed
  // twice.
  if (gui && std::find(m_guiNodes.begin(), m_guiNodes.end(), node) == m_guiNodes.end()) m_guiNodes.push_back(node);
}

// Animations are shared by name: when two nodes both list "open", the second adds its track to the
// first one's animation. The length is taken from the element that creates the animation and
// ignored on later ones.
void OSMScene::createNodeAnimations(const TiXmlElement* animations, Ogre::SceneNode* node) {
  forEachChild(animations, [&](const TiXmlElement* element) {
    const Ogre::String name = required(element, "name");
    Ogre::Animation* animation = nullptr;
    if (m_sceneManager->hasAnimation(name)) {
      animation = m_sceneManager->getAnimation(name);
    } else {
      animation = m_sceneManager->createAnimation(name, readReal(element, "length"));
      animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    }
    // The handle has to be unique within the animation. Counting up does that, since tracks are
    // added here and not removed: the first gets 1, the second 2.
    Ogre::NodeAnimationTrack* track =
        animation->createNodeTrack(static_cast<unsigned short>(animation->getNumNodeTracks() + 1), node);
    forEachChild(element, [&](const TiXmlElement* key) {
      // A key without one of the three parts keeps OGRE's neutral value for it: no translation, no
      // rotation, unit scale.
      Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(readReal(key, "time"));
      if (const TiXmlElement* position = child(key, "position")) frame->setTranslate(readVector(position, 0));
      if (const TiXmlElement* rotation = child(key, "rotation")) frame->setRotation(readQuaternion(rotation));
      if (const TiXmlElement* scale = child(key, "scale")) frame->setScale(readVector(scale, 1));
    });
  });
}

void OSMScene::trackTarget(const TiXmlElement* element, Ogre::SceneNode* node, Ogre::SceneNode* parent) {
  const TiXmlElement* target = child(element, "target");
  if (!target || !hasName(target)) return;
  // The target becomes a scene node of its own, under the same parent unless it names another.
  // hasName has already ruled out a null result.
  Ogre::SceneNode* targetNode = createNode(target, parent);
  // Negative Z is the local axis that is turned towards the target. OGRE cameras look along it,
  // and createLight points spotlights the same way.
  node->setAutoTracking(true, targetNode, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::ZERO);
}

void OSMScene::createEntities(const TiXmlElement* entities, Ogre::SceneNode* parent) {
  forEachChild(entities, [&](const TiXmlElement* element) {
    if (hasName(element)) createEntity(element, parent);
  });
}

void OSMScene::createEntity(const TiXmlElement* element, Ogre::SceneNode* parent) {
  Ogre::Entity* entity =
      m_sceneManager->createEntity(element->Attribute("name"), required(element, "filename"), Ogre::RGN_AUTODETECT);
  const bool cast = castsShadows(element, "CastShadows");
  entity->setCastShadows(cast);
  // Stencil shadows need edge lists. The flag belongs to the mesh, so it also affects other
  // entities that share it, and a later entity without shadows does not clear it.
  if (cast) entity->getMesh()->setAutoBuildEdgeLists(true);
  // An entity with a tagPoint hangs from a bone of another entity and gets no scene node. That
  // parent entity has to be created earlier in the list; if it is not found, this one stays
  // unattached but is still recorded.
  if (const char* bone = element->Attribute("tagPoint")) {
    const char* parentName = required(element, "parent");
    if (m_sceneManager->hasEntity(parentName)) {
      const TiXmlElement* rotation = child(element, "rotation");
      const TiXmlElement* position = child(element, "position");
      const TiXmlElement* scale = child(element, "scale");
      Ogre::TagPoint* tag =
          m_sceneManager->getEntity(parentName)
              ->attachObjectToBone(bone, entity, rotation ? readQuaternion(rotation) : Ogre::Quaternion::IDENTITY,
                                   position ? readVector(position, 0) : Ogre::Vector3::ZERO);
      tag->setScale(scale ? readVector(scale, 1) : Ogre::Vector3::UNIT_SCALE);
      // The scale was set after attaching, so the state is stored again; a reset of the tag point
      // would otherwise lose it.
      tag->setInitialState();
    }
  } else {
    createNode(element, parent)->attachObject(entity);
  }
  // The lists hold plain pointers. The scene manager owns the objects, so entries are valid just
  // as long as it keeps them.
  m_entities.push_back(entity);
}

void OSMScene::createLights(const TiXmlElement* lights, Ogre::SceneNode* parent) {
  forEachChild(lights, [&](const TiXmlElement* element) {
    if (hasName(element)) createLight(element, parent);
  });
}

void OSMScene::createLight(const TiXmlElement* element, Ogre::SceneNode* parent) {
  Ogre::Light* light = m_sceneManager->createLight(element->Attribute("name"));
  const char* type = required(element, "type");
  // A type that matches none of the three names leaves the light with the type OGRE gave it at
  // creation.
  if (equalsIgnoringCase(type, "omni")) {
    light->setType(Ogre::Light::LT_POINT);
  } else if (equalsIgnoringCase(type, "spot")) {
    light->setType(Ogre::Light::LT_SPOTLIGHT);
    // The file's angles are in degrees, hotspot for the inner cone and falloff for the outer: 45
    // becomes about 0.785 radians.
    light->setSpotlightRange(Ogre::Radian(Ogre::Math::fDeg2Rad * readReal(element, "hotspot")),
                             Ogre::Radian(Ogre::Math::fDeg2Rad * readReal(element, "falloff")), 1.0f);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Fixed along the node's negative Z, so the node's rotation or its tracking target does the
    // aiming.
    light->setDirection(0, 0, -1);
#pragma GCC diagnostic pop
  } else if (equalsIgnoringCase(type, "directional")) {
    light->setType(Ogre::Light::LT_DIRECTIONAL);
  }
  // Here an absent attribute means hidden, the reverse of the shadow flag below: a light shows
  // only with on="true", in any case.
  light->setVisible(equalsIgnoringCase(element->Attribute("on"), "true"));
  light->setCastShadows(castsShadows(element, "CastShadows"));
  const char* intensityText = element->Attribute("intensity");
  // Absent means full strength, 2.5 is cut to 1, and text that is not a number gives 0, a black
  // light. The factor is multiplied into the colours: (1, 0.5, 0) at 0.5 becomes (0.5, 0.25, 0).
  const Ogre::Real intensity =
      intensityText ? Ogre::Math::Clamp<Ogre::Real>(Ogre::StringConverter::parseReal(intensityText), 0, 1) : 1.0f;
  Ogre::ColourValue diffuse = readColour(child(element, "color"));
  Ogre::ColourValue specular = readColour(child(element, "specular"));
  light->setDiffuseColour(diffuse.r * intensity, diffuse.g * intensity, diffuse.b * intensity);
  light->setSpecularColour(specular.r * intensity, specular.g * intensity, specular.b * intensity);
  // Without the element OGRE's default attenuation stays. Once it is present, any attribute
  // missing from it is read as 0.
  if (const TiXmlElement* attenuation = child(element, "attenuation"))
    light->setAttenuation(readReal(attenuation, "range"), readReal(attenuation, "constant"),
                          readReal(attenuation, "linear"), readReal(attenuation, "quadratic"));
  Ogre::SceneNode* node = createNode(element, parent);
  node->attachObject(light);
  trackTarget(element, node, parent);
  m_lights.push_back(light);
}

void OSMScene::createCameras(const TiXmlElement* cameras, Ogre::SceneNode* parent) {
  forEachChild(cameras, [&](const TiXmlElement* element) {
    if (hasName(element)) createCamera(element, parent);
  });
}

void OSMScene::createCamera(const TiXmlElement* element, Ogre::SceneNode* parent) {
  Ogre::Camera* camera = m_sceneManager->createCamera(element->Attribute("name"));
  // The near distance of 5 applies only when clipPlane is absent altogether. A clipPlane lacking
  // NEAR or FAR leaves OGRE's default for that distance.
  if (const TiXmlElement* clip = child(element, "clipPlane")) {
    if (const char* nearClip = clip->Attribute("NEAR"))
      camera->setNearClipDistance(Ogre::StringConverter::parseReal(nearClip));
    if (const char* farClip = clip->Attribute("FAR"))
      camera->setFarClipDistance(Ogre::StringConverter::parseReal(farClip));
  } else {
    camera->setNearClipDistance(5.0f);
  }
  Ogre::SceneNode* node = createNode(element, parent);
  node->attachObject(camera);
  trackTarget(element, node, parent);
  if (!m_window)
    OGRE_EXCEPT(Ogre::Exception::ERR_RT_ASSERTION_FAILED,
                "oSceneLoader: RenderWindow not valid, \t\t\t\tIf the RenderWindow was not auto created, "
                "\t\t\t\tyou must add it in the OSMScene object contructor",
                "OSMScene::createCameras");
  // The first camera gets the new viewport. Later ones find it there and are only recorded, so
  // they do not take over the picture.
  if (m_window->getNumViewports() == 0) m_window->addViewport(camera, 0);
  // Cast before dividing, as both sizes are integers: 1280 by 720 gives 1.78, where integer
  // division would give 1.
  const Ogre::Real aspect = static_cast<Ogre::Real>(m_window->getWidth()) / m_window->getHeight();
  camera->setAspectRatio(aspect);
  if (const char* fov = element->Attribute("FOV")) {
    // FOV is the horizontal angle in radians, while OGRE wants the vertical one. For 1.571 at
    // aspect 1.778, tan(0.785) is 1, divided by the aspect 0.5625, and twice its arctangent is
    // about 1.025, or 59 degrees.
    const Ogre::Real horizontal = Ogre::StringConverter::parseReal(fov);
    camera->setFOVy(Ogre::Radian(2.0f * std::atan(std::tan(horizontal * 0.5f) / aspect)));
  }
  m_cameras.push_back(camera);
}

// Helpers are bare nodes with a transform and nothing attached. Other elements can name them as
// parent even when read earlier, as placeNode creates the missing parent.
void OSMScene::createHelpers(const TiXmlElement* helpers, Ogre::SceneNode* parent) {
  forEachChild(helpers, [&](const TiXmlElement* element) {
    if (hasName(element)) createNode(element, parent);
  });
}

// Looks up skeletons the manager already knows, usually brought in by entity meshes, so it has to
// run after createEntities. Unknown ones are passed over, but an error in an animation file leaves
// createScene as an exception.
void OSMScene::createSkeletalAnimations(const TiXmlElement* animations) {
  // Handles identify the changed skeletons, so one that is listed twice causes a single refresh
  // per entity.
  std::set<Ogre::ResourceHandle> skeletons;
  forEachChild(animations, [&](const TiXmlElement* element) {
    const char* name = element->Attribute("name");
    if (!name) return;
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    if (!skeleton) return;
    forEachChild(element, [&](const TiXmlElement* file) {
      if (const char* fileName = file->Attribute("name")) OSMAnimSerializer().addAnimation(skeleton, fileName);
    });
    skeletons.insert(skeleton->getHandle());
  });
  if (skeletons.empty()) return;
  // An entity has its own set of animation states, made before these animations were added, and
  // would not offer them without a refresh. All entities of the manager are checked, because those
  // of other scenes can share the skeleton.
  for (const auto& entry : m_sceneManager->getMovableObjects("Entity")) {
    auto* entity = static_cast<Ogre::Entity*>(entry.second);
    const Ogre::SkeletonPtr& skeleton = entity->getMesh()->getSkeleton();
    if (entity->hasSkeleton() && skeleton && skeletons.count(skeleton->getHandle()))
      entity->refreshAvailableAnimationState();
  }
}

void OSMScene::setSceneProperties(const TiXmlElement* root) {
  if (const TiXmlElement* ambient = child(root, "lightColor")) m_sceneManager->setAmbientLight(readColour(ambient));
  if (const TiXmlElement* background = child(root, "bkgcolor")) {
    if (m_window) {
      // The colour goes to all viewports of the window, including those that were not created by
      // this reader.
      for (unsigned short i = 0; i < m_window->getNumViewports(); ++i)
        m_window->getViewport(i)->setBackgroundColour(readColour(background));
    }
  }
  if (const TiXmlElement* sky = child(root, "skyTechnique")) setSky(sky);
}

// One sky kind is active at a time: plane for 1, box for 2, dome for 3. Other types change
// nothing, and neither does an empty or single-space material, so a sky set earlier stays.
void OSMScene::setSky(const TiXmlElement* sky) {
  const int type = readInt(sky, "type");
  const Ogre::String material = required(sky, "material");
  if (material.empty() || material == " ") return;
  const bool drawFirst = Ogre::StringConverter::parseBool(required(sky, "drawFirst"));
  const Ogre::Real tiling = readReal(sky, "tiling");
  const Ogre::Real scale = readReal(sky, "scale");
  const Ogre::Real distance = readReal(sky, "dist");
  const Ogre::Real bow = readReal(sky, "bow");
  const int xSegments = readInt(sky, "xSegments");
  const int ySegments = readInt(sky, "ySegments");
  // The plane holds points where normal · p + d = 0. With the normal pointing down that is y = d,
  // so dist="500" puts the sky 500 units up, facing the ground.
  Ogre::Plane plane;
  plane.normal = Ogre::Vector3::NEGATIVE_UNIT_Y;
  plane.d = distance;
  Ogre::SceneManager& scene = *m_sceneManager;
  const Ogre::Quaternion identity = Ogre::Quaternion::IDENTITY;
  try {
    if (type == 1) {
      // The wanted sky is switched on first and the other two off afterwards. If the material is
      // missing, the exception skips the switching off, so a sky of another kind stays visible.
      scene.setSkyPlane(true, plane, material, scale, tiling, drawFirst, bow, xSegments, ySegments);
      scene.setSkyBox(false, "", 5000, true, identity);
      scene.setSkyDome(false, "", 10, 8, 4000, true, identity, 16, 16, -1);
    } else if (type == 2) {
      scene.setSkyBox(true, material, distance, drawFirst, identity);
      scene.setSkyPlane(false, plane, "", 1000, 10, true, 0, 1, 1);
      scene.setSkyDome(false, "", 10, 8, 4000, true, identity, 16, 16, -1);
    } else if (type == 3) {
      // The dome takes bow as its curvature, where the plane uses it for how far it bends.
      scene.setSkyDome(true, material, bow, tiling, distance, drawFirst, identity, xSegments, ySegments, -1);
      scene.setSkyPlane(false, plane, "", 1000, 10, true, 0, 1, 1);
      scene.setSkyBox(false, "", 5000, true, identity);
    }
  } catch (const Ogre::Exception&) {
    // A sky whose material is missing leaves the scene without that sky.
  }
}

// Batches the listed nodes into one static geometry per element. It needs the nodes in their final
// places, because their transforms are baked into the batches.
void OSMScene::createStaticGeometry(const TiXmlElement* staticGeometry) {
  forEachChild(staticGeometry, [&](const TiXmlElement* element) {
    Ogre::StaticGeometry* geometry = m_sceneManager->createStaticGeometry(required(element, "name"));
    geometry->setRenderingDistance(readReal(element, "distance"));
    geometry->setCastShadows(castsShadows(element, "castShadows"));
    if (const TiXmlElement* region = child(element, "regionSize")) geometry->setRegionDimensions(readVector(region, 1));
    std::vector<Ogre::String> nodes;
    if (const TiXmlElement* list = child(element, "nodes")) {
      forEachChild(list, [&](const TiXmlElement* entry) {
        const Ogre::String name = required(entry, "name");
        if (!m_sceneManager->hasSceneNode(name)) return;
        Ogre::SceneNode* node = m_sceneManager->getSceneNode(name);
        // The originals are hidden, children included, since the batches draw the same meshes and
        // both would appear at once.
        node->setVisible(false, true);
        geometry->addSceneNode(node);
        nodes.push_back(name);
      });
    }
    // Builds the batches from what addSceneNode has queued, so it has to follow the loop and
    // precede the destruction of the nodes.
    geometry->build();
    if (!m_receiver) {
      // Names are kept instead of pointers because a node may be listed twice: the second time
      // hasSceneNode is false, where a pointer would refer to a destroyed node. Entities on these
      // nodes are detached, not destroyed, and stay in m_entities.
      for (const Ogre::String& name : nodes)
        if (m_sceneManager->hasSceneNode(name)) m_sceneManager->destroySceneNode(name);
    }
  });
}

}  // namespace engine
}  // namespace orvane
