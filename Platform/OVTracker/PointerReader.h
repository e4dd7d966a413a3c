// PointerReader - reads the system pointer's position and buttons for the mouse source; capturing thread.
#pragma once

namespace orvane {
namespace tracker {

class PointerReader {
 public:
  struct PointerState {
    /// Position in pixels of the virtual screen (the displays' left/top coordinates).
    int x = 0;
    int y = 0;
    bool left = false;
    bool middle = false;
    bool right = false;
  };

  virtual ~PointerReader() = default;

  /// The pointer now; false when there is none to read.
  virtual bool readPointer(PointerState& state) = 0;
};

}  // namespace tracker
}  // namespace orvane
