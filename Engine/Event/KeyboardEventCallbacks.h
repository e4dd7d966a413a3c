// KeyboardEventCallbacks - typed receiver of keyboard events; called on the render thread.
#pragma once

#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

class KeyboardEvent;

/// Override the operations needed; each does nothing by default.
class KeyboardEventCallbacks : public EventCallbacks {
 public:
  KeyboardEventCallbacks();

 protected:
  // EventCallbacks
  void handleEvent(EventListener* listener, Event* event) override;

  virtual void keyPress(EventListener* listener, KeyboardEvent* event);
  virtual void keyRelease(EventListener* listener, KeyboardEvent* event);
  virtual void character(EventListener* listener, KeyboardEvent* event);
};

}  // namespace engine
}  // namespace orvane
