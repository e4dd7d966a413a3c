// InputDevice6Dof - tracker device reference; render thread.
#include "Engine/Input/InputDevice6Dof.h"

#include "OVTracker/TrackerDevice.h"

namespace orvane {
namespace engine {

// Keeps its tracker device alive for as long as this input device exists. Capture adds nothing to
// the base, which lets the components read their own targets.
InputDevice6Dof::InputDevice6Dof(const char* name, tracker::TrackerDevice* device)
    : InputDevice(name), m_trackerDevice(device) {
  if (m_trackerDevice) m_trackerDevice->addReference();
}

InputDevice6Dof::~InputDevice6Dof() {
  if (m_trackerDevice) m_trackerDevice->removeReference();
}

void InputDevice6Dof::capture() { InputDevice::capture(); }

}  // namespace engine
}  // namespace orvane
