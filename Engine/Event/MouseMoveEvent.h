// MouseMoveEvent - the pointer moved or the wheel turned; posted by the input manager, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Type TYPE_MOUSE_MOVED; mouse callbacks.
class MouseMoveEvent : public Event {
 public:
  /// position: x, y and the wheel.
  explicit MouseMoveEvent(const common::Vector3& position);

  const common::Vector3& getPosition() const { return m_position; }

 private:
  const common::Vector3 m_position;
};

}  // namespace engine
}  // namespace orvane
