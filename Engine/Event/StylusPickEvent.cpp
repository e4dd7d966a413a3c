// StylusPickEvent - holds the pick details of an enter, exit or intersect event.
#include "Engine/Event/StylusPickEvent.h"

#include "Engine/Collision/PickDetails.h"

namespace orvane {
namespace engine {

// Shares ownership of a list of pick details for the life of an event, adding one reference per
// entry on construction and removing it on destruction. The single-details form delegates, so null
// becomes an empty list.
StylusPickEvent::StylusPickEvent(const Event::Type& type, PickDetails* details)
    : StylusPickEvent(type, details ? std::vector<PickDetails*>{details} : std::vector<PickDetails*>{}) {}

StylusPickEvent::StylusPickEvent(const Event::Type& type, const std::vector<PickDetails*>& details)
    : Event(type, EventCallbacks::TYPE_STYLUS), m_pickDetails(details) {
  // Entries must not be null; a pointer listed twice gets two references.
  for (PickDetails* pickDetails : m_pickDetails) pickDetails->addReference();
}

StylusPickEvent::~StylusPickEvent() {
  for (PickDetails* pickDetails : m_pickDetails) pickDetails->removeReference();
}

PickDetails* StylusPickEvent::getPickDetails(unsigned int index) const {
  return index < m_pickDetails.size() ? m_pickDetails[index] : nullptr;
}

}  // namespace engine
}  // namespace orvane
