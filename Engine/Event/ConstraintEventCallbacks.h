// ConstraintEventCallbacks - typed receiver of constraint events; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class ConstraintEvent;

/// Override the operations needed; each does nothing by default. Unlike the other typed
/// callbacks, its operations are public.
class ConstraintEventCallbacks : public EventCallbacks {
 public:
  ConstraintEventCallbacks();

  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void constraintActivated(EventListener* listener, ConstraintEvent* event);
  virtual void constraintDestroyed(EventListener* listener, ConstraintEvent* event);
};

}  // namespace engine
}  // namespace orvane
