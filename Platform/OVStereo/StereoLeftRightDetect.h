// StereoLeftRightDetect - process-wide tracking of which window's frames carry the eyes; render thread (any thread
// safe).
#pragma once

namespace orvane {
namespace stereo {

class StereoWindow;

/// Shutter glasses on a frame-sequential display must know which eye a presented frame is for; the
/// detector would watch the window's presented frames for that. Quad-buffered output keeps the eyes
/// apart in the driver, and this machine has no stereo sync hardware, so there is nothing to
/// detect: the detector follows the window it was started for and counts the frames presented
/// since, and the eye of a frame is that of its buffer.
class StereoLeftRightDetect {
 public:
  enum WindowType { WINDOW_TYPE_NONE = -1, WINDOW_TYPE_OPENGL = 0, NUM_WINDOW_TYPES };

  /// Starts detection for window, holding a reference on it; a window started before is let go.
  /// False, leaving the state as it was, for a null window or an unknown type.
  static bool initialize(StereoWindow* window, WindowType type);
  /// Once after each buffer swap; nothing before initialize or after shutdown.
  static void update();
  /// Lets the window go; initialize may start again afterwards.
  static void shutdown();

  static bool isInitialized();
  /// The window being followed, or null.
  static StereoWindow* getStereoWindow();
  /// Frames presented (update calls) since the last initialize; 0 when not initialized.
  static unsigned long getFrameCount();
};

}  // namespace stereo
}  // namespace orvane
