// FakeDisplayProvider - test provider: the display records a test sets, current while it lives; any thread.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/DisplayProvider.h"

namespace orvane {
namespace testing {

/// Installs itself as the current display provider on construction and puts the previous one
/// back on destruction, so DisplayInfo objects made meanwhile see exactly the records set here.
class FakeDisplayProvider : public common::DisplayProvider {
 public:
  explicit FakeDisplayProvider(std::vector<common::DisplayInfo::Display> displays = {})
      : m_displays(std::move(displays)) {
    m_previous = common::DisplayProvider::setCurrent(this);
  }
  ~FakeDisplayProvider() override { common::DisplayProvider::setCurrent(m_previous); }
  FakeDisplayProvider(const FakeDisplayProvider&) = delete;
  FakeDisplayProvider& operator=(const FakeDisplayProvider&) = delete;

  /// A display record with the given hardware facts and default offset, tilt and stereo flag.
  static common::DisplayInfo::Display makeDisplay(int displayNumber, int left, int top, unsigned width,
                                                  unsigned height) {
    common::DisplayInfo::Display display;
    display.displayNumber = displayNumber;
    display.left = left;
    display.top = top;
    display.width = width;
    display.height = height;
    return display;
  }

  void setDisplays(std::vector<common::DisplayInfo::Display> displays) {
    // Lock: this provider's lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_displays = std::move(displays);
  }
  /// How often the displays were enumerated.
  int getNumEnumerations() const {
    // Lock: this provider's lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numEnumerations;
  }

  // DisplayProvider
  std::vector<common::DisplayInfo::Display> enumerateDisplays() override {
    // Lock: this provider's lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_numEnumerations;
    return m_displays;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<common::DisplayInfo::Display> m_displays;
  int m_numEnumerations = 0;
  common::DisplayProvider* m_previous = nullptr;
};

}  // namespace testing
}  // namespace orvane
