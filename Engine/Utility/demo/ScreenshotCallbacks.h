// ScreenshotCallbacks - saves the demo's drawn window as an image after a few frames and asks it to quit; the
// render thread.
#pragma once

#include <string>

#include "Engine/Render/RenderCallbacks.h"

namespace orvane {
namespace engine {

class DefaultApplication;
class RenderBuffer;

class ScreenshotCallbacks : public RenderCallbacks {
 public:
  /// Frames drawn before the shot: physics, text and the stylus have settled by then.
  static constexpr int FRAMES_BEFORE_SHOT = 10;

  /// application is not owned and must outlive these callbacks' last frame.
  ScreenshotCallbacks(DefaultApplication* application, std::string fileName);

  // RenderCallbacks
  /// Counts the frames; at the shot, before the frame draws, saves the last one and asks to quit.
  void preRender(double time, double delta) override;

 private:
  /// Draws the window once more and writes it; false (logged) when it cannot.
  bool save(RenderBuffer& buffer) const;

  DefaultApplication* m_application;
  std::string m_fileName;
  int m_frames = 0;
  bool m_done = false;
};

}  // namespace engine
}  // namespace orvane
