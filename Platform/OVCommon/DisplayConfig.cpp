// DisplayConfig - parses the display settings file line by line.
#include "OVCommon/DisplayConfig.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "OVCommon/Log.h"
#include "OVCommon/Settings.h"
#include "OVCommon/TextFile.h"

namespace orvane {
namespace common {

namespace {

// Turns the text of a display settings file into overrides by display index and lays them over
// display records. load fetches the text and hands it to read, which parses each line into a fresh
// Entry and merges that into m_entries only when the whole line was good. The fields are optional,
// so apply touches just those that some line gave, and a later line wins over an earlier one.
const char* const FILE_NAME = "displays.cfg";
const char* const FILE_VARIABLE = "ORVANE_DISPLAY_CONFIG";

bool parseFloat(const std::string& token, float& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an old value would
  // refuse a good number.
  errno = 0;
  value = std::strtof(token.c_str(), &end);
  // The end test refuses trailing text such as "1.5m"; isfinite refuses "inf" and "nan", which
  // strtof accepts.
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool parseIndex(const std::string& token, int& value) {
  // Asking for a leading digit refuses signs that strtol would take, so "-1" and "+1" both fail.
  if (token.empty() || token[0] < '0' || token[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(token.c_str(), &end, 10);
  // long may be wider than int, so the bound must hold before the cast below.
  if (errno != 0 || *end != '\0' || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

/// Reads count numbers after a key; returns the reason when they are missing or malformed.
std::string readNumbers(std::istringstream& tokens, const std::string& key, int count, float* values) {
  for (int i = 0; i < count; ++i) {
    std::string token;
    if (!(tokens >> token)) return key + " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers");
    if (!parseFloat(token, values[i])) return "bad number \"" + token + "\" after " + key;
    // The limit itself passes: 10000 is accepted, 10001 is not.
    if (std::fabs(values[i]) > DisplayConfig::MAX_MAGNITUDE)
      return "number \"" + token + "\" after " + key + " is beyond 10000";
  }
  return std::string();
}

}  // namespace

std::string DisplayConfig::getDefaultFileName() {
  if (const char* fileName = std::getenv(FILE_VARIABLE); fileName && *fileName) return fileName;
  return Settings().getLogFileDirectory() + FILE_NAME;
}

bool DisplayConfig::load(const std::string& fileName) {
  if (!TextFile::exists(fileName)) {
    Log::write(Log::ENTRY_TYPE_INFORMATION,
               "DisplayInfo: no display settings file \"%s\"; displays keep offset (0, 0, 0), tilt 0, no stereo.\n",
               fileName.c_str());
    return false;
  }
  std::string contents, refusal;
  if (!TextFile::read(fileName, MAX_FILE_SIZE, contents, refusal)) {
    Log::write(Log::ENTRY_TYPE_WARNING,
               "DisplayInfo: display settings file \"%s\" not read: %s; displays keep offset (0, 0, 0), tilt 0, "
               "no stereo.\n",
               fileName.c_str(), refusal.c_str());
    return false;
  }
  std::istringstream in(contents);
  read(in, fileName);
  return true;
}

void DisplayConfig::read(std::istream& in, const std::string& sourceName) {
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Without a '#', find returns npos and substr keeps the whole line. The cut comes before the
    // length test, so a long comment does not count.
    line = line.substr(0, line.find('#'));
    // Counting '\r' as blank lets empty lines of files with CRLF endings pass without a warning.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    int index = -1;
    Entry entry;
    const std::string reason = line.size() > MAX_LINE_LENGTH
                                   ? "longer than " + std::to_string(MAX_LINE_LENGTH) + " characters"
                                   : parseLine(line, index, entry);
    if (!reason.empty()) {
      Log::write(Log::ENTRY_TYPE_WARNING, "DisplayInfo: skipped line %d of \"%s\": %s.\n", lineNumber,
                 sourceName.c_str(), reason.c_str());
      continue;
    }
    // Reached only after a successful parse, so index is no longer -1. A line with no keys, such
    // as "display 2", still creates an entry, one without fields.
    merge(entry, m_entries[index]);
  }
}

// On failure index and entry may already be partly filled; the caller must drop them, as read
// does.
std::string DisplayConfig::parseLine(const std::string& line, int& index, Entry& entry) {
  std::istringstream tokens(line);
  std::string token;
  if (!(tokens >> token) || token != "display") return "expected \"display <index>\" at the start";
  if (!(tokens >> token) || !parseIndex(token, index)) return "expected a display index after \"display\"";
  while (tokens >> token) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (token == "offset") {
      if (std::string reason = readNumbers(tokens, token, 3, values); !reason.empty()) return reason;
      entry.screenOffset = Vector3(values[0], values[1], values[2]);
    } else if (token == "tilt") {
      if (std::string reason = readNumbers(tokens, token, 1, values); !reason.empty()) return reason;
      entry.tilt = values[0];
    } else if (token == "stereo") {
      if (!(tokens >> token) || (token != "0" && token != "1")) return "stereo must be 0 or 1";
      entry.stereoDisplay = token == "1";
    } else {
      return "unknown key \"" + token + "\"";
    }
  }
  return std::string();
}

// Key by key: "display 0 tilt 5" followed by "display 0 stereo 1" leaves tilt 5 and stereo on.
void DisplayConfig::merge(const Entry& from, Entry& into) {
  if (from.screenOffset) into.screenOffset = from.screenOffset;
  if (from.tilt) into.tilt = from.tilt;
  if (from.stereoDisplay) into.stereoDisplay = from.stereoDisplay;
}

void DisplayConfig::apply(int index, DisplayInfo::Display& display) const {
  const auto found = m_entries.find(index);
  if (found == m_entries.end()) return;
  const Entry& entry = found->second;
  if (entry.screenOffset) display.screenOffset = *entry.screenOffset;
  // Tests whether a tilt was given, not its value, so an explicit "tilt 0" still overwrites.
  if (entry.tilt) display.tilt = *entry.tilt;
  if (entry.stereoDisplay) display.stereoDisplay = *entry.stereoDisplay;
}

}  // namespace common
}  // namespace orvane
