// StereoViewport - a rectangle of a stereo window with its stereo frustum; any thread.
#pragma once

#include "OVCommon/Matrix4.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"
#include "OVStereo/StereoFrustum.h"

namespace orvane {
namespace stereo {

class StereoWindow;

/// Reference counted; a window it is added to holds one reference. Lock order: a viewport's lock,
/// then its window's (the window never calls into a viewport while holding its own).
class StereoViewport : public common::ReferenceObject {
 public:
  /// Where the viewport lies on its display's screen plane (camera space, metres; see StereoFrustum).
  struct Screen {
    /// False when the viewport covers nothing: not on a window, or of zero width or height.
    bool valid = false;
    common::Vector3 lowerLeft;
    common::Vector3 lowerRight;
    common::Vector3 upperLeft;
    /// DisplayInfo::getTrackerToCameraSpaceTransform of the window's current display.
    common::Matrix4 trackerToCamera;
  };

  /// A viewport on no window, not using the window's size, with an empty rectangle.
  StereoViewport();
  ~StereoViewport() override;

  /// With true the viewport covers its whole window, following it through resizes.
  void setUsingWindowSize(bool usingWindowSize);
  bool isUsingWindowSize() const;
  /// The covered rectangle while not using the window's size: pixels from the window's top-left
  /// corner, y down.
  void setRectangle(int left, int top, unsigned width, unsigned height);

  /// Never null; owned by the viewport.
  StereoFrustum* getStereoFrustum() { return &m_frustum; }
  const StereoFrustum* getStereoFrustum() const { return &m_frustum; }
  /// The window the viewport was added to, or null (also once that window is gone).
  StereoWindow* getStereoWindow() const;

  /// The covered rectangle on the current display of the window. Pixels become metres at the
  /// display's physical size, or at 96 dots per inch when the display gives none; without a display
  /// the window's centre stands for the screen's centre.
  Screen getScreen() const;

  /// Called by StereoWindow only: joins window; false when already on one.
  bool attachToWindow(StereoWindow* window);
  /// Called by StereoWindow only, from its destructor.
  void detachFromWindow();

 private:
  /// Metres per pixel along one axis of a display.
  static float getMetresPerPixel(float sizeInMetres, unsigned sizeInPixels);

  StereoWindow* m_window = nullptr;
  bool m_usingWindowSize = false;
  int m_left = 0;
  int m_top = 0;
  unsigned m_width = 0;
  unsigned m_height = 0;
  StereoFrustum m_frustum{*this};
};

}  // namespace stereo
}  // namespace orvane
