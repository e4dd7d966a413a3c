// LazySusanStylusCallbacks - the turntable's stylus handling: hover, grab, turn and fling; the render thread.
#include "Engine/Utility/LazySusanStylusCallbacks.h"

#include <mutex>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/LazySusan.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/HeldReference.h"
#include "OVCommon/Radian.h"

namespace orvane {
namespace engine {

using common::Vector3;
using Guard = std::lock_guard<const common::Mutex>;

namespace {

// Turns stylus events into hover highlighting and turntable motion. Outside a grab, intersect
// stores the nearest accepted hit and moves the hover to its object. A button 0 press records the
// grab point, move turns the rotator from it, and release derives a spin from the whole gesture.
// The handlers share the hit, the hovered object and the grab flag under this object's lock, and
// do nothing once detach has cleared the turntable.
Vector3 getStylusHotSpot() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  InputManager* input = world ? world->getInputManager() : nullptr;
  Stylus* stylus = input ? input->getStylus() : nullptr;
  return stylus ? stylus->getWorldHotSpot() : Vector3::ZERO;
}

}  // namespace

LazySusanStylusCallbacks::LazySusanStylusCallbacks(LazySusan* turntable) : m_turntable(turntable) { m_timer.start(); }

LazySusanStylusCallbacks::~LazySusanStylusCallbacks() {
  setCurrentHit(nullptr);
  setHoveredObject(nullptr);
}

// Lock: this object.
void LazySusanStylusCallbacks::detach() {
  // Waits for a handler running on another thread, so after this returns no handler can reach the
  // turntable being destroyed.
  Guard lock(*this);
  m_turntable = nullptr;
}

void LazySusanStylusCallbacks::setCurrentHit(PickDetails* hit) { common::replaceHeld(m_currentHit, hit); }

void LazySusanStylusCallbacks::setHoveredObject(WorldObject* object) { common::replaceHeld(m_hoveredObject, object); }

WorldObject* LazySusanStylusCallbacks::findCandidate() const {
  CollisionComponent* component = m_currentHit ? m_currentHit->getCollisionComponent() : nullptr;
  return component ? component->getWorldObject() : nullptr;
}

// Lock: the turntable's lock, then its selection-callbacks lock, one at a time.
bool LazySusanStylusCallbacks::accepts(WorldObject* object) const {
  if (!object) return false;
  // Setters may replace the visual object on another thread, so the test works on a reference of
  // its own.
  common::Held<WorldObject> visual(m_turntable->acquireVisualObject());
  if (!visual.object) return false;
  common::Held<SelectionCallbacks> selection(m_turntable->acquireSelectionCallbacks());
  // Without selection callbacks, just a direct child of the visual object passes; with them, the
  // visual object itself and descendants at greater depth can pass too.
  if (!selection.object) return object->getParent() == visual.object;
  return selection.object->acceptsEventsFor(object) && visual.object->isSelfOrAncestorOf(object);
}

void LazySusanStylusCallbacks::markHovered(WorldObject* object, bool hovered) const {
  common::Held<SelectionCallbacks> selection(m_turntable->acquireSelectionCallbacks());
  if (selection.object) {
    if (hovered)
      selection.object->highlight(object);
    else
      selection.object->unhighlight(object);
    return;
  }
  auto* render = static_cast<RenderComponent*>(object->getFirstVisibleObject()->getComponent(Component::TYPE_RENDER));
  if (render) render->setHighlighted("Highlight/Glow", hovered);
}

void LazySusanStylusCallbacks::updateHover() {
  if (!m_turntable) return;
  WorldObject* candidate = findCandidate();
  if (candidate == m_hoveredObject) return;
  // Must come before setHoveredObject, which gives up the reference that keeps the old object
  // alive.
  if (m_hoveredObject) markHovered(m_hoveredObject, false);
  setHoveredObject(candidate);
  if (m_hoveredObject) markHovered(m_hoveredObject, true);
}

// Lock: this object, then the turntable's and its selection-callbacks lock, one at a time.
void LazySusanStylusCallbacks::intersect(EventListener*, StylusPickEvent* event) {
  Guard lock(*this);
  if (!m_turntable) return;
  // Just the first pick counts, so another object in front of the turntable blocks it.
  PickDetails* nearest = event->getPickDetails(0);
  CollisionComponent* component = nearest ? nearest->getCollisionComponent() : nullptr;
  setCurrentHit(accepts(component ? component->getWorldObject() : nullptr) ? nearest : nullptr);
  // During a grab the hit is still stored but the hover stays, so the turn goes on when the beam
  // slips off the object.
  if (!m_grabbing) updateHover();
}

// Lock: this object, then the turntable's.
void LazySusanStylusCallbacks::buttonPress(EventListener*, StylusButtonEvent* event) {
  Guard lock(*this);
  if (!m_turntable || event->getButtonId() != 0 || m_grabbing) return;
  m_grabbing = true;
  if (!m_hoveredObject) updateHover();
  if (m_hoveredObject) {
    m_grabPoint = getStylusHotSpot();
    // Taken back to angle 0, so move can set an absolute angle. With the rotator at 30 degrees and
    // a grab at 50, this point lies at 20; a stylus at 70 then gives 50.
    m_unrotatedGrabPoint = m_turntable->getUnrotatedPoint(m_grabPoint);
    m_pressTime = m_timer.getElapsedSeconds();
  }
  // Stops a running spin even when nothing is hovered; otherwise preRender would go on turning
  // against the grab.
  m_turntable->setRotationSpeed(common::Radian(0.0f));
}

// Lock: this object, then the turntable's.
void LazySusanStylusCallbacks::move(EventListener*, StylusMoveEvent*) {
  Guard lock(*this);
  if (!m_turntable || !m_grabbing || !m_hoveredObject) return;
  m_turntable->rotatePointToPoint(m_unrotatedGrabPoint, getStylusHotSpot());
}

// Lock: this object, then the turntable's.
void LazySusanStylusCallbacks::buttonRelease(EventListener*, StylusButtonEvent* event) {
  Guard lock(*this);
  if (!m_turntable || event->getButtonId() != 0 || !m_grabbing) return;
  const double interval = m_timer.getElapsedSeconds() - m_pressTime;
  // A release in the instant of its press has no speed to give.
  if (m_hoveredObject && interval > 0.0) {
    // Averages over the whole grab, not its last moment: 0.2 units in 0.5 s is 0.4 per second,
    // which at right angles to an arm of 0.5 gives 0.8 radians per second.
    const Vector3 velocity = (getStylusHotSpot() - m_grabPoint) / static_cast<float>(interval);
    m_turntable->setTangentVelocity(m_grabPoint, velocity);
  }
  m_grabbing = false;
  // Catches up with hits that intersect stored during the grab without moving the hover.
  updateHover();
}

}  // namespace engine
}  // namespace orvane
