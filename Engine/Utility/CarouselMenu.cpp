// CarouselMenu - trays carrying icons that ride along a path, dragged and flung with the stylus; setters on any
// thread, preRender and the stylus handlers on the render thread.
#include "Engine/Utility/CarouselMenu.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Animation/KeyFrame.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/CarouselStylusCallbacks.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

using common::BoundingBox;
using common::Log;
using common::Math;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using Guard = std::lock_guard<const common::Mutex>;
using VectorTrack = AnimationTrack<Vector3>;

namespace {

/// Numbers the trays of every menu of the process.
std::atomic<unsigned> s_trayCounter{0};

// Lock: the object's transform lock.
Transform readTransform(WorldObject& object, bool cached) {
  object.lockTransform();
  const Transform transform = cached ? object.getCachedWorldTransform() : object.getTransform();
  object.unlockTransform();
  return transform;
}

/// The subtree's bounds in the frame of object's parent, from its render components' geometry. It reads
/// only local transforms and geometry, so the subtree may be detached or live; nothing is written.
// Lock: each object's transform lock, one at a time.
void mergeSubtreeBounds(WorldObject& object, const Transform& parentTransform, BoundingBox& bounds) {
  const Transform transform = parentTransform * readTransform(object, false);
  if (auto* render = static_cast<RenderComponent*>(object.getComponent(Component::TYPE_RENDER))) {
    BoundingBox local;
    render->getLocalBounds(local);
    if (!local.isEmpty()) {
      local.transform(transform);
      bounds.merge(local);
    }
  }
  for (unsigned i = 0; i < object.getNumChildren(); ++i)
    if (WorldObject* child = object.getChild(i)) mergeSubtreeBounds(*child, transform, bounds);
}

/// t wrapped into [t0, t1] as a loop; t itself inside the range or for a range too short to wrap.
float wrapParameter(float t, float t0, float t1) {
  const float range = t1 - t0;
  if (range <= Math::EPSILON || (t >= t0 && t <= t1)) return t;
  const float cycles = (t - t0) / range;
  return t0 + range * (cycles - std::floor(cycles));
}

void setCollisionFilter(WorldObject& root, const CollisionComponent::FilterInfo& filter) {
  for (Component* component : root.computeDepthFirstComponentTraversal(Component::TYPE_COLLISION))
    if (auto* collision = dynamic_cast<CollisionComponent*>(component)) collision->setFilterInfo(filter);
}

}  // namespace

// Tray.

CarouselMenu::Tray::Tray(CarouselMenu* menu, WorldObject& trayObject) : m_menu(menu), m_trayObject(&trayObject) {
  m_trayObject->addReference();
}

CarouselMenu::Tray::~Tray() { m_trayObject->removeReference(); }

void CarouselMenu::Tray::setIcon(WorldObject* icon) {
  // The icon already carried stays in its holder, which keeps its fit onto the tray.
  if (icon == m_iconHolder || (icon && m_iconHolder && icon->getParent() == m_iconHolder)) return;
  if (m_iconHolder) m_trayObject->removeChild(m_iconHolder);
  m_iconHolder = nullptr;
  if (!icon) return;
  const std::string name = std::string(icon->getName()) + ":Transform Object";
  auto* box = new RenderBox(name.c_str(), Vector3::UNIT_SCALE, common::Vector4::WHITE, false);
  if (RenderComponent* render = box->getRenderComponent()) render->setVisible(false);
  WorldObject* holder = box->getWorldObject();
  holder->addChild(icon);
  m_trayObject->addChild(holder);
  m_iconHolder = holder;
  box->removeReference();
}

// Lock: the tray object's transform lock (the menu's lock is held by the caller).
void CarouselMenu::Tray::setPathParameter(float t) {
  const VectorTrack* path = m_menu ? m_menu->m_carouselPath : nullptr;
  const unsigned numKeyFrames = path ? path->getNumKeyFrames() : 0;
  if (numKeyFrames >= 2)
    t = wrapParameter(t, path->getKeyFrame(0)->getTime(), path->getKeyFrame(numKeyFrames - 1)->getTime());
  m_pathParameter = t;
  if (numKeyFrames == 0) return;
  m_trayObject->lockTransform();
  Transform transform = m_trayObject->getTransform();
  transform.setPosition(path->sample(t));
  m_trayObject->setTransform(transform);
  m_trayObject->unlockTransform();
}

// Menu.

CarouselMenu::CarouselMenu(const char* name, EventListener* listener)
    : m_name(name ? name : ""),
      m_carouselObject(new WorldObject(m_name)),
      m_stylusCallbacks(new CarouselStylusCallbacks(this)),
      m_listener(listener),
      m_trayFilterInfo(CollisionComponent::FilterInfo::WORLD()) {
  if (WorldManager* world = WorldManager::getDefaultWorldManager())
    if (AnimationManager* animation = world->getAnimationManager()) m_carouselPath = animation->createVectorTrack();
  if (m_listener) m_listener->addEventCallbacks(m_stylusCallbacks, static_cast<unsigned>(-1));
}

CarouselMenu::~CarouselMenu() {
  shutdown();
  {
    // Lock: tray map.
    Guard maps(m_trayMap);
    m_iconMap.clear();
    m_trayMap.clear();
  }
  m_carouselObject->removeReference();
}

// Lock: this menu.
CarouselMenu::Tray* CarouselMenu::createTray() {
  Guard lock(*this);
  if (!m_trayPrototype) createDefaultPrototype();
  if (!m_trayPrototype) return nullptr;
  const std::string prefix = m_name + "Tray" + std::to_string(s_trayCounter.fetch_add(1));
  WorldObject* copy = m_trayPrototype->clone(prefix.c_str(), true);
  WorldObject* first = copy->getNumChildren() > 0 ? copy->getChild(0) : nullptr;
  if (first && !first->getComponent(Component::TYPE_COLLISION)) {
    WorldManager* world = WorldManager::getDefaultWorldManager();
    CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
    DynamicsSystem* system = collision ? collision->getDefaultDynamicsSystem() : nullptr;
    if (system) {
      CollisionComponent* component = collision->createComponent("Collision Component", *system);
      if (component) {
        first->addComponent(component);
        component->removeReference();
      }
    } else {
      Log::write(Log::ENTRY_TYPE_WARNING,
                 "CarouselMenu::createTray: no default dynamics system; '%s' cannot be picked.\n", copy->getName());
    }
  }
  auto* tray = new Tray(this, *copy);
  copy->removeReference();
  return tray;
}

void CarouselMenu::createDefaultPrototype() {
  auto* rectangle = new RenderRectangle("Default Tray", common::Vector2::UNIT_SCALE, common::Vector4::RED, false);
  rectangle->addDynamicsComponents(false);
  WorldObject* root = rectangle->getWorldObject();
  if (WorldObject* pad = root->getNumChildren() > 0 ? root->getChild(0) : nullptr) {
    // A diamond lying flat, facing +Y, with a diagonal of 1.
    const Quaternion flat = Quaternion::FromAngleAxis(Radian(-Math::HALF_PI), Vector3::UNIT_X) *
                            Quaternion::FromAngleAxis(Radian(Math::PI / 4.0f), Vector3::UNIT_Z);
    const float scale = 1.0f / std::sqrt(2.0f);
    pad->setTransform(Transform(Vector3::ZERO, Vector3(scale, scale, scale), flat));
  }
  common::replaceHeld(m_trayPrototype, root);
  rectangle->removeReference();
}

WorldObject* CarouselMenu::findIconModel(const Tray& tray, const char* what) {
  WorldObject* holder = tray.getIcon();
  WorldObject* icon = holder && holder->getNumChildren() > 1 ? holder->getChild(1) : nullptr;
  WorldObject* model = icon && icon->getNumChildren() > 0 ? icon->getChild(0) : nullptr;
  WorldObject* trayObject = tray.getTrayObject();
  if (!model || trayObject->getNumChildren() == 0) {
    Log::write(Log::ENTRY_TYPE_WARNING, "CarouselMenu::%s: tray '%s' has no icon model; nothing changes.\n", what,
               trayObject->getName());
    return nullptr;
  }
  return model;
}

void CarouselMenu::fitIcon(WorldObject& holder, WorldObject& model) {
  BoundingBox bounds;
  mergeSubtreeBounds(model, Transform::IDENTITY, bounds);
  const Vector3 size = bounds.getSize();
  const float extent = std::max(size.x, std::max(size.y, size.z));
  // An icon without extent cannot be scaled to fit; it keeps its size and only stands on the tray.
  const float scale = extent > Math::EPSILON ? 1.0f / extent : 1.0f;
  const Vector3 centre = bounds.getCenter();
  const Vector3 anchor(centre.x, bounds.getLower().y, centre.z);
  holder.lockTransform();
  holder.setTransform(Transform(anchor * -scale, Vector3(scale, scale, scale)));
  holder.unlockTransform();
}

// Lock: this menu, then the tray map.
void CarouselMenu::addTray(Tray& tray, unsigned) {
  WorldObject* model = findIconModel(tray, "addTray");
  if (!model) return;
  Guard lock(*this);
  WorldObject* trayObject = tray.getTrayObject();
  setCollisionFilter(*trayObject, m_trayFilterInfo);
  if (trayObject->getParent() != m_carouselObject) m_carouselObject->addChild(trayObject);
  // Measured from the geometry, not by a visit to the world: a live icon must stay live.
  fitIcon(*tray.getIcon(), *model);
  Guard maps(m_trayMap);
  m_trayMap.insert(trayObject->getChild(0), &tray);
  m_iconMap.insert(model, &tray);
}

// Lock: this menu, then the tray map.
void CarouselMenu::removeTray(Tray& tray) {
  WorldObject* model = findIconModel(tray, "removeTray");
  if (!model) return;
  Guard lock(*this);
  WorldObject* trayObject = tray.getTrayObject();
  // The maps may hold the last reference on the tray: keep it until it is off the carousel.
  tray.addReference();
  m_carouselObject->removeChild(trayObject);
  {
    Guard maps(m_trayMap);
    if (m_iconMap.get(model) == &tray) m_iconMap.remove(model);
    if (m_trayMap.get(trayObject->getChild(0)) == &tray) m_trayMap.remove(trayObject->getChild(0));
  }
  tray.removeReference();
}

// Lock: this menu.
void CarouselMenu::setTrayPrototype(WorldObject* prototype) {
  Guard lock(*this);
  common::replaceHeld(m_trayPrototype, prototype);
}

// Lock: this menu.
void CarouselMenu::setCarouselPath(VectorTrack* path) {
  Guard lock(*this);
  common::replaceHeld(m_carouselPath, path);
}

// Lock: the tray map.
bool CarouselMenu::holdsTray(const Tray& tray) const {
  Guard maps(m_trayMap);
  for (const auto& entry : m_trayMap)
    if (entry.second == &tray) return true;
  return false;
}

// Lock: the carousel object's transform lock.
Vector3 CarouselMenu::computeWorldTangent(float t) const {
  // The path lies in the carousel object's frame: its rotation and scale carry the tangent.
  Transform frame = readTransform(*m_carouselObject, true);
  frame.setPosition(Vector3::ZERO);
  return frame.getMatrix() * m_carouselPath->sampleTangent(t);
}

// Lock: the tray map (the caller holds this menu's lock).
void CarouselMenu::moveTrays(float delta) {
  Guard maps(m_trayMap);
  for (const auto& entry : m_trayMap) entry.second->setPathParameter(entry.second->getPathParameter() + delta);
}

// Lock: this menu, then the tray map.
void CarouselMenu::setTrayPathParameter(Tray& tray, float t, const Vector3& offset) {
  Guard lock(*this);
  if (!m_carouselPath || !holdsTray(tray)) return;
  const Vector3 tangent = computeWorldTangent(t);
  const float squared = tangent.squaredLength();
  if (squared < Math::EPSILON) return;
  moveTrays((t - tray.getPathParameter()) + offset.dotProduct(tangent) / squared);
}

// Lock: this menu, then the tray map.
void CarouselMenu::setTrayVelocity(Tray& tray, const Vector3& velocity) {
  Guard lock(*this);
  if (!m_carouselPath || !holdsTray(tray)) return;
  const Vector3 tangent = computeWorldTangent(tray.getPathParameter());
  const float squared = tangent.squaredLength();
  if (squared < Math::EPSILON) return;
  m_pathSpeed = velocity.dotProduct(tangent) / squared;
}

// Lock: this menu, then the tray map.
void CarouselMenu::respaceTrays(float start, float spacing) {
  Guard lock(*this);
  const unsigned numKeyFrames = m_carouselPath ? m_carouselPath->getNumKeyFrames() : 0;
  if (numKeyFrames == 0) return;
  Guard maps(m_trayMap);
  if (m_trayMap.isEmpty()) return;
  const float t0 = m_carouselPath->getKeyFrame(0)->getTime();
  const float t1 = m_carouselPath->getKeyFrame(numKeyFrames - 1)->getTime();
  if (spacing == 0.0f) spacing = (t1 - t0) / static_cast<float>(m_trayMap.getSize());
  if (start == 0.0f) start = t0 + spacing / 2.0f;
  float t = start;
  for (const auto& entry : m_trayMap) {
    entry.second->setPathParameter(t);
    t += spacing;
  }
}

// Lock: this menu.
void CarouselMenu::setPathSpeed(float speed) {
  Guard lock(*this);
  m_pathSpeed = speed;
}

// Lock: this menu.
float CarouselMenu::getPathSpeed() const {
  Guard lock(*this);
  return m_pathSpeed;
}

// Lock: this menu.
void CarouselMenu::setDampingRate(float rate) {
  Guard lock(*this);
  m_dampingRate = rate > 0.0f ? rate : 0.0f;
}

// Lock: this menu.
float CarouselMenu::getDampingRate() const {
  Guard lock(*this);
  return m_dampingRate;
}

// Lock: this menu (for the stored value only).
void CarouselMenu::setTrayFilterInfo(const CollisionComponent::FilterInfo& filter) {
  {
    Guard lock(*this);
    m_trayFilterInfo = filter;
  }
  setCollisionFilter(*m_carouselObject, filter);
}

// Lock: this menu.
CollisionComponent::FilterInfo CarouselMenu::getTrayFilterInfo() const {
  Guard lock(*this);
  return m_trayFilterInfo;
}

// Lock: the selection-callbacks lock.
void CarouselMenu::setSelectionCallbacks(SelectionCallbacks* callbacks) {
  // A policy's destructor may call back into the menu: the former one is released after the lock.
  m_selectionCallbacks.set(callbacks);
}

// Lock: the selection-callbacks lock.
SelectionCallbacks* CarouselMenu::acquireSelectionCallbacks() const { return m_selectionCallbacks.acquire(); }

// Lock: the shutdown lock; then the listener's callback list (waiting for a running delivery), the stylus
// callbacks' lock and this menu's lock, one at a time.
void CarouselMenu::shutdown() {
  Guard shutdownLock(m_shutdownLock);
  if (!m_running) return;
  m_running = false;
  if (m_listener) m_listener->removeEventCallbacks(m_stylusCallbacks);
  m_stylusCallbacks->detach();
  m_stylusCallbacks->removeReference();
  m_stylusCallbacks = nullptr;
  setSelectionCallbacks(nullptr);
  setTrayPrototype(nullptr);
  setCarouselPath(nullptr);
}

// Lock: the tray map.
CarouselMenu::Tray* CarouselMenu::findTray(WorldObject* trayObjectChild) const {
  Guard maps(m_trayMap);
  Tray* tray = trayObjectChild ? m_trayMap.get(trayObjectChild) : nullptr;
  if (tray) tray->addReference();
  return tray;
}

// Lock: the tray map.
bool CarouselMenu::isIconModel(WorldObject* object) const {
  Guard maps(m_trayMap);
  return object && m_iconMap.contains(object);
}

// Lock: this menu, then the tray map.
void CarouselMenu::preRender(double, double delta) {
  Guard lock(*this);
  if (std::fabs(m_pathSpeed) < Math::EPSILON) return;
  const float dt = static_cast<float>(delta * 1e-6);
  moveTrays(dt * m_pathSpeed);
  if (m_dampingRate <= 0.0f) return;
  const float factor = 1.0f - m_dampingRate * dt;
  m_pathSpeed = factor < 0.0f ? 0.0f : m_pathSpeed * factor;
}

}  // namespace engine
}  // namespace orvane
