// TrackerButtonsCapability - button states of one frame in one atomic word; any thread.
#include "OVTracker/TrackerButtonsCapability.h"

#include <algorithm>

namespace orvane {
namespace tracker {

TrackerButtonsCapability::TrackerButtonsCapability(int numButtons)
    : m_numButtons(std::clamp(numButtons, 0, MAX_BUTTONS)) {}

void TrackerButtonsCapability::setButtonStates(std::uint32_t states) {
  const std::uint32_t mask = m_numButtons == MAX_BUTTONS ? ~0u : (1u << m_numButtons) - 1u;
  m_states.store(states & mask);
}

bool TrackerButtonsCapability::isButtonPressed(int index) const {
  if (index < 0 || index >= m_numButtons) return false;
  return (m_states.load() >> index) & 1u;
}

}  // namespace tracker
}  // namespace orvane
