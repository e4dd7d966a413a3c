// InputComponent - a component fed by an input device; captured on the render thread, read on any.
#pragma once

#include "Engine/World/Component.h"

namespace orvane {
namespace engine {

class InputDevice;

/// Holds one reference on its device, so that unregistering the device cannot leave the component
/// pointing at freed memory.
class InputComponent : public Component {
 public:
  InputComponent(const char* name, InputDevice* device);
  ~InputComponent() override;

  InputDevice* getInputDevice() const { return m_device; }

 protected:
  friend class InputDevice;

  /// Copies this frame's device state; the base copies nothing.
  virtual void capture();

 private:
  InputDevice* m_device;
};

}  // namespace engine
}  // namespace orvane
