// FakeOpenFileDialog - test double of the open-file dialog: a set answer and a record of requests; any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Win32/OpenFileDialog.h"

namespace orvane {
namespace testing {

/// Answers each show with the answer last set (cancelled until one is set) and records each request.
class FakeOpenFileDialog : public win32::OpenFileDialog {
 public:
  /// The next dialogs choose path; cancel() makes them cancelled again.
  void choose(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chosen = true;
    m_path = path;
  }
  void cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chosen = false;
  }
  std::vector<Request> getRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

  // OpenFileDialog
  bool show(const Request& request, std::string& path) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
    if (m_chosen) path = m_path;
    return m_chosen;
  }

 private:
  mutable std::mutex m_mutex;
  bool m_chosen = false;
  std::string m_path;
  std::vector<Request> m_requests;
};

}  // namespace testing
}  // namespace orvane
