// ScriptTrackerSource - poses and buttons played back from a pose script, one frame per capture; capturing thread.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "OVTracker/TrackerSource.h"

namespace orvane {
namespace tracker {

/// A pose script is plain text:
///
///   # comment (as are blank lines)
///   frame
///   head   1 0 0 0   0 1 0 0.05   0 0 1 0.6
///   stylus 1 0 0 0.1 0 1 0 0   0 0 1 0.2   0 0 0 1   5
///   frame
///   stylus 1 0 0 0.1 0 1 0 0   0 0 1 0.15  1
///
/// Each "frame" line begins a frame; the lines after it, up to the next "frame", give that frame's
/// targets. A target line is the target ("head" or "stylus"), its pose in the device's space as 12
/// numbers (the top three rows, row-major; the last row is 0 0 0 1) or 16 numbers (all four rows),
/// and optionally the held buttons as a bit mask (bit i: button i; none held when left out). A target a
/// frame does not name keeps its state from the frame before; before it is first named it is not
/// tracked. Each capture plays the next frame; after the last one the last frame stays.
/// A malformed line is skipped with a warning naming the script, the line and the reason; a target
/// line before the first "frame" line is malformed, and so is a line longer than MAX_LINE_LENGTH and
/// a number that is not finite or beyond MAX_MAGNITUDE (no tracker reports it, and the frusta would
/// overflow). Only a regular file of at most MAX_FILE_SIZE bytes is read.
class ScriptTrackerSource : public TrackerSource {
 public:
  static constexpr size_t MAX_FILE_SIZE = 64 << 20;
  static constexpr size_t MAX_LINE_LENGTH = 4096;
  static constexpr float MAX_MAGNITUDE = 1.0e4f;

  /// Reads the script file; a file that cannot be read or is refused is logged as an error (with the
  /// reason) and gives no frames.
  explicit ScriptTrackerSource(const std::string& fileName);
  /// Reads a script from in; sourceName names it in warnings.
  ScriptTrackerSource(std::istream& in, const std::string& sourceName);

  int getNumFrames() const { return static_cast<int>(m_frames.size()); }

  // TrackerSource
  Frame readFrame() override;

 private:
  void read(std::istream& in, const std::string& sourceName);
  /// Applies one target line to frame; returns the reason when it is malformed, "" otherwise.
  static std::string parseTargetLine(const std::string& line, Frame& frame);

  std::vector<Frame> m_frames;
  size_t m_next = 0;
};

}  // namespace tracker
}  // namespace orvane
