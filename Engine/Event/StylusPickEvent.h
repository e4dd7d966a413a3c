// StylusPickEvent - the stylus beam entered, left or intersects objects; posted by the stylus, delivered on the render
// thread.
#pragma once

#include <vector>

#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

class PickDetails;

/// Types TYPE_STYLUS_ENTERED, TYPE_STYLUS_EXITED and TYPE_STYLUS_INTERSECTS; stylus callbacks.
/// Holds a reference on each pick details, so they live as long as the event.
class StylusPickEvent : public Event {
 public:
  /// A null details gives an event without pick details.
  StylusPickEvent(const Event::Type& type, PickDetails* details);
  /// Keeps the order of details; an empty vector is a valid event.
  StylusPickEvent(const Event::Type& type, const std::vector<PickDetails*>& details);
  /// Drops the reference on each pick details, in order.
  ~StylusPickEvent() override;

  unsigned int getNumPickDetails() const { return static_cast<unsigned int>(m_pickDetails.size()); }
  /// Null when index is not below the count.
  PickDetails* getPickDetails(unsigned int index) const;

 private:
  std::vector<PickDetails*> m_pickDetails;
};

}  // namespace engine
}  // namespace orvane
