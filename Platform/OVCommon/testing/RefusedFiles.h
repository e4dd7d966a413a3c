// RefusedFiles - paths that a settings-file reader must refuse (a FIFO, a directory, an endless device) and a
// time-bounded call for each; test thread.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace orvane {
namespace testing {

/// Made in a folder of its own, removed again with this object.
class RefusedFiles {
 public:
  struct Case {
    const char* kind;
    std::string path;
  };

  explicit RefusedFiles(const std::string& name)
      : m_folder(::testing::TempDir() + name + "-refused-" + std::to_string(::getpid())) {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/folder");
    ::mkfifo((m_folder + "/fifo").c_str(), 0600);
  }
  ~RefusedFiles() {
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }
  RefusedFiles(const RefusedFiles&) = delete;
  RefusedFiles& operator=(const RefusedFiles&) = delete;

  std::vector<Case> cases() const {
    return {{"fifo", m_folder + "/fifo"}, {"directory", m_folder + "/folder"}, {"endless device", "/dev/zero"}};
  }

  /// Runs read, which must come back within seconds; a reader that hangs ends the test binary
  /// (a blocked thread cannot be taken back).
  static void runBounded(const char* kind, const std::function<void()>& read, int seconds = 10) {
    std::packaged_task<void()> task(read);
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return;
    std::fprintf(stderr, "reading the %s did not come back within %d s\n", kind, seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }

 private:
  std::string m_folder;
};

}  // namespace testing
}  // namespace orvane
