// MouseEventCallbacks - typed receiver of mouse events; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class MouseButtonEvent;
class MouseMoveEvent;

/// Override the operations needed; each does nothing by default.
class MouseEventCallbacks : public EventCallbacks {
 public:
  MouseEventCallbacks();

 protected:
  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void move(EventListener* listener, MouseMoveEvent* event);
  virtual void buttonPress(EventListener* listener, MouseButtonEvent* event);
  virtual void buttonRelease(EventListener* listener, MouseButtonEvent* event);
};

}  // namespace engine
}  // namespace orvane
