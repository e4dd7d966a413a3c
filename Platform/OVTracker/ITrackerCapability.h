// ITrackerCapability - something a tracked target can do besides being tracked (its buttons); any thread.
#pragma once

namespace orvane {
namespace tracker {

/// A capability belongs to its target and lives as long as it. Buttons are the only kind, so the
/// interface asks their two questions directly.
class ITrackerCapability {
 public:
  enum Type { TYPE_NONE = -1, TYPE_BUTTONS = 0, NUM_TYPES };

  virtual ~ITrackerCapability() = default;

  virtual Type getType() const = 0;
  /// How many buttons there are.
  virtual int getNumButtons() const = 0;
  /// Whether button index was held in the latest captured frame; false for an index out of range.
  virtual bool isButtonPressed(int index) const = 0;
};

}  // namespace tracker
}  // namespace orvane
