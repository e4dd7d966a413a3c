// StereoWindow - placement on the displays and the viewport list, under the window's own lock; any thread.
#include "OVStereo/StereoWindow.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "OVStereo/StereoViewport.h"

namespace orvane {
namespace stereo {

namespace {

/// Overlap of two rectangles in square pixels; 64 bits since large desktops overflow 32.
std::int64_t overlapArea(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                         const common::DisplayInfo::Display& display) {
  const std::int64_t overlapWidth =
      std::min(left + width, std::int64_t{display.left} + display.width) - std::max(left, std::int64_t{display.left});
  const std::int64_t overlapHeight =
      std::min(top + height, std::int64_t{display.top} + display.height) - std::max(top, std::int64_t{display.top});
  return overlapWidth > 0 && overlapHeight > 0 ? overlapWidth * overlapHeight : 0;
}

}  // namespace

StereoWindow::StereoWindow(int x, int y, unsigned width, unsigned height)
    : m_left(x), m_top(y), m_width(width), m_height(height) {
  findCurrentDisplay();
}

StereoWindow::~StereoWindow() {
  // No lock: no one else holds a reference any more; detaching waits for a viewport's reader.
  for (StereoViewport* viewport : m_viewports) {
    viewport->detachFromWindow();
    viewport->removeReference();
  }
}

bool StereoWindow::addStereoViewport(StereoViewport* viewport, unsigned index) {
  // Lock: the viewport's, released; then this window.
  if (!viewport || !viewport->attachToWindow(this)) return false;
  std::lock_guard<const common::Mutex> lock(*this);
  viewport->addReference();
  const std::size_t position = std::min<std::size_t>(index, m_viewports.size());
  m_viewports.insert(m_viewports.begin() + static_cast<std::ptrdiff_t>(position), viewport);
  return true;
}

StereoViewport* StereoWindow::getStereoViewport(unsigned index) const {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  return index < m_viewports.size() ? m_viewports[index] : nullptr;
}

unsigned StereoWindow::getNumStereoViewports() const {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  return static_cast<unsigned>(m_viewports.size());
}

void StereoWindow::move(int x, int y) {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  m_left = x;
  m_top = y;
  findCurrentDisplay();
}

void StereoWindow::resize(unsigned width, unsigned height) {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  m_width = width;
  m_height = height;
  findCurrentDisplay();
}

void StereoWindow::getRectangle(int& left, int& top, unsigned& width, unsigned& height) const {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  left = m_left;
  top = m_top;
  width = m_width;
  height = m_height;
}

const common::DisplayInfo::Display* StereoWindow::getCurrentDisplay() const {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_displays.getDisplay(m_currentDisplayIndex);
}

int StereoWindow::getCurrentDisplayIndex() const {
  // Lock: this window.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_currentDisplayIndex;
}

void StereoWindow::findCurrentDisplay() {
  // A window of zero size (not yet laid out) counts as the pixel at its corner.
  const std::int64_t width = std::max(m_width, 1u);
  const std::int64_t height = std::max(m_height, 1u);
  std::int64_t largest = 0;
  m_currentDisplayIndex = -1;
  for (int index = 0; index < m_displays.getNumDisplays(); ++index) {
    const std::int64_t area = overlapArea(m_left, m_top, width, height, *m_displays.getDisplay(index));
    if (area > largest) {
      largest = area;
      m_currentDisplayIndex = index;
    }
  }
}

}  // namespace stereo
}  // namespace orvane
