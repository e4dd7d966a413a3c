// SelectionCallbacks - the stylus tools' selection policy: what highlight, select, drag and execute do; the
// render thread (stylus handlers) and the processor thread (box selection).
#include "Engine/Utility/SelectionCallbacks.h"

#include "Engine/Render/RenderComponent.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Transform;

namespace {

const char* const HIGHLIGHT_NAME = "Highlight/Glow";
const char* const SELECTED_NAME = "Highlight/Outline";

}  // namespace

SelectionCallbacks::SelectionCallbacks() : m_filterInfo(CollisionComponent::FilterInfo::SELECTOR()) {}

SelectionCallbacks::~SelectionCallbacks() = default;

bool SelectionCallbacks::acceptsEventsFor(WorldObject* object) const {
  if (!object) return false;
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  return collision && m_filterInfo.collidesWith(collision->getFilterInfo());
}

void SelectionCallbacks::highlight(WorldObject* object) { markAsHighlighted(object, true); }

void SelectionCallbacks::unhighlight(WorldObject* object) { markAsHighlighted(object, false); }

void SelectionCallbacks::select(WorldObject* object) {
  if (!m_selectedObjects.contains(object)) m_selectedObjects.insert(object);
  markAsSelected(object, true);
}

void SelectionCallbacks::deselect(WorldObject* object) {
  // The object may be held only by the list: keep it until it is unmarked.
  object->addReference();
  m_selectedObjects.remove(object);
  markAsSelected(object, false);
  object->removeReference();
}

// Lock: the parent's transform lock, then the object's.
bool SelectionCallbacks::drag(WorldObject* object, const Transform& worldTransform) {
  Transform local = worldTransform;
  if (WorldObject* parent = object->getParent())
    local = Transform(parent->getCachedWorldTransformLocked().getMatrix().inverse() * worldTransform.getMatrix());
  object->lockTransform();
  object->setTransform(local);
  object->unlockTransform();
  return true;
}

void SelectionCallbacks::execute(WorldObject*) {
  common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Execute is unimplemented for this SelectionCallbacks.\n");
}

// Lock: this object's lock.
bool SelectionCallbacks::hasPivot(WorldObject* object) const {
  LockedPtr locked(const_cast<SelectionCallbacks*>(this));
  return m_pivots.find(object) != m_pivots.end();
}

// Lock: this object's lock.
void SelectionCallbacks::setPivot(WorldObject* object, const Transform& pivot) {
  LockedPtr locked(this);
  m_pivots[object] = pivot;
}

// Lock: this object's lock.
const Transform& SelectionCallbacks::getPivot(WorldObject* object) const {
  LockedPtr locked(const_cast<SelectionCallbacks*>(this));
  return m_pivots[object];
}

// Lock: this object's lock.
void SelectionCallbacks::clearPivot(WorldObject* object) {
  LockedPtr locked(this);
  m_pivots.erase(object);
}

void SelectionCallbacks::markAsSelected(WorldObject* object, bool selected) {
  setHighlight(object, SELECTED_NAME, selected);
}

void SelectionCallbacks::markAsHighlighted(WorldObject* object, bool highlighted) {
  setHighlight(object, HIGHLIGHT_NAME, highlighted);
}

void SelectionCallbacks::setHighlight(WorldObject* object, const char* name, bool active) {
  if (!object) return;
  WorldObject* visible = object->getFirstVisibleObject();
  auto* render = static_cast<RenderComponent*>(visible->getComponent(Component::TYPE_RENDER));
  if (render) render->setHighlighted(name, active);
}

}  // namespace engine
}  // namespace orvane
