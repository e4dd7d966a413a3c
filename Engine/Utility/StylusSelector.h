// StylusSelector - the stylus tool that highlights, selects, box-selects and grabs objects; set up on the
// application's thread, run on the processor thread (box selection) and the render thread (stylus events).
#pragma once

#include <atomic>

#include "Common/Memory/List.h"
#include "Engine/Processor/ProcessorComponentCallbacks.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace common {
class Mutex;
}
namespace engine {

class EventListener;
class MotionConstraint;
class PickInfo;
class RenderBox;
class SelectionCallbacks;
class SelectorStylusCallbacks;
class Stylus;
class StylusVisualizationObject;
class WorldObject;

/// The application creates and arms the processor component that carries it. What highlighting,
/// selecting and dragging do is the selection callbacks' business; without them nothing is
/// highlighted, selected or grabbed. A stylus visualisation with physics grabs by "StylusConstraint"
/// constraints, one per object; otherwise the objects follow the stylus pose.
///
/// Locks, in this order: the selector's lock (getLock: its stylus callbacks' lock), the selection
/// callbacks' selected list, the current box hits. Selection callbacks run under the first two and
/// must not take the selector's lock from another thread.
class StylusSelector : public ProcessorComponentCallbacks {
 public:
  /// listener: whose stylus events drive the tool (not referenced; it must outlive the selector),
  /// or null. visualization: installed on the default world's stylus, with the stylus input
  /// component; with null, a finite-length stylus is installed unless the stylus has one already.
  StylusSelector(EventListener* listener, StylusVisualizationObject* visualization, const common::Vector4& boxColor,
                 const common::Vector4& edgeColor);
  StylusSelector(const StylusSelector&) = delete;
  StylusSelector& operator=(const StylusSelector&) = delete;
  /// Takes the stylus callbacks off the listener, ends a grab's constraints, takes the selection
  /// box out of the world and drops every reference it holds. The visualisation stays on the stylus.
  ~StylusSelector() override;

  /// One reference for the caller; null when allocation fails.
  static StylusVisualizationObject* createFiniteLengthStylusObject(bool physical);
  static StylusVisualizationObject* createConeStylusObject(bool physical);
  static StylusVisualizationObject* createInfiniteLengthStylusObject(bool physical);

  /// Holds one reference on the new callbacks and drops the old one's.
  // Lock: the selector's lock.
  void setSelectionCallbacks(SelectionCallbacks* callbacks);
  // Lock: the selector's lock.
  SelectionCallbacks* getSelectionCallbacks() const;
  /// While suspended, button-0 presses are ignored.
  void suspendStylusControl() { m_suspended = true; }
  void resumeStylusControl() { m_suspended = false; }
  bool isStylusControlSuspended() const { return m_suspended; }
  /// The pose of the last stylus move event, in the world.
  // Lock: the selector's lock.
  common::Transform getStylusPose() const;
  /// Attaches object to the stylus at pivot, a pose relative to the stylus pose: by a constraint
  /// with a physical stylus, as the object's pivot in the selection callbacks in every case. The
  /// grab lasts until the next button-0 release.
  // Lock: the selector's lock.
  void grabObject(WorldObject* object, const common::Transform& pivot);

  /// Recursive; first in the selector's lock order. Callers that change the selection across
  /// threads hold it around the change and the grab.
  common::Mutex& getLock() const;
  /// The tool's own objects: the translucent box of a box selection, its root in the world.
  RenderBox* getSelectionBox() const { return m_selectionBox; }
  /// The visualisation this selector installed, or null.
  StylusVisualizationObject* getOwnVisualization() const { return m_ownVisualization; }
  bool isPhysicalStylus() const { return m_physicalStylus; }
  /// The objects of the last box selection run. The caller locks the list.
  common::List<WorldObject*>& getCurrentBoxHits() { return m_currentBoxHits; }

 protected:
  // ProcessorComponentCallbacks
  /// Once 1/60 s of time debt (microseconds) has gathered: fits the selection box between the
  /// press point and the stylus hot spot and selects exactly what it touches, or else remembers
  /// the hot spot as the next box's anchor. Nothing without a running default dynamics system.
  // Lock: the selector's lock, then the selected list, then the current box hits.
  void execute(ProcessorArmingCollection* triggers, double time, double timeDebt) override;

 private:
  friend class SelectorStylusCallbacks;

  /// The default world's stylus, or null.
  static Stylus* getStylus();
  /// Steps 3 of construction: the visualisation with the stylus input component, in the world and
  /// on the stylus.
  void installVisualization(Stylus& stylus, StylusVisualizationObject* visualization);
  void createSelectionBox();
  /// Size, place and pick the selection box, then bring the selection to its hits.
  void runBoxSelection(Stylus& stylus);
  /// The hits of the box that the selection callbacks may take, into current box hits.
  void collectBoxHits(Stylus& stylus, PickInfo* hits);
  /// The selection box's object that carries its render and collision components.
  WorldObject* getSelectionBoxObject() const;
  /// Whether a physical stylus can hold the object: a body of motion type dynamic.
  static bool isGrabbableBody(WorldObject* object);
  /// Back to a flat box at the origin.
  void resetSelectionBox();
  /// Takes every grab constraint out of the default constraint system.
  void removeActiveConstraints();
  void attachByConstraint(Stylus& stylus, WorldObject* object, const common::Transform& pivot);

  EventListener* m_listener;
  common::List<WorldObject*> m_currentBoxHits;
  common::List<WorldObject*> m_previousBoxHits;
  common::List<MotionConstraint*> m_activeConstraints;
  common::Vector4 m_boxColor;
  common::Vector4 m_edgeColor;
  common::Vector3 m_anchor = common::Vector3::ZERO;
  /// One reference while the selector lives: the processor thread locks it.
  SelectorStylusCallbacks* m_stylusCallbacks = nullptr;
  SelectionCallbacks* m_selectionCallbacks = nullptr;
  /// One reference, or null.
  StylusVisualizationObject* m_ownVisualization = nullptr;
  RenderBox* m_selectionBox = nullptr;
  /// Seconds of time debt since the last run; read on the processor thread only.
  double m_timeSum = 0.0;
  double m_minimumTime = 1.0 / 60.0;
  bool m_physicalStylus = false;
  std::atomic<bool> m_suspended{false};
};

}  // namespace engine
}  // namespace orvane
