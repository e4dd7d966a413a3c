// MouseButtonEvent - a mouse button went down or up; posted by the input manager, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

/// Types TYPE_MOUSE_BUTTON_PRESSED and TYPE_MOUSE_BUTTON_RELEASED; mouse callbacks.
class MouseButtonEvent : public Event {
 public:
  /// buttonId: 0 left, 1 right, 2 middle.
  MouseButtonEvent(Event::Type type, unsigned int buttonId);

  unsigned int getButtonId() const { return m_buttonId; }

 private:
  const unsigned int m_buttonId;
};

}  // namespace engine
}  // namespace orvane
