// CarouselStylusCallbacks - the carousel menu's stylus handling: hover, grab, drag, fling and icon presses; the
// render thread.
#include "Engine/Utility/CarouselStylusCallbacks.h"

#include <limits>
#include <mutex>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/HeldReference.h"

namespace orvane {
namespace engine {

using common::Vector3;
using Guard = std::lock_guard<const common::Mutex>;

namespace {

/// Seconds that must pass since the previous press before a press on an icon runs it again.
constexpr double EXECUTE_INTERVAL = 1.0;

Stylus* findStylus() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  InputManager* input = world ? world->getInputManager() : nullptr;
  return input ? input->getStylus() : nullptr;
}

/// The stylus's visualization when it shortens to hits.
StylusVisualizationObject* findResizingVisualization() {
  Stylus* stylus = findStylus();
  StylusVisualizationObject* visualization = stylus ? stylus->getVisualizationObject() : nullptr;
  return visualization && visualization->isResizeEnabled() ? visualization : nullptr;
}

}  // namespace

CarouselStylusCallbacks::CarouselStylusCallbacks(CarouselMenu* menu)
    : m_menu(menu), m_lastPressTime(-std::numeric_limits<double>::infinity()) {
  m_timer.start();
}

CarouselStylusCallbacks::~CarouselStylusCallbacks() {
  setCurrentHit(nullptr);
  setHoveredObject(nullptr);
}

// Lock: this object.
void CarouselStylusCallbacks::detach() {
  Guard lock(*this);
  m_menu = nullptr;
}

Vector3 CarouselStylusCallbacks::getStylusHotSpot() {
  Stylus* stylus = findStylus();
  return stylus ? stylus->getWorldHotSpot() : Vector3::ZERO;
}

void CarouselStylusCallbacks::setCurrentHit(PickDetails* hit) { common::replaceHeld(m_currentHit, hit); }

void CarouselStylusCallbacks::setHoveredObject(WorldObject* object) { common::replaceHeld(m_hoveredObject, object); }

WorldObject* CarouselStylusCallbacks::findCandidate() const {
  CollisionComponent* component = m_currentHit ? m_currentHit->getCollisionComponent() : nullptr;
  return component ? component->getWorldObject() : nullptr;
}

// Lock: this object (held by the handlers), then the menu's tray map and selection locks, one at a time.
void CarouselStylusCallbacks::updateHover() {
  if (!m_menu) return;
  WorldObject* candidate = findCandidate();
  if (candidate == m_hoveredObject) return;
  common::Held<SelectionCallbacks> selection(m_menu->acquireSelectionCallbacks());
  if (m_hoveredObject && selection.object) {
    if (m_menu->isIconModel(m_hoveredObject)) selection.object->deselect(m_hoveredObject);
    selection.object->unhighlight(m_hoveredObject);
  }
  setHoveredObject(candidate);
  if (m_hoveredObject && selection.object) {
    selection.object->highlight(m_hoveredObject);
    if (m_menu->isIconModel(m_hoveredObject)) selection.object->select(m_hoveredObject);
  }
}

// Lock: this object, then the menu's.
void CarouselStylusCallbacks::intersect(EventListener*, StylusPickEvent* event) {
  Guard lock(*this);
  if (!m_menu) return;
  PickDetails* nearest = event->getPickDetails(0);
  CollisionComponent* component = nearest ? nearest->getCollisionComponent() : nullptr;
  WorldObject* object = component ? component->getWorldObject() : nullptr;
  setCurrentHit(object && m_menu->getCarouselObject()->isSelfOrAncestorOf(object) ? nearest : nullptr);
  if (m_grabbing) return;
  updateHover();
  if (!m_currentHit) return;
  if (StylusVisualizationObject* visualization = findResizingVisualization())
    visualization->handleIntersection(m_currentHit);
}

// Lock: this object.
void CarouselStylusCallbacks::exit(EventListener*, StylusPickEvent*) {
  Guard lock(*this);
  if (!m_menu) return;
  if (StylusVisualizationObject* visualization = findResizingVisualization())
    visualization->setVisualDimensions(visualization->getLength(), visualization->getTipSize());
}

// Lock: this object, then the menu's.
void CarouselStylusCallbacks::buttonPress(EventListener*, StylusButtonEvent* event) {
  Guard lock(*this);
  if (!m_menu || event->getButtonId() != 0 || m_grabbing || m_menu->isStylusControlSuspended()) return;
  m_grabbing = true;
  if (!m_hoveredObject) updateHover();
  m_grabPoint = getStylusHotSpot();
  const double now = m_timer.getElapsedSeconds();
  const double sinceLastPress = now - m_lastPressTime;
  m_lastPressTime = now;
  m_menu->setPathSpeed(0.0f);
  if (!m_hoveredObject) return;
  common::Held<CarouselMenu::Tray> tray(m_menu->findTray(m_hoveredObject));
  if (tray.object) {
    // Lock: the menu's, which guards the trays' parameters.
    std::lock_guard<const common::Mutex> menuLock(*m_menu);
    m_grabParameter = tray.object->getPathParameter();
    return;
  }
  if (sinceLastPress <= EXECUTE_INTERVAL || !m_menu->isIconModel(m_hoveredObject)) return;
  common::Held<SelectionCallbacks> selection(m_menu->acquireSelectionCallbacks());
  if (selection.object) selection.object->execute(m_hoveredObject);
}

// Lock: this object, then the menu's.
void CarouselStylusCallbacks::move(EventListener*, StylusMoveEvent*) {
  Guard lock(*this);
  if (!m_menu || !m_grabbing || !m_hoveredObject) return;
  common::Held<CarouselMenu::Tray> tray(m_menu->findTray(m_hoveredObject));
  if (tray.object) m_menu->setTrayPathParameter(*tray.object, m_grabParameter, getStylusHotSpot() - m_grabPoint);
}

// Lock: this object, then the menu's.
void CarouselStylusCallbacks::buttonRelease(EventListener*, StylusButtonEvent* event) {
  Guard lock(*this);
  if (!m_menu || event->getButtonId() != 0 || !m_grabbing) return;
  common::Held<CarouselMenu::Tray> tray(m_menu->findTray(m_hoveredObject));
  const double interval = m_timer.getElapsedSeconds() - m_lastPressTime;
  // A release in the instant of its press has no speed to give.
  if (tray.object && interval > 0.0) {
    const Vector3 velocity = (getStylusHotSpot() - m_grabPoint) / static_cast<float>(interval);
    m_menu->setTrayVelocity(*tray.object, velocity);
  }
  m_grabbing = false;
  updateHover();
}

}  // namespace engine
}  // namespace orvane
