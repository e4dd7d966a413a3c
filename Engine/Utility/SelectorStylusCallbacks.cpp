// SelectorStylusCallbacks - the stylus events of a StylusSelector: highlight, press, drag and release; handlers on
// the render thread, its lock also taken by the selector on the processor thread and by the selector's callers.
#include "Engine/Utility/SelectorStylusCallbacks.h"

#include <mutex>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/HeldReference.h"

namespace orvane {
namespace engine {

using common::Transform;

namespace {

using Guard = std::lock_guard<const common::Mutex>;

WorldObject* objectOf(const PickDetails* hit) {
  CollisionComponent* component = hit ? hit->getCollisionComponent() : nullptr;
  return component ? component->getWorldObject() : nullptr;
}

}  // namespace

SelectorStylusCallbacks::SelectorStylusCallbacks(StylusSelector* selector) : m_selector(selector) { m_timer.start(); }

SelectorStylusCallbacks::~SelectorStylusCallbacks() {
  common::replaceHeld(m_currentHit, static_cast<PickDetails*>(nullptr));
  common::replaceHeld(m_highlightedObject, static_cast<WorldObject*>(nullptr));
}

Transform SelectorStylusCallbacks::getStylusPose() const {
  // Lock: this object.
  Guard lock(*this);
  return m_stylusPose;
}

bool SelectorStylusCallbacks::isBoxSelecting() const {
  // Lock: this object.
  Guard lock(*this);
  return m_boxSelecting;
}

bool SelectorStylusCallbacks::isGrabbing() const {
  // Lock: this object.
  Guard lock(*this);
  return m_grabbing;
}

double SelectorStylusCallbacks::getLastReleaseTime() const {
  // Lock: this object.
  Guard lock(*this);
  return m_lastReleaseTime;
}

void SelectorStylusCallbacks::detach() {
  // Lock: this object, then the selection callbacks' (through unhighlight).
  Guard lock(*this);
  if (m_selector) setHighlighted(nullptr);
  setCurrentHit(nullptr);
  m_selector = nullptr;
}

void SelectorStylusCallbacks::move(EventListener*, StylusMoveEvent* event) {
  // Lock: this object, then the selected list.
  Guard lock(*this);
  m_stylusPose.setPosition(event->getPosition());
  m_stylusPose.setOrientation(event->getOrientation());
  SelectionCallbacks* callbacks = m_selector ? m_selector->m_selectionCallbacks : nullptr;
  if (!m_grabbing || m_selector->m_physicalStylus || !callbacks) return;
  common::List<WorldObject*>& selected = callbacks->getSelectedObjects();
  Guard listLock(selected);
  for (WorldObject* object : common::List<WorldObject*>(selected))
    callbacks->drag(object, m_stylusPose * callbacks->getPivot(object));
}

PickDetails* SelectorStylusCallbacks::findCurrentHit(StylusPickEvent* event) const {
  SelectionCallbacks* callbacks = m_selector->m_selectionCallbacks;
  if (!callbacks) return nullptr;
  WorldObject* boxObject = m_selector->getSelectionBoxObject();
  for (unsigned i = 0; i < event->getNumPickDetails(); ++i) {
    PickDetails* hit = event->getPickDetails(i);
    WorldObject* object = objectOf(hit);
    if (!object || object == boxObject) continue;
    if (!callbacks->acceptsEventsFor(object)) return nullptr;
    if (m_selector->m_physicalStylus && !StylusSelector::isGrabbableBody(object)) continue;
    return hit;
  }
  return nullptr;
}

void SelectorStylusCallbacks::setCurrentHit(PickDetails* hit) { common::replaceHeld(m_currentHit, hit); }

void SelectorStylusCallbacks::intersect(EventListener*, StylusPickEvent* event) {
  // Lock: this object.
  Guard lock(*this);
  if (!m_selector) return;
  setCurrentHit(findCurrentHit(event));
  if (m_grabbing || m_boxSelecting) return;
  StylusVisualizationObject* own = m_selector->m_ownVisualization;
  if (m_currentHit && own && own->isResizeEnabled()) own->handleIntersection(m_currentHit);
  updateHighlight();
}

void SelectorStylusCallbacks::exit(EventListener*, StylusPickEvent*) {
  // Lock: this object.
  Guard lock(*this);
  if (!m_selector || m_grabbing) return;
  StylusVisualizationObject* own = m_selector->m_ownVisualization;
  if (own && own->isResizeEnabled()) own->setVisualDimensions(own->getLength(), own->getTipSize());
}

void SelectorStylusCallbacks::updateHighlight() {
  WorldObject* candidate = objectOf(m_currentHit);
  if (candidate != m_highlightedObject) setHighlighted(candidate);
}

void SelectorStylusCallbacks::setHighlighted(WorldObject* object) {
  SelectionCallbacks* callbacks = m_selector->m_selectionCallbacks;
  if (callbacks && m_highlightedObject) callbacks->unhighlight(m_highlightedObject);
  common::replaceHeld(m_highlightedObject, object);
  if (callbacks && object) callbacks->highlight(object);
}

void SelectorStylusCallbacks::buttonPress(EventListener*, StylusButtonEvent* event) {
  // Lock: this object, then the selected list, then the current box hits.
  Guard lock(*this);
  if (!m_selector || event->getButtonId() != 0 || m_selector->isStylusControlSuspended()) return;
  if (!m_highlightedObject) updateHighlight();
  if (!m_highlightedObject) {
    // The box is laid along the stylus as it is now, whichever way the drag then goes.
    m_boxOrientation = m_stylusPose.getOrientation();
    m_boxAxes[0] = m_boxOrientation * common::Vector3::UNIT_X;
    m_boxAxes[1] = m_boxOrientation * common::Vector3::UNIT_Y;
    m_boxAxes[2] = m_boxOrientation * common::Vector3::UNIT_Z;
    // A new box starts from no hits, so its first run selects everything it touches.
    Guard hitsLock(m_selector->m_currentBoxHits);
    m_selector->m_currentBoxHits.clear();
    m_boxSelecting = true;
    return;
  }
  if (m_selector->m_selectionCallbacks) grabHighlightedSelection();
  m_boxSelecting = false;
}

void SelectorStylusCallbacks::grabHighlightedSelection() {
  SelectionCallbacks* callbacks = m_selector->m_selectionCallbacks;
  common::List<WorldObject*>& selected = callbacks->getSelectedObjects();
  Guard listLock(selected);
  if (!selected.contains(m_highlightedObject)) {
    Guard hitsLock(m_selector->m_currentBoxHits);
    m_selector->m_currentBoxHits.clear();
    const common::List<WorldObject*> previous(selected);
    for (unsigned i = previous.getSize(); i-- > 0;) callbacks->deselect(previous.get(i));
    callbacks->select(m_highlightedObject);
  }
  setHighlighted(nullptr);
  const Transform toStylus = m_stylusPose.inverse();
  for (WorldObject* object : common::List<WorldObject*>(selected))
    m_selector->grabObject(object, toStylus * object->getWorldTransform());
}

void SelectorStylusCallbacks::buttonRelease(EventListener*, StylusButtonEvent* event) {
  // Lock: this object, then the selected list, then the current box hits.
  Guard lock(*this);
  if (!m_selector || event->getButtonId() != 0) return;
  const double now = m_timer.getElapsedSeconds();
  if (SelectionCallbacks* callbacks = m_selector->m_selectionCallbacks) {
    common::List<WorldObject*>& selected = callbacks->getSelectedObjects();
    Guard listLock(selected);
    if (m_grabbing) {
      if (m_selector->m_physicalStylus) m_selector->removeActiveConstraints();
      // A physical grab stores pivots too: clear them both ways, or they outlive their objects.
      for (WorldObject* object : selected) callbacks->clearPivot(object);
    } else if (m_boxSelecting) {
      Guard hitsLock(m_selector->m_currentBoxHits);
      const common::List<WorldObject*> previous(selected);
      for (unsigned i = previous.getSize(); i-- > 0;)
        if (!m_selector->m_currentBoxHits.contains(previous.get(i))) callbacks->deselect(previous.get(i));
    }
  }
  m_selector->resetSelectionBox();
  m_lastReleaseTime = now;
  m_grabbing = false;
  m_boxSelecting = false;
  updateHighlight();
}

}  // namespace engine
}  // namespace orvane
