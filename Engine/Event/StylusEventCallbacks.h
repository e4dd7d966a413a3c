// StylusEventCallbacks - typed receiver of stylus events; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class StylusButtonEvent;
class StylusMoveEvent;
class StylusPickEvent;

/// Override the operations needed; each does nothing by default.
class StylusEventCallbacks : public EventCallbacks {
 public:
  StylusEventCallbacks();

 protected:
  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void move(EventListener* listener, StylusMoveEvent* event);
  virtual void buttonPress(EventListener* listener, StylusButtonEvent* event);
  virtual void buttonRelease(EventListener* listener, StylusButtonEvent* event);
  virtual void enter(EventListener* listener, StylusPickEvent* event);
  virtual void exit(EventListener* listener, StylusPickEvent* event);
  virtual void intersect(EventListener* listener, StylusPickEvent* event);
};

}  // namespace engine
}  // namespace orvane
