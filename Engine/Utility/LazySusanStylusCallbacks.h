// LazySusanStylusCallbacks - the turntable's stylus handling: hover, grab, turn and fling; the render thread.
#pragma once

#include "Engine/Event/StylusEventCallbacks.h"
#include "OVCommon/Timer.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class LazySusan;
class PickDetails;
class WorldObject;

/// Every handler runs under this object's lock and then takes the turntable's. A press on the visual
/// part grabs the turntable, which then turns so that the grabbed point follows the stylus around the
/// axis; the release sets the spin of the gesture.
class LazySusanStylusCallbacks : public StylusEventCallbacks {
 public:
  /// No reference on the turntable, which owns this object.
  explicit LazySusanStylusCallbacks(LazySusan* turntable);
  LazySusanStylusCallbacks(const LazySusanStylusCallbacks&) = delete;
  LazySusanStylusCallbacks& operator=(const LazySusanStylusCallbacks&) = delete;
  ~LazySusanStylusCallbacks() override;

  /// Forgets the turntable: every handler does nothing afterwards. The turntable calls it when it goes.
  void detach();

 protected:
  // StylusEventCallbacks
  void move(EventListener* listener, StylusMoveEvent* event) override;
  void buttonPress(EventListener* listener, StylusButtonEvent* event) override;
  void buttonRelease(EventListener* listener, StylusButtonEvent* event) override;
  void intersect(EventListener* listener, StylusPickEvent* event) override;

  /// Moves the hover to the current hit's object: unhighlighted and highlighted through the
  /// turntable's selection callbacks or, without them, by the "Highlight/Glow" highlight of the first
  /// visible object's render component.
  virtual void updateHover();

 private:
  /// Whether the turntable answers for the object the beam meets first.
  bool accepts(WorldObject* object) const;
  WorldObject* findCandidate() const;
  void setCurrentHit(PickDetails* hit);
  void setHoveredObject(WorldObject* object);
  /// Highlights or unhighlights the object as described for updateHover.
  void markHovered(WorldObject* object, bool hovered) const;

  LazySusan* m_turntable;
  /// One reference.
  PickDetails* m_currentHit = nullptr;
  /// One reference, so that an object that leaves the world meanwhile can still be unhighlighted.
  WorldObject* m_hoveredObject = nullptr;
  bool m_grabbing = false;
  common::Vector3 m_grabPoint = common::Vector3::ZERO;
  common::Vector3 m_unrotatedGrabPoint = common::Vector3::ZERO;
  common::Timer m_timer;
  double m_pressTime = 0.0;
};

}  // namespace engine
}  // namespace orvane
