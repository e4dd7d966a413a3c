// ComponentListener - told of a component being added, updated or removed; called on the changing thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Component;

/// Called while the component's listener list is locked: do not add or remove listeners of the
/// same component from another thread meanwhile. The base does nothing.
class ComponentListener : public common::ReferenceObject {
 public:
  ~ComponentListener() override;

  virtual void componentAdded(Component* component);
  virtual void componentUpdated(Component* component);
  virtual void componentRemoved(Component* component);
};

}  // namespace engine
}  // namespace orvane
