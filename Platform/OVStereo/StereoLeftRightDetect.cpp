// StereoLeftRightDetect - the followed window and its frame count, under one process-wide lock; any thread.
#include "OVStereo/StereoLeftRightDetect.h"

#include <mutex>

#include "OVStereo/StereoWindow.h"

namespace orvane {
namespace stereo {

namespace {

struct DetectState {
  std::mutex mutex;
  StereoWindow* window = nullptr;
  unsigned long frameCount = 0;
};

DetectState& state() {
  static DetectState instance;
  return instance;
}

/// Lock: none; call with the state locked. Hands the former window back for release outside the lock,
/// since its destructor may run.
StereoWindow* replaceWindow(DetectState& detect, StereoWindow* window) {
  StereoWindow* former = detect.window;
  detect.window = window;
  detect.frameCount = 0;
  return former;
}

void release(StereoWindow* window) {
  if (window) window->removeReference();
}

}  // namespace

bool StereoLeftRightDetect::initialize(StereoWindow* window, WindowType type) {
  // Lock: the detector's.
  if (!window || type != WINDOW_TYPE_OPENGL) return false;
  window->addReference();
  DetectState& detect = state();
  std::unique_lock<std::mutex> lock(detect.mutex);
  StereoWindow* former = replaceWindow(detect, window);
  lock.unlock();
  release(former);
  return true;
}

void StereoLeftRightDetect::update() {
  // Lock: the detector's.
  DetectState& detect = state();
  std::lock_guard<std::mutex> lock(detect.mutex);
  if (detect.window) ++detect.frameCount;
}

void StereoLeftRightDetect::shutdown() {
  // Lock: the detector's.
  DetectState& detect = state();
  std::unique_lock<std::mutex> lock(detect.mutex);
  StereoWindow* former = replaceWindow(detect, nullptr);
  lock.unlock();
  release(former);
}

bool StereoLeftRightDetect::isInitialized() { return getStereoWindow() != nullptr; }

StereoWindow* StereoLeftRightDetect::getStereoWindow() {
  // Lock: the detector's.
  DetectState& detect = state();
  std::lock_guard<std::mutex> lock(detect.mutex);
  return detect.window;
}

unsigned long StereoLeftRightDetect::getFrameCount() {
  // Lock: the detector's.
  DetectState& detect = state();
  std::lock_guard<std::mutex> lock(detect.mutex);
  return detect.frameCount;
}

}  // namespace stereo
}  // namespace orvane
