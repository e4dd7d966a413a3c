// InputComponent6Dof - a tracked target's double-buffered pose and buttons; captured on the render thread.
// any.
#pragma once

#include <memory>

#include "Engine/Input/InputComponent.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace tracker {
class ITrackerCapability;
class TrackerMouseSimulator;
class TrackerTarget;
}  // namespace tracker

namespace engine {

/// capture writes the back record without a lock and exchanges it with the front one under the
/// state lock; readers copy from the front record under that lock, so they always see one whole
/// frame.
class InputComponent6Dof : public InputComponent {
 public:
  /// The tracker's default targets (the values of tracker::TrackerTarget::Type).
  enum Type { TYPE_NONE = -1, TYPE_HEAD = 0, TYPE_STYLUS = 1, NUM_TYPES };

  /// Holds one reference on target; identity poses and released buttons until the first capture.
  InputComponent6Dof(const char* name, InputDevice* device, tracker::TrackerTarget* target);
  ~InputComponent6Dof() override;

  // Any thread, under the state lock.
  void getPose(common::Matrix4& pose) const;
  void getLocalPose(common::Matrix4& pose) const;
  /// False for an index outside 0 ... getNumButtons() - 1.
  bool isButtonPressed(int index) const;

  /// 0 when the target has no buttons capability.
  unsigned getNumButtons() const { return static_cast<unsigned>(m_numButtons); }

  /// Binds the tracker's mouse simulator (of the default world's input manager) to this target,
  /// once; a later call does nothing while a simulator is bound.
  void initializeMouseSimulation();
  /// Null until initializeMouseSimulation found one.
  tracker::TrackerMouseSimulator* getMouseSimulator() const { return m_mouseSimulator; }

 protected:
  // InputComponent
  void capture() override;

 private:
  struct State {
    common::Matrix4 localPose;
    common::Matrix4 pose;
    /// One per button; null without buttons.
    std::unique_ptr<bool[]> buttons;
  };

  const State& front() const { return m_states[m_front]; }
  State& back() { return m_states[1 - m_front]; }

  tracker::TrackerTarget* m_target;
  tracker::ITrackerCapability* m_buttonsCapability = nullptr;
  /// One reference once bound: the tracker system may go before this component.
  tracker::TrackerMouseSimulator* m_mouseSimulator = nullptr;
  int m_numButtons = 0;
  mutable common::Mutex m_stateLock;
  State m_states[2];
  /// Index of the front record; written under the state lock.
  int m_front = 0;
};

}  // namespace engine
}  // namespace orvane
