// InputComponent - device reference; render thread.
#include "Engine/Input/InputComponent.h"

#include "Engine/Input/InputDevice.h"

namespace orvane {
namespace engine {

// Ties a component's lifetime to its device by one counted reference, taken here and dropped in
// the destructor; both steps accept a null device.
InputComponent::InputComponent(const char* name, InputDevice* device)
    : Component(name ? name : "", TYPE_INPUT), m_device(device) {
  if (m_device) m_device->addReference();
}

InputComponent::~InputComponent() {
  if (m_device) m_device->removeReference();
}

void InputComponent::capture() {}

}  // namespace engine
}  // namespace orvane
