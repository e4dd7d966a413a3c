// KeyboardEvent - a key went down or up; posted by the input manager, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

/// Types TYPE_KEY_PRESSED and TYPE_KEY_RELEASED (TYPE_CHARACTER is reserved for characters);
/// keyboard callbacks.
class KeyboardEvent : public Event {
 public:
  /// keyCode: the Win32 virtual-key code.
  KeyboardEvent(const Event::Type& type, unsigned int keyCode);

  unsigned int getKeyCode() const { return m_keyCode; }

 private:
  const unsigned int m_keyCode;
};

}  // namespace engine
}  // namespace orvane
