// InstantiatorCallbacks - selection policy of a carousel menu: a pressed icon's detail is copied to the stylus
// tip and handed to the stylus selector; the render thread (the carousel's stylus handler), setters on any thread.
#include "Engine/Utility/InstantiatorCallbacks.h"

#include <mutex>
#include <string>

#include "Engine/Collision/CollisionManager.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Transform;
using FilterInfo = CollisionComponent::FilterInfo;

namespace {

using Guard = std::lock_guard<const common::Mutex>;

Stylus* defaultStylus() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  InputManager* input = world ? world->getInputManager() : nullptr;
  return input ? input->getStylus() : nullptr;
}

/// Adds the component to the object and drops the creation reference; false (logged) when refused.
bool attach(WorldObject& object, Component* component) {
  object.addComponent(component);
  const bool held = object.getComponent(component->getType()) == component;
  if (!held) {
    Log::write(Log::ENTRY_TYPE_ERROR, "InstantiatorCallbacks: '%s' refused '%s'.\n", object.getName(),
               component->getName().c_str());
  }
  component->removeReference();
  return held;
}

}  // namespace

std::atomic<unsigned> InstantiatorCallbacks::s_copyCounter{0};

InstantiatorCallbacks::InstantiatorCallbacks(StylusSelector& selector)
    : m_stylusSelector(&selector), m_detailFilterInfo(FilterInfo::SELECTABLE()) {}

InstantiatorCallbacks::~InstantiatorCallbacks() = default;

void InstantiatorCallbacks::setDetailObject(WorldObject* icon, WorldObject* detail) {
  // Lock: the detail map.
  if (!icon || !detail || icon->getNumChildren() == 0) {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "InstantiatorCallbacks: a detail needs an icon with a model as its first child; '%s' is ignored.\n",
               detail ? detail->getName() : "(null)");
    return;
  }
  auto locked = common::Map<WorldObject*, WorldObject*>::getLockedPtr(&m_detailMap);
  m_detailMap.insert(icon->getChild(0), detail);
}

WorldObject* InstantiatorCallbacks::getDetailObject(WorldObject* icon) const {
  // Lock: the detail map.
  if (!icon || icon->getNumChildren() == 0) return nullptr;
  Guard guard(m_detailMap);
  return m_detailMap.get(icon->getChild(0));
}

WorldObject* InstantiatorCallbacks::takeDetail(WorldObject* iconModel) const {
  // Lock: the detail map.
  Guard guard(m_detailMap);
  WorldObject* detail = m_detailMap.get(iconModel);
  if (detail) detail->addReference();
  return detail;
}

void InstantiatorCallbacks::setDetailFilterInfo(const FilterInfo& filter) {
  // Lock: own lock.
  Guard guard(*this);
  m_detailFilterInfo = filter;
}

FilterInfo InstantiatorCallbacks::getDetailFilterInfo() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_detailFilterInfo;
}

void InstantiatorCallbacks::setParentWorldObject(WorldObject* parent) {
  // Lock: own lock.
  Guard guard(*this);
  m_parentObject = parent;
}

WorldObject* InstantiatorCallbacks::getParentWorldObject() const {
  // Lock: own lock.
  Guard guard(*this);
  return m_parentObject;
}

bool InstantiatorCallbacks::acceptsEventsFor(WorldObject* object) const {
  // Lock: the detail map.
  if (!SelectionCallbacks::acceptsEventsFor(object)) return false;
  Guard guard(m_detailMap);
  return m_detailMap.contains(object);
}

void InstantiatorCallbacks::execute(WorldObject* iconModel) {
  // Lock: the detail map, the selected list and own lock, each alone; then the stylus selector (handOver).
  WorldObject* detail = takeDetail(iconModel);
  if (!detail) {
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
    Log::write(Log::ENTRY_TYPE_INFORMATION, "No detail object for the requested icon.\n");
#endif
    return;
  }
  Stylus* stylus = defaultStylus();
  StylusVisualizationObject* visualization = stylus ? stylus->getVisualizationObject() : nullptr;
  const bool physicalStylus =
      visualization && visualization->computeDepthFirstComponentTraversal(Component::TYPE_PHYSICS).getSize() > 0;
  const std::string prefix = std::string(detail->getName()) + ":Clone" + std::to_string(s_copyCounter++);
  WorldObject* copy = detail->clone(prefix.c_str(), true);
  detail->removeReference();
  WorldObject* object = copy->getNumChildren() > 0 ? copy->getChild(0) : nullptr;
  if (!object) {
    Log::write(Log::ENTRY_TYPE_ERROR, "InstantiatorCallbacks: the copy '%s' has no child to place; it is dropped.\n",
               copy->getName());
    copy->removeReference();
    return;
  }
  addDynamicsComponents(*object, physicalStylus);
  auto* render = static_cast<RenderComponent*>(object->getComponent(Component::TYPE_RENDER));
  if (render && render->isVisible()) render->setVisible(false);

  bool grab = false;
  {
    auto selected = common::List<WorldObject*>::getLockedPtr(&getSelectedObjects());
    grab = getSelectedObjects().contains(iconModel);
  }
  if (grab && visualization && visualization->isResizeEnabled())
    visualization->setVisualDimensions(visualization->getLength(), visualization->getTipSize());
  WorldObject* parent = getParentWorldObject();
  const Transform local = prepareTransform(stylus, parent, grab);
  object->lockTransform();
  object->setTransform(local);
  object->unlockTransform();
  if (parent) {
    parent->addChild(copy);
  } else if (WorldManager* world = WorldManager::getDefaultWorldManager()) {
    world->addWorldObject(copy);
  }
  // The copy's root sits at the parent's origin.
  const Transform world = parent ? parent->getCachedWorldTransformLocked() * local : local;
  handOver(*object, world, grab);
  copy->removeReference();
}

void InstantiatorCallbacks::addDynamicsComponents(WorldObject& object, bool physicalStylus) const {
  const FilterInfo filter = getDetailFilterInfo();
  // A copy carries copies of the detail's own components, and an object holds one of each type.
  auto* collision = static_cast<CollisionComponent*>(object.getComponent(Component::TYPE_COLLISION));
  if (!collision) {
    WorldManager* world = WorldManager::getDefaultWorldManager();
    CollisionManager* manager = world ? world->getCollisionManager() : nullptr;
    DynamicsSystem* system = manager ? manager->getDefaultDynamicsSystem() : nullptr;
    CollisionComponent* made = system ? manager->createComponent("Collision Component", *system) : nullptr;
    if (!made) {
      Log::write(Log::ENTRY_TYPE_ERROR,
                 "InstantiatorCallbacks: there is no default dynamics system; '%s' gets no collision component.\n",
                 object.getName());
      return;
    }
    if (!attach(object, made)) return;
    collision = made;
  }
  collision->setFilterInfo(filter);
  if (!physicalStylus) return;
  collision->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC);
  if (object.getComponent(Component::TYPE_PHYSICS)) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  PhysicsManager* physics = world ? world->getPhysicsManager() : nullptr;
  PhysicsComponent* component = physics ? physics->createComponent("Physics Component", *collision) : nullptr;
  if (!component) {
    Log::write(Log::ENTRY_TYPE_ERROR, "InstantiatorCallbacks: '%s' gets no physics component.\n", object.getName());
    return;
  }
  attach(object, component);
}

Transform InstantiatorCallbacks::prepareTransform(Stylus* stylus, WorldObject* parent, bool grab) {
  if (!grab || !stylus) return Transform();
  // The tip in the parent's frame, so that the copy lands there at its parent's scale.
  const common::Vector3 tip = stylus->getWorldHotSpot();
  if (!parent) return Transform(tip);
  return Transform(parent->getCachedWorldTransformLocked().getMatrix().inverse() * tip);
}

void InstantiatorCallbacks::handOver(WorldObject& object, const Transform& worldTransform, bool grab) {
  // Lock: the stylus selector, then its selection callbacks' selected list (released before the grab), then
  // the selector's own locks.
  StylusSelector& selector = *m_stylusSelector;
  Guard guard(selector.getLock());
  SelectionCallbacks* callbacks = selector.getSelectionCallbacks();
  if (!callbacks) return;
  {
    auto locked = common::List<WorldObject*>::getLockedPtr(&callbacks->getSelectedObjects());
    common::List<WorldObject*>& selected = callbacks->getSelectedObjects();
    for (unsigned i = selected.getSize(); i-- > 0;) callbacks->deselect(selected.get(i));
    callbacks->select(&object);
  }
  if (grab) selector.grabObject(&object, selector.getStylusPose().inverse() * worldTransform);
}

}  // namespace engine
}  // namespace orvane
