// LogCapture - test fixture: makes a fresh log file current and reads back what was written.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OVCommon/Log.h"

namespace orvane {
namespace testing {

class LogCapture {
 public:
  explicit LogCapture(common::Log::EntryType mostVerbose = common::Log::ENTRY_TYPE_INFORMATION) {
    static std::atomic<int> counter{0};
    m_fileName = "/tmp/orvane-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".log";
    m_previous = common::Log::get();
    m_log = common::Log::create(m_fileName, mostVerbose);
  }
  ~LogCapture() {
    common::Log::close();
    common::Log::setCurrent(m_previous);
    std::remove(m_fileName.c_str());
  }

  /// Everything written to the log so far.
  std::string text() const {
    std::ifstream in(m_fileName);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }
  bool contains(const std::string& needle) const { return text().find(needle) != std::string::npos; }
  common::Log* log() const { return m_log; }
  const std::string& fileName() const { return m_fileName; }

 private:
  std::string m_fileName;
  common::Log* m_log = nullptr;
  common::Log* m_previous = nullptr;
};

}  // namespace testing
}  // namespace orvane
