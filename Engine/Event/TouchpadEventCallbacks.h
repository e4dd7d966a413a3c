// TouchpadEventCallbacks - typed receiver of touchpad gestures; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class TouchpadEvent;

/// Override the operations needed; each does nothing by default.
class TouchpadEventCallbacks : public EventCallbacks {
 public:
  TouchpadEventCallbacks();

 protected:
  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void rotateClockwise(EventListener* listener, TouchpadEvent* event);
  virtual void rotateCounterClockwise(EventListener* listener, TouchpadEvent* event);
  virtual void scrollHorizontal(EventListener* listener, TouchpadEvent* event);
  virtual void scrollVertical(EventListener* listener, TouchpadEvent* event);
  virtual void swipeLeft(EventListener* listener, TouchpadEvent* event);
  virtual void swipeRight(EventListener* listener, TouchpadEvent* event);
  virtual void zoomIn(EventListener* listener, TouchpadEvent* event);
  virtual void zoomOut(EventListener* listener, TouchpadEvent* event);
};

}  // namespace engine
}  // namespace orvane
