// InputComponent6Dof - double-buffered capture and mouse-simulation binding; capture on the render thread.
#include "Engine/Input/InputComponent6Dof.h"

#include <mutex>

#include "Engine/Input/InputManager.h"
#include "Engine/World/WorldManager.h"
#include "OVTracker/ITrackerCapability.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerSystem.h"
#include "OVTracker/TrackerTarget.h"

namespace orvane {
namespace engine {

// Keeps two records of a tracked target's poses and buttons, so that readers on other threads see
// one whole frame. Capture fills the record that readers do not use, then swaps the two under the
// state lock. Without a target, capture does nothing and the initial state stays.
InputComponent6Dof::InputComponent6Dof(const char* name, InputDevice* device, tracker::TrackerTarget* target)
    : InputComponent(name, device), m_target(target) {
  if (!m_target) return;
  m_target->addReference();
  m_buttonsCapability = m_target->getCapability(tracker::ITrackerCapability::TYPE_BUTTONS);
  if (m_buttonsCapability) m_numButtons = m_buttonsCapability->getNumButtons();
  if (m_numButtons <= 0) return;
  for (State& state : m_states) state.buttons.reset(new bool[m_numButtons]());
}

InputComponent6Dof::~InputComponent6Dof() {
  if (m_mouseSimulator) m_mouseSimulator->removeReference();
  if (m_target) m_target->removeReference();
}

void InputComponent6Dof::getPose(common::Matrix4& pose) const {
  // Lock: state lock.
  std::lock_guard<common::Mutex> lock(m_stateLock);
  pose = front().pose;
}

void InputComponent6Dof::getLocalPose(common::Matrix4& pose) const {
  // Lock: state lock.
  std::lock_guard<common::Mutex> lock(m_stateLock);
  pose = front().localPose;
}

bool InputComponent6Dof::isButtonPressed(int index) const {
  // Lock: state lock.
  std::lock_guard<common::Mutex> lock(m_stateLock);
  // The range test comes first: without buttons the array is null, and m_numButtons of 0 rejects
  // any index before it is read.
  return index >= 0 && index < m_numButtons && front().buttons[index];
}

void InputComponent6Dof::capture() {
  // Lock: state lock, for the exchange only.
  if (!m_target) return;
  // Needs no lock because readers use only the front record. This holds while one thread at a time
  // captures.
  State& next = back();
  for (int i = 0; m_buttonsCapability && i < m_numButtons; ++i)
    next.buttons[i] = m_buttonsCapability->isButtonPressed(i);
  m_target->getLocalPose(next.localPose);
  m_target->getPose(next.pose);
  std::lock_guard<common::Mutex> lock(m_stateLock);
  // Turns 0 into 1 and 1 into 0; the old front is overwritten by the next capture.
  m_front = 1 - m_front;
}

void InputComponent6Dof::initializeMouseSimulation() {
  if (m_mouseSimulator) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  InputManager* input = world ? world->getInputManager() : nullptr;
  tracker::TrackerSystem* trackerSystem = input ? input->getTrackerSystem() : nullptr;
  m_mouseSimulator = trackerSystem ? trackerSystem->getTrackerMouseSimulator() : nullptr;
  // A failed lookup leaves the pointer null, so a later call tries again.
  if (!m_mouseSimulator) return;
  m_mouseSimulator->addReference();
  m_mouseSimulator->setTrackerTarget(m_target);
}

}  // namespace engine
}  // namespace orvane
