// StereoViewport - the viewport's rectangle on its window's display, under the viewport's lock; any thread.
#include "OVStereo/StereoViewport.h"

#include <mutex>

#include "OVCommon/DisplayInfo.h"
#include "OVStereo/StereoWindow.h"

namespace orvane {
namespace stereo {

namespace {
// Keeps a viewport's pixel rectangle and the window it lies on, and turns them into a metric
// rectangle on the display's screen plane. The setters and attachToWindow only store fields.
// getScreen works everything out on each call from the window's present rectangle and display, so
// a move or resize needs no notice to the viewport. The window pointer holds no reference; the
// window's destructor clears it through detachFromWindow.
constexpr float kMetresPerPixelAt96Dpi = 0.0254f / 96.0f;
}  // namespace

StereoViewport::StereoViewport() = default;

StereoViewport::~StereoViewport() = default;

void StereoViewport::setUsingWindowSize(bool usingWindowSize) {
  // Lock: this viewport.
  std::lock_guard<const common::Mutex> lock(*this);
  m_usingWindowSize = usingWindowSize;
}

bool StereoViewport::isUsingWindowSize() const {
  // Lock: this viewport.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_usingWindowSize;
}

// Stored even while the window's size is in use, and effective once that is turned off. One lock
// over the four fields keeps getScreen from pairing an old corner with a new size.
void StereoViewport::setRectangle(int left, int top, unsigned width, unsigned height) {
  // Lock: this viewport.
  std::lock_guard<const common::Mutex> lock(*this);
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
}

StereoWindow* StereoViewport::getStereoWindow() const {
  // Lock: this viewport.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_window;
}

bool StereoViewport::attachToWindow(StereoWindow* window) {
  // Lock: this viewport.
  std::lock_guard<const common::Mutex> lock(*this);
  // Test and store share one lock, so of two windows adding the viewport at once only one gets
  // true.
  if (m_window) return false;
  m_window = window;
  return true;
}

void StereoViewport::detachFromWindow() {
  // Lock: this viewport (waits for a getScreen that is reading the window).
  std::lock_guard<const common::Mutex> lock(*this);
  m_window = nullptr;
}

StereoViewport::Screen StereoViewport::getScreen() const {
  // Lock: this viewport, then its window.
  std::lock_guard<const common::Mutex> lock(*this);
  Screen screen;
  if (!m_window) return screen;
  // Held across both reads, so rectangle and display belong to the same placement. getRectangle
  // and getCurrentDisplay lock the window again on this thread, so the lock has to be re-entrant.
  std::lock_guard<const common::Mutex> windowLock(*m_window);
  int windowLeft = 0;
  int windowTop = 0;
  unsigned windowWidth = 0;
  unsigned windowHeight = 0;
  m_window->getRectangle(windowLeft, windowTop, windowWidth, windowHeight);
  const double left = windowLeft + (m_usingWindowSize ? 0 : m_left);
  const double top = windowTop + (m_usingWindowSize ? 0 : m_top);
  const double width = m_usingWindowSize ? windowWidth : m_width;
  const double height = m_usingWindowSize ? windowHeight : m_height;
  if (width <= 0.0 || height <= 0.0) return screen;

  const common::DisplayInfo::Display* display = m_window->getCurrentDisplay();
  double centreX = windowLeft + windowWidth / 2.0;
  double centreY = windowTop + windowHeight / 2.0;
  double metresX = kMetresPerPixelAt96Dpi;
  double metresY = kMetresPerPixelAt96Dpi;
  if (display) {
    centreX = display->left + display->width / 2.0;
    centreY = display->top + display->height / 2.0;
    metresX = getMetresPerPixel(display->widthInMetres, display->width);
    metresY = getMetresPerPixel(display->heightInMetres, display->height);
  }
  // Pixels run down the screen, camera space's y up it.
  const auto onScreen = [&](double x, double y) {
    // A 960 x 540 window at the origin of a 1920 x 1080 display of 0.576 x 0.324 m has 0.0003 m a
    // pixel and centre (960, 540): upper left (-0.288, 0.162), lower right (0, 0).
    return common::Vector3(static_cast<float>((x - centreX) * metresX), static_cast<float>((centreY - y) * metresY),
                           0.0f);
  };
  screen.valid = true;
  screen.lowerLeft = onScreen(left, top + height);
  screen.lowerRight = onScreen(left + width, top + height);
  screen.upperLeft = onScreen(left, top);
  screen.trackerToCamera = common::DisplayInfo::getTrackerToCameraSpaceTransform(display);
  return screen;
}

// Each axis falls back by itself, so a display giving only its width still uses it for x.
float StereoViewport::getMetresPerPixel(float sizeInMetres, unsigned sizeInPixels) {
  return sizeInMetres > 0.0f && sizeInPixels > 0 ? sizeInMetres / static_cast<float>(sizeInPixels)
                                                 : kMetresPerPixelAt96Dpi;
}

}  // namespace stereo
}  // namespace orvane
