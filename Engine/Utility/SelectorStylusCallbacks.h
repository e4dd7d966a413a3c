// SelectorStylusCallbacks - the stylus events of a StylusSelector: highlight, press, drag and release; handlers on
// the render thread, its lock also taken by the selector on the processor thread and by the selector's callers.
#pragma once

#include "Engine/Event/StylusEventCallbacks.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Timer.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class PickDetails;
class StylusSelector;
class WorldObject;

/// Idle (the highlight follows the beam), box selecting (a button-0 press with nothing highlighted,
/// until the release) or grabbing (from the press on the highlighted selection until the release).
/// Each handler holds this object's lock for its whole run: it is the selector's lock, first in the
/// order this lock, the selection callbacks' selected list, the selector's current box hits. The
/// selector clears the back pointer under the lock before it goes; the handlers then do nothing.
class SelectorStylusCallbacks : public StylusEventCallbacks {
 public:
  explicit SelectorStylusCallbacks(StylusSelector* selector);
  SelectorStylusCallbacks(const SelectorStylusCallbacks&) = delete;
  SelectorStylusCallbacks& operator=(const SelectorStylusCallbacks&) = delete;
  /// Drops the current hit and the highlighted object.
  ~SelectorStylusCallbacks() override;

  // Lock: this object.
  common::Transform getStylusPose() const;
  // Lock: this object.
  bool isBoxSelecting() const;
  // Lock: this object.
  bool isGrabbing() const;
  /// When the last button-0 release happened, in seconds of this object's timer; recorded for a
  /// double click, which nothing acts on yet.
  // Lock: this object.
  double getLastReleaseTime() const;
  double getDoubleClickInterval() const { return m_doubleClickInterval; }

 protected:
  // StylusEventCallbacks
  // Lock: this object, then the selected list.
  void move(EventListener* listener, StylusMoveEvent* event) override;
  // Lock: this object, then the selected list, then the current box hits.
  void buttonPress(EventListener* listener, StylusButtonEvent* event) override;
  // Lock: this object, then the selected list, then the current box hits.
  void buttonRelease(EventListener* listener, StylusButtonEvent* event) override;
  // Lock: this object.
  void exit(EventListener* listener, StylusPickEvent* event) override;
  // Lock: this object.
  void intersect(EventListener* listener, StylusPickEvent* event) override;

 private:
  friend class StylusSelector;

  /// The first hit, nearest first, that the selection may take: the walk ends at a hit the
  /// selection callbacks do not accept; the selection box and, with a physical stylus, objects that
  /// are not dynamic bodies are passed over.
  PickDetails* findCurrentHit(StylusPickEvent* event) const;
  void setCurrentHit(PickDetails* hit);
  /// The highlight moves to the current hit's object.
  void updateHighlight();
  void setHighlighted(WorldObject* object);
  /// The selection is replaced by the highlighted object unless it is part of it; then all of it
  /// is grabbed at its pose relative to the stylus.
  void grabHighlightedSelection();
  /// Ends a grab or a box selection and puts the selection box away.
  void finishGesture();
  /// Puts out the highlight and clears the back pointer; the selector's destructor.
  void detach();

  StylusSelector* m_selector;
  /// One reference, or null.
  PickDetails* m_currentHit = nullptr;
  common::Transform m_stylusPose;
  /// One reference, or null: an object may leave the world while it glows.
  WorldObject* m_highlightedObject = nullptr;
  /// The selection box's frame: the stylus orientation at the press that started it.
  common::Quaternion m_boxOrientation = common::Quaternion::IDENTITY;
  common::Vector3 m_boxAxes[3] = {common::Vector3::UNIT_X, common::Vector3::UNIT_Y, common::Vector3::UNIT_Z};
  common::Timer m_timer;
  double m_lastReleaseTime = 0.0;
  double m_doubleClickInterval = 0.5;
  bool m_boxSelecting = false;
  bool m_grabbing = false;
};

}  // namespace engine
}  // namespace orvane
