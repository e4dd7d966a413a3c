// Stylus - turns the tracked stylus into events of its world; setters on any thread, generation on the render thread.
#pragma once

#include <map>

#include "OVCommon/Quaternion.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class CollisionComponent;
class EventDispatcher;
class InputComponent6Dof;
class InputManager;
class PickDetails;
class StylusVisualizationObject;
class WorldManager;

/// The input manager creates one per world and lets it generate its events once per frame, with
/// the manager's lock held; the stylus's own (recursive) lock comes after it, and the setters take
/// it too. Each frame: at most one move event, the exits, the enters (nearest first), at most one
/// intersect event, then the changed buttons 0 to 2.
class Stylus : public common::ReferenceObject {
 public:
  static constexpr int NUM_BUTTONS = 3;

  explicit Stylus(WorldManager* worldManager);
  /// Drops the references on the visualization object, the input component and the tracked picks.
  ~Stylus() override;

  // Lock: this stylus. Each holds one reference on what it is given.
  void setInputComponent(InputComponent6Dof* component);
  void setVisualizationObject(StylusVisualizationObject* object);
  StylusVisualizationObject* getVisualizationObject() const { return m_visualizationObject; }

  /// Stores the flag and puts the visualization object into the default world (or takes it out)
  /// when its liveness differs.
  void setActive(bool active);
  /// Active, with an input component and a live visualization object.
  bool isActive() const;

  void setTransformUpdateEnabled(bool enabled);
  bool isTransformUpdateEnabled() const { return m_transformUpdateEnabled; }

  /// The visualization object's hot spot, in its own space and in the world; zero without one.
  common::Vector3 getHotSpot() const;
  common::Vector3 getWorldHotSpot() const;

 private:
  friend class InputManager;

  struct TrackedPick {
    /// One reference; the details of the frame the object entered.
    PickDetails* details;
    bool stale;
  };

  /// Posts this frame's move, pick and button events to the world's event dispatcher.
  void generateEvents();
  void generateMoveEvents(EventDispatcher* dispatcher);
  void generatePickEvents(EventDispatcher* dispatcher);
  void generateButtonEvents(EventDispatcher* dispatcher);
  /// Hands the stylus to the tracker's mouse simulation near a display, and back.
  void enableDisableMouseSimulation();
  void moveVisualizationObject(const common::Vector3& position, const common::Quaternion& orientation);

  InputComponent6Dof* m_inputComponent = nullptr;
  StylusVisualizationObject* m_visualizationObject = nullptr;
  WorldManager* m_worldManager;
  bool m_transformUpdateEnabled = true;
  std::map<CollisionComponent*, TrackedPick> m_trackedPicks;
  bool m_buttonHeld = false;
  bool m_buttonStates[NUM_BUTTONS] = {false, false, false};
  common::Vector3 m_lastPosition = common::Vector3::ZERO;
  common::Quaternion m_lastOrientation = common::Quaternion::IDENTITY;
  bool m_active = true;
};

}  // namespace engine
}  // namespace orvane
