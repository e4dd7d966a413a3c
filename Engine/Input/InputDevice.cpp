// InputDevice - component list and capture; render thread.
#include "Engine/Input/InputDevice.h"

#include "Engine/Input/InputComponent.h"

namespace orvane {
namespace engine {

// Keeps the components of one device and passes each frame's capture on to them in list order.
// Adding, removing and clearing change only the list, whose references keep the components alive
// meanwhile.
InputDevice::InputDevice(const char* name) : m_name(name ? name : "") {}

InputDevice::~InputDevice() = default;

void InputDevice::capture() {
  for (InputComponent* component : m_components) component->capture();
}

void InputDevice::addComponent(InputComponent* component) { m_components.insert(component); }

void InputDevice::removeComponent(InputComponent* component) { m_components.remove(component); }

void InputDevice::clearComponents() { m_components.clear(); }

}  // namespace engine
}  // namespace orvane
