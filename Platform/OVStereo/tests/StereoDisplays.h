// StereoDisplays - test fixture: known displays, a window with one full-window viewport, glFrustum; test thread.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/ScopedEnvironment.h"
#include "OVCommon/tests/MathTestUtil.h"
#include "OVStereo/StereoFrustum.h"
#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"

namespace orvane {
namespace testing {

/// Display 0: 1920 x 1080 pixels at 0.3 mm a pixel (0.576 x 0.324 m) at the virtual screen's origin.
/// Display 1: 1280 x 1024 pixels to its right, without a physical size (96 dots per inch).
constexpr float kMetresPerPixel = 0.0003f;
constexpr float kScreenWidth = 1920 * kMetresPerPixel;
constexpr float kScreenHeight = 1080 * kMetresPerPixel;
constexpr float kMetresPerPixelAt96Dpi = 0.0254f / 96.0f;

inline common::DisplayInfo::Display makeMainDisplay() {
  common::DisplayInfo::Display display = FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
  display.widthInMetres = kScreenWidth;
  display.heightInMetres = kScreenHeight;
  return display;
}

inline std::vector<common::DisplayInfo::Display> makeDesk() {
  return {makeMainDisplay(), FakeDisplayProvider::makeDisplay(2, 1920, 0, 1280, 1024)};
}

/// Makes the given displays current, with no display settings file, while it lives.
class StereoDisplays {
 public:
  explicit StereoDisplays(std::vector<common::DisplayInfo::Display> displays = makeDesk())
      : m_noConfig("ORVANE_DISPLAY_CONFIG", "/nonexistent/ovstereo-test/displays.cfg"),
        m_provider(std::move(displays)) {}

 private:
  ScopedEnvironment m_noConfig;
  FakeDisplayProvider m_provider;
};

/// A stereo window with one viewport using the window's size, as the render system makes them.
struct StereoRig {
  StereoRig(int x, int y, unsigned width, unsigned height) : window(new stereo::StereoWindow(x, y, width, height)) {
    viewport->setUsingWindowSize(true);
    window->addStereoViewport(viewport, stereo::StereoWindow::INDEX_APPEND);
  }
  /// Covers the whole of display 0.
  StereoRig() : StereoRig(0, 0, 1920, 1080) {}
  ~StereoRig() {
    window->removeReference();
    viewport->removeReference();
  }
  StereoRig(const StereoRig&) = delete;
  StereoRig& operator=(const StereoRig&) = delete;

  stereo::StereoFrustum& frustum() const { return *viewport->getStereoFrustum(); }

  stereo::StereoWindow* window;
  stereo::StereoViewport* viewport = new stereo::StereoViewport;
};

inline common::Matrix4 translation(float x, float y, float z) {
  common::Matrix4 matrix;
  matrix.setTrans(common::Vector3(x, y, z));
  return matrix;
}

/// The projection glFrustum(l, r, b, t, n, f) loads, row-major.
inline common::Matrix4 glFrustum(float l, float r, float b, float t, float n, float f) {
  return common::Matrix4(2 * n / (r - l), 0, (r + l) / (r - l), 0,        //
                         0, 2 * n / (t - b), (t + b) / (t - b), 0,        //
                         0, 0, -(f + n) / (f - n), -2 * f * n / (f - n),  //
                         0, 0, -1, 0);
}

/// glFrustum of the screen rectangle x in [left, right], y in [bottom, top] of the z = 0 plane
/// seen from eye.
inline common::Matrix4 screenFrustum(float left, float right, float bottom, float top, const common::Vector3& eye,
                                     float n, float f) {
  const float scale = n / eye.z;
  return glFrustum((left - eye.x) * scale, (right - eye.x) * scale, (bottom - eye.y) * scale, (top - eye.y) * scale, n,
                   f);
}

/// Normalised device coordinates of a point through projection and view.
inline common::Vector3 toNdc(const common::Matrix4& projection, const common::Matrix4& view,
                             const common::Vector3& point) {
  const common::Vector4 clip = (projection * view) * common::Vector4(point.x, point.y, point.z, 1.0f);
  return common::Vector3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
}

struct EyeMatrices {
  common::Matrix4 projection;
  common::Matrix4 view;
};

inline EyeMatrices eyeMatrices(const stereo::StereoFrustum& frustum, stereo::StereoFrustum::StereoEye eye) {
  EyeMatrices matrices{common::Matrix4::ZERO, common::Matrix4::ZERO};
  EXPECT_TRUE(frustum.getProjectionMatrix(eye, matrices.projection));
  EXPECT_TRUE(frustum.getViewMatrix(eye, matrices.view));
  return matrices;
}

/// Where the eye sits: the view matrices here are pure translations by minus the eye.
inline common::Vector3 eyePosition(const EyeMatrices& matrices) { return -matrices.view.getTrans(); }

}  // namespace testing
}  // namespace orvane
