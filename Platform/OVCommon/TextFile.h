// TextFile - reads a small settings or script file whole, refusing what is not a regular file of bounded size; any
// thread.
#pragma once

#include <cstddef>
#include <string>

namespace orvane {
namespace common {

/// Settings files are named by users: a FIFO would block the reader, a device such as /dev/zero
/// would never end, a directory reads as empty. Only a regular file is read, and only up to a
/// size limit; the caller then bounds the length of its lines.
class TextFile {
 public:
  /// Whether the file can be opened at all: false (refusal unset) for a missing file.
  static bool exists(const std::string& fileName);
  /// Reads the whole file into contents. False with the reason in refusal when the file cannot be
  /// opened, is not a regular file or holds more than maxBytes.
  static bool read(const std::string& fileName, size_t maxBytes, std::string& contents, std::string& refusal);
};

}  // namespace common
}  // namespace orvane
