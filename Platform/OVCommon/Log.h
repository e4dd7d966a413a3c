// Log - the process-wide current log; entries may be written from any thread.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace orvane {
namespace common {

/// One log file. At most one log is current; Log::get returns it or null, and callers
/// write nothing when there is none. Each entry's text is written exactly as formatted,
/// with no prefix, so messages can be searched for as they stand.
class Log {
 public:
  enum EntryType {
    ENTRY_TYPE_NONE = -1,
    ENTRY_TYPE_ERROR = 0,
    ENTRY_TYPE_WARNING = 1,
    ENTRY_TYPE_INFORMATION = 2,
    NUM_ENTRY_TYPES
  };

  /// Opens fileName (appending when append is true, else truncating) and makes it the current
  /// log, recording entries up to mostVerbose. The previous current log stays open, so that
  /// setCurrent can bring it back. Returns null, and leaves no current log, when the file
  /// cannot be opened.
  static Log* create(const std::string& fileName, EntryType mostVerbose, bool append = false);
  /// The current log, or null. A pointer once returned stays valid until the process ends.
  static Log* get();
  /// Closes the current log; afterwards there is none.
  static void close();
  /// Makes log the current one (null for none) without closing anything; returns the previous.
  static Log* setCurrent(Log* log);
  /// Writes one entry to the current log, when there is one.
  static void write(EntryType type, const char* format, ...) __attribute__((format(printf, 2, 3)));

  /// Writes one printf-style entry when type is at most as verbose as this log records.
  void log(EntryType type, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void logV(EntryType type, const char* format, va_list args);
  /// Writes text unchanged (never used as a format).
  void logText(EntryType type, const std::string& text);

  const std::string& getFileName() const { return m_fileName; }
  EntryType getMostVerbose() const { return m_mostVerbose; }

 private:
  Log(const std::string& fileName, EntryType mostVerbose, std::FILE* file);
  ~Log();
  void closeFile();

  std::string m_fileName;
  EntryType m_mostVerbose;
  std::FILE* m_file;
  std::mutex m_writeMutex;
};

}  // namespace common
}  // namespace orvane
