// StylusMoveEvent - the stylus pose changed; posted by the stylus, delivered on the render thread.
#pragma once

#include "Engine/Event/Event.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Type TYPE_STYLUS_MOVED; stylus callbacks.
class StylusMoveEvent : public Event {
 public:
  StylusMoveEvent(const common::Vector3& position, const common::Quaternion& orientation);

  const common::Vector3& getPosition() const { return m_position; }
  const common::Quaternion& getOrientation() const { return m_orientation; }

 private:
  const common::Vector3 m_position;
  const common::Quaternion m_orientation;
};

}  // namespace engine
}  // namespace orvane
