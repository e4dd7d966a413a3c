// ScriptTrackerSource - a pose script parsed up front and played back frame by frame; capturing thread.
#include "OVTracker/ScriptTrackerSource.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "OVCommon/Log.h"
#include "OVCommon/TextFile.h"

namespace orvane {
namespace tracker {

namespace {

// The whole script is parsed into a list of frames during construction, and readFrame afterwards
// only steps through that list. Both constructors feed read, which goes line by line and passes
// target lines to parseTargetLine, to be applied to the newest frame. Because a new frame begins
// as a copy of the one before, each stored frame is complete and playback never has to look back.
bool isBlankOrComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

TrackerTarget::Type parseTargetName(const std::string& name) {
  if (name == "head") return TrackerTarget::TYPE_HEAD;
  if (name == "stylus") return TrackerTarget::TYPE_STYLUS;
  return TrackerTarget::TYPE_NONE;
}

// Strict number parsing: "0.5x" is not a number, and neither are "nan", "inf" or 1e19.
bool parseFloat(const std::string& token, float& value) {
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so a stale value would
  // reject a good number. The output is written even on failure; callers must go by the result.
  errno = 0;
  value = std::strtof(token.c_str(), &end);
  return errno == 0 && end != token.c_str() && *end == '\0' && std::isfinite(value) &&
         std::fabs(value) <= ScriptTrackerSource::MAX_MAGNITUDE;
}

bool parseButtons(const std::string& token, std::uint32_t& buttons) {
  char* end = nullptr;
  errno = 0;
  // Base 0 takes decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. strtoul negates "-1"
  // into a huge value instead of failing, so the sign is tested separately.
  const unsigned long value = std::strtoul(token.c_str(), &end, 0);
  if (errno != 0 || end == token.c_str() || *end != '\0' || token[0] == '-' || value > 0xFFFFFFFFul) return false;
  buttons = static_cast<std::uint32_t>(value);
  return true;
}

common::Matrix4 toMatrix(const std::vector<float>& numbers) {
  common::Matrix4 matrix;
  // Index 7 goes to row 1, column 3, the y translation. With 12 numbers the last row keeps what
  // the default matrix holds.
  for (size_t i = 0; i < numbers.size(); ++i) matrix[i / 4][i % 4] = numbers[i];
  return matrix;
}

}  // namespace

ScriptTrackerSource::ScriptTrackerSource(const std::string& fileName) {
  std::string contents, refusal;
  // A refused file leaves the frame list empty; the object stays usable and readFrame returns
  // default frames.
  if (!common::TextFile::read(fileName, MAX_FILE_SIZE, contents, refusal)) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Pose script %s cannot be read: %s.\n", fileName.c_str(),
                       refusal.c_str());
    return;
  }
  std::istringstream in(contents);
  read(in, fileName);
}

ScriptTrackerSource::ScriptTrackerSource(std::istream& in, const std::string& sourceName) { read(in, sourceName); }

void ScriptTrackerSource::read(std::istream& in, const std::string& sourceName) {
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (isBlankOrComment(line)) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::string rest;
    // Only a lone "frame" begins a frame. With further words on the line it falls through to the
    // target line checks and is reported there.
    if (first == "frame" && !(words >> rest)) {
      // A new frame starts from the states of the one before.
      m_frames.push_back(m_frames.empty() ? Frame() : m_frames.back());
      continue;
    }
    // The order of the tests matters: length comes before any number parsing, and the empty check
    // before m_frames.back(), which is undefined on an empty vector.
    const std::string reason = line.size() > MAX_LINE_LENGTH
                                   ? "longer than " + std::to_string(MAX_LINE_LENGTH) + " characters"
                               : m_frames.empty() ? "target line before the first frame"
                                                  : parseTargetLine(line, m_frames.back());
    if (!reason.empty()) {
      common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Pose script %s line %d: %s; line skipped.\n",
                         sourceName.c_str(), lineNumber, reason.c_str());
    }
  }
}

std::string ScriptTrackerSource::parseTargetLine(const std::string& line, Frame& frame) {
  std::istringstream words(line);
  std::string name;
  words >> name;
  const TrackerTarget::Type type = parseTargetName(name);
  if (type == TrackerTarget::TYPE_NONE) return "unknown target \"" + name + "\"";
  std::vector<std::string> tokens;
  for (std::string token; words >> token;) tokens.push_back(token);
  const size_t count = tokens.size();
  if (count != 12 && count != 13 && count != 16 && count != 17) return "expected 12 or 16 numbers and the buttons";
  // 13 tokens are 12 numbers and a mask, 17 are 16 numbers and a mask; 12 and 16 have no mask.
  const size_t numbers = count >= 16 ? 16 : 12;
  std::vector<float> values(numbers);
  for (size_t i = 0; i < numbers; ++i) {
    if (!parseFloat(tokens[i], values[i]))
      return "\"" + tokens[i] + "\" is not a finite number of at most 10000 in size";
  }
  std::uint32_t buttons = 0;
  if (count > numbers && !parseButtons(tokens.back(), buttons)) return "\"" + tokens.back() + "\" is not a button mask";
  // The frame is changed only after every token has parsed, so a malformed line leaves the
  // carried-over state whole. A line without a mask releases buttons held in the frame before.
  TrackerTargetState& state = frame.targets[type];
  state.tracked = true;
  state.localPose = toMatrix(values);
  state.buttons = buttons;
  return "";
}

TrackerSource::Frame ScriptTrackerSource::readFrame() {
  if (m_frames.empty()) return Frame();
  const Frame& frame = m_frames[m_next];
  // The index stops at the last frame: with three frames, successive calls return 0, 1, 2, 2.
  if (m_next + 1 < m_frames.size()) ++m_next;
  return frame;
}

}  // namespace tracker
}  // namespace orvane
