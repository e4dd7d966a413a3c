// InputDevice6Dof - an input device over one tracker device; captured on the render thread.
#pragma once

#include "Engine/Input/InputDevice.h"

namespace orvane {
namespace tracker {
class TrackerDevice;
}  // namespace tracker

namespace engine {

/// Holds one reference on its tracker device.
class InputDevice6Dof : public InputDevice {
 public:
  InputDevice6Dof(const char* name, tracker::TrackerDevice* device);
  ~InputDevice6Dof() override;

 protected:
  // InputDevice
  void capture() override;

 private:
  tracker::TrackerDevice* m_trackerDevice;
};

}  // namespace engine
}  // namespace orvane
