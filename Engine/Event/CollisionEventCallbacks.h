// CollisionEventCallbacks - typed receiver of contact events; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class CollisionEvent;

/// Override the operations needed; each does nothing by default.
class CollisionEventCallbacks : public EventCallbacks {
 public:
  CollisionEventCallbacks();

 protected:
  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void contactPointAdded(EventListener* listener, CollisionEvent* event);
  virtual void contactPointRemoved(EventListener* listener, CollisionEvent* event);
  virtual void contactPointConfirmed(EventListener* listener, CollisionEvent* event);
};

}  // namespace engine
}  // namespace orvane
