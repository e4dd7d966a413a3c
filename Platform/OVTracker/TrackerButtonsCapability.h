// TrackerButtonsCapability - a target's buttons as of the latest capture; written by capture, read by any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "OVTracker/ITrackerCapability.h"

namespace orvane {
namespace tracker {

/// Up to 32 buttons; the states of one frame are stored as one word, so a reader sees a whole frame.
class TrackerButtonsCapability : public ITrackerCapability {
 public:
  static constexpr int MAX_BUTTONS = 32;

  /// numButtons is clamped to 0 ... MAX_BUTTONS.
  explicit TrackerButtonsCapability(int numButtons);

  /// Stores the frame's states, bit i for button i; bits of buttons beyond the count are dropped.
  void setButtonStates(std::uint32_t states);
  std::uint32_t getButtonStates() const { return m_states.load(); }

  // ITrackerCapability
  Type getType() const override { return TYPE_BUTTONS; }
  int getNumButtons() const override { return m_numButtons; }
  bool isButtonPressed(int index) const override;

 private:
  const int m_numButtons;
  std::atomic<std::uint32_t> m_states{0};
};

}  // namespace tracker
}  // namespace orvane
