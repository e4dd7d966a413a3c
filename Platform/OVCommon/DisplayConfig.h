// DisplayConfig - per-display screen offset, tilt and stereo flag from the display settings file; any thread.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

/// The display settings file is plain text, one display per line:
///
///   # comment
///   display <index> [offset <x> <y> <z>] [tilt <degrees>] [stereo <0|1>]
///
/// <index> is the display's 0-based position in DisplayInfo; the offset is in metres (see
/// DisplayInfo::getTrackerToCameraSpaceTransform), the tilt in degrees. Keys may come in any order;
/// a key a line leaves out, and every display no line names, keeps the default: offset (0, 0, 0),
/// tilt 0, stereo flag off. A later line for the same display overrides the keys it gives.
/// A malformed line is skipped whole, with a warning naming the file, the line and the reason; so
/// is a line longer than MAX_LINE_LENGTH and a number beyond MAX_MAGNITUDE, which no display has and
/// which would overflow the frusta. Only a regular file of at most MAX_FILE_SIZE bytes is read.
class DisplayConfig {
 public:
  static constexpr size_t MAX_FILE_SIZE = 1 << 20;
  static constexpr size_t MAX_LINE_LENGTH = 4096;
  /// Metres of offset, degrees of tilt.
  static constexpr float MAX_MAGNITUDE = 1.0e4f;

  /// $ORVANE_DISPLAY_CONFIG when set and not empty, else "displays.cfg" in Settings' log directory.
  static std::string getDefaultFileName();

  /// Adds the lines of fileName. A missing file adds nothing (logged as information), and so does
  /// a refused one (logged as a warning with the reason); returns whether the file was read.
  bool load(const std::string& fileName);
  /// Adds the lines of in; sourceName names it in warnings.
  void read(std::istream& in, const std::string& sourceName);

  /// Overwrites the fields of display that the lines for index gave.
  void apply(int index, DisplayInfo::Display& display) const;
  size_t getNumEntries() const { return m_entries.size(); }

 private:
  struct Entry {
    std::optional<Vector3> screenOffset;
    std::optional<float> tilt;
    std::optional<bool> stereoDisplay;
  };

  /// Parses one line into index and entry; returns the reason when it is malformed, "" otherwise.
  static std::string parseLine(const std::string& line, int& index, Entry& entry);
  static void merge(const Entry& from, Entry& into);

  std::map<int, Entry> m_entries;
};

}  // namespace common
}  // namespace orvane
