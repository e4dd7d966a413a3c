// Log - process-wide current log. Closed logs are kept (with their files closed) until exit,
// so a pointer returned by Log::get on another thread never dangles.
#include "OVCommon/Log.h"

#include <memory>
#include <vector>

namespace orvane {
namespace common {

namespace {

// Keeps one current log for the process and routes static writes to it. The registry mutex guards
// which log is current, and each log's own write mutex guards its file. write drops the first
// before logV takes the second, so slow output does not block get; close holds both, registry
// first, and that order must be kept.
struct LogRegistry {
  std::mutex mutex;
  Log* current = nullptr;
  std::vector<std::unique_ptr<Log, void (*)(Log*)>> all;
};

LogRegistry& registry() {
  static LogRegistry* instance = new LogRegistry();  // outlives static destructors of callers
  return *instance;
}

}  // namespace

Log::Log(const std::string& fileName, EntryType mostVerbose, std::FILE* file)
    : m_fileName(fileName), m_mostVerbose(mostVerbose), m_file(file) {}

Log::~Log() { closeFile(); }

void Log::closeFile() {
  std::lock_guard<std::mutex> lock(m_writeMutex);
  if (m_file) std::fclose(m_file);
  // Null marks the log as closed: later writes return early and a second close does nothing.
  m_file = nullptr;
}

Log* Log::create(const std::string& fileName, EntryType mostVerbose, bool append) {
  std::FILE* file = std::fopen(fileName.c_str(), append ? "a" : "w");
  LogRegistry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Cleared before the file test, so a failed open leaves no current log instead of the former
  // one.
  reg.current = nullptr;
  if (!file) return nullptr;
  Log* log = new Log(fileName, mostVerbose, file);
  reg.all.emplace_back(log, [](Log* l) { delete l; });
  reg.current = log;
  return log;
}

Log* Log::get() {
  LogRegistry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  return reg.current;
}

void Log::close() {
  LogRegistry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (reg.current) reg.current->closeFile();
  reg.current = nullptr;
}

// Swaps the pointer only: the former log stays open, and the new one is not added to the
// registry's owned list.
Log* Log::setCurrent(Log* log) {
  LogRegistry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  Log* previous = reg.current;
  reg.current = log;
  return previous;
}

void Log::write(EntryType type, const char* format, ...) {
  Log* log = get();
  if (!log) return;
  va_list args;
  va_start(args, format);
  log->logV(type, format, args);
  va_end(args);
}

void Log::log(EntryType type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logV(type, format, args);
  va_end(args);
}

void Log::logV(EntryType type, const char* format, va_list args) {
  if (type < 0 || type > m_mostVerbose) return;
  std::lock_guard<std::mutex> lock(m_writeMutex);
  // Tested under the lock, since another thread may have closed the file after get returned this
  // log.
  if (!m_file) return;
  std::vfprintf(m_file, format, args);
  // Flushing after each entry hands it to the system at once, so it survives a crash of the
  // process.
  std::fflush(m_file);
}

void Log::logText(EntryType type, const std::string& text) {
  if (type < 0 || type > m_mostVerbose) return;
  std::lock_guard<std::mutex> lock(m_writeMutex);
  if (!m_file) return;
  // Writes the text as it stands, so a '%' in it is not taken as a format.
  std::fwrite(text.data(), 1, text.size(), m_file);
  std::fflush(m_file);
}

}  // namespace common
}  // namespace orvane
