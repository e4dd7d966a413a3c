// StylusButtonEvent - a stylus button went down or up; posted by the stylus, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

/// Types TYPE_STYLUS_BUTTON_PRESSED and TYPE_STYLUS_BUTTON_RELEASED; stylus callbacks.
class StylusButtonEvent : public Event {
 public:
  /// buttonId: 0 to 2.
  StylusButtonEvent(const Event::Type& type, unsigned int buttonId);

  unsigned int getButtonId() const { return m_buttonId; }

 private:
  const unsigned int m_buttonId;
};

}  // namespace engine
}  // namespace orvane
