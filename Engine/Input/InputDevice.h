// InputDevice - a named input device and the components it captures; render thread.
#pragma once

#include <string>

#include "Common/Memory/List.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class InputComponent;
class InputManager;

/// Holds one reference on each component in its list. The list is touched only inside the input
/// manager's update, so it takes no lock.
class InputDevice : public common::ReferenceObject {
 public:
  explicit InputDevice(const char* name);
  /// Drops its components.
  ~InputDevice() override;

  const std::string& getName() const { return m_name; }

 protected:
  friend class InputManager;

  /// Captures each component in list order.
  virtual void capture();

 private:
  /// Appends with a reference.
  virtual void addComponent(InputComponent* component);
  /// Nothing when absent.
  virtual void removeComponent(InputComponent* component);
  /// Drops every component: at shutdown, where the components' references on this device would
  /// otherwise keep both alive.
  void clearComponents();
  bool hasComponents() const { return m_components.getSize() != 0; }

  common::List<InputComponent*> m_components;
  std::string m_name;
};

}  // namespace engine
}  // namespace orvane
