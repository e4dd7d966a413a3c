// CarouselStylusCallbacks - the carousel menu's stylus handling: hover, grab, drag, fling and icon presses; the
// render thread.
#pragma once

#include "Engine/Event/StylusEventCallbacks.h"
#include "OVCommon/Timer.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class CarouselMenu;
class PickDetails;
class SelectionCallbacks;
class WorldObject;

/// Every handler runs under this object's lock and then takes the menu's. A press on a tray grabs the
/// carousel (all trays follow the stylus along the path), its release flings it; a press on an icon
/// runs the menu's selection callbacks' execute, unless the previous press was less than a second ago.
class CarouselStylusCallbacks : public StylusEventCallbacks {
 public:
  /// No reference on the menu, which owns this object.
  explicit CarouselStylusCallbacks(CarouselMenu* menu);
  CarouselStylusCallbacks(const CarouselStylusCallbacks&) = delete;
  CarouselStylusCallbacks& operator=(const CarouselStylusCallbacks&) = delete;
  ~CarouselStylusCallbacks() override;

  /// Forgets the menu: every handler does nothing afterwards. The menu calls it when it shuts down.
  void detach();

 protected:
  // StylusEventCallbacks
  void move(EventListener* listener, StylusMoveEvent* event) override;
  void buttonPress(EventListener* listener, StylusButtonEvent* event) override;
  void buttonRelease(EventListener* listener, StylusButtonEvent* event) override;
  void exit(EventListener* listener, StylusPickEvent* event) override;
  void intersect(EventListener* listener, StylusPickEvent* event) override;

  /// Moves the hover to the current hit's object: the old one is deselected (when it is an icon
  /// model) and unhighlighted, the new one highlighted and selected (when it is an icon model), all
  /// through the menu's selection callbacks.
  virtual void updateHover();

 private:
  /// The current hit's object, or null.
  WorldObject* findCandidate() const;
  void setCurrentHit(PickDetails* hit);
  void setHoveredObject(WorldObject* object);
  static common::Vector3 getStylusHotSpot();

  CarouselMenu* m_menu;
  /// One reference.
  PickDetails* m_currentHit = nullptr;
  /// One reference, so that an object that leaves the world meanwhile can still be unhighlighted.
  WorldObject* m_hoveredObject = nullptr;
  bool m_grabbing = false;
  common::Vector3 m_grabPoint = common::Vector3::ZERO;
  common::Timer m_timer;
  /// Timer seconds of the last press; none yet counts as long ago, so the first press on an icon runs.
  double m_lastPressTime;
  float m_grabParameter = 0.0f;
};

}  // namespace engine
}  // namespace orvane
