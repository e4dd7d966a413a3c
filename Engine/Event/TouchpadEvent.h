// TouchpadEvent - a touchpad gesture; posted by the input manager, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

/// Types TYPE_TOUCHPAD_ROTATE_CLOCKWISE to TYPE_TOUCHPAD_ZOOM_OUT; touchpad callbacks.
class TouchpadEvent : public Event {
 public:
  /// data: the wheel delta of scroll and zoom gestures, 0 otherwise.
  TouchpadEvent(const Event::Type& type, const int& data);

  const int& getData() const { return m_data; }

 private:
  const int m_data;
};

}  // namespace engine
}  // namespace orvane
