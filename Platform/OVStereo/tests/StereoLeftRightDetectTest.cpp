// StereoLeftRightDetect: follows the window it was started for, counts frames, lets go on shutdown.
#include <gtest/gtest.h>

#include "OVStereo/StereoLeftRightDetect.h"
#include "OVStereo/StereoWindow.h"
#include "StereoDisplays.h"

using orvane::stereo::StereoLeftRightDetect;
using orvane::stereo::StereoWindow;
using namespace orvane::testing;

// Drives the detector through its static functions: initialize takes a window and a reference on
// it, update counts a frame, and shutdown drops the reference and clears window and count. This
// state is shared by the whole process, so every test here ends with shutdown, without which the
// next would start on a leftover window. The window's reference count shows who still holds it.
TEST(StereoLeftRightDetect, FollowsTheWindowAndCountsFramesUntilShutdown) {
  StereoDisplays displays;
  StereoWindow* window = new StereoWindow(0, 0, 640, 480);
  EXPECT_FALSE(StereoLeftRightDetect::isInitialized());
  StereoLeftRightDetect::update();  // before initialize: nothing
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 0u);

  ASSERT_TRUE(StereoLeftRightDetect::initialize(window, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  EXPECT_TRUE(StereoLeftRightDetect::isInitialized());
  EXPECT_EQ(StereoLeftRightDetect::getStereoWindow(), window);
  // One reference belongs to the creator and one to the detector.
  EXPECT_EQ(window->getReferenceCount(), 2);
  for (int frame = 0; frame < 3; ++frame) StereoLeftRightDetect::update();
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 3u);

  StereoLeftRightDetect::shutdown();
  EXPECT_FALSE(StereoLeftRightDetect::isInitialized());
  EXPECT_EQ(StereoLeftRightDetect::getStereoWindow(), nullptr);
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 0u);
  // Back to the creator's reference alone, so the removeReference at the end is the last one.
  EXPECT_EQ(window->getReferenceCount(), 1);
  StereoLeftRightDetect::update();
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 0u);
  StereoLeftRightDetect::shutdown();  // twice is harmless
  window->removeReference();
}

// Initializing again needs no shutdown in between: the detector moves its reference from the old
// window to the new one and starts counting from zero.
TEST(StereoLeftRightDetect, ANewWindowReplacesTheFormerOne) {
  StereoDisplays displays;
  StereoWindow* first = new StereoWindow(0, 0, 640, 480);
  StereoWindow* second = new StereoWindow(0, 0, 800, 600);
  ASSERT_TRUE(StereoLeftRightDetect::initialize(first, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  // One frame is counted on the first window, so the zero expected after the switch proves a
  // reset.
  StereoLeftRightDetect::update();
  ASSERT_TRUE(StereoLeftRightDetect::initialize(second, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  EXPECT_EQ(StereoLeftRightDetect::getStereoWindow(), second);
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 0u);
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(second->getReferenceCount(), 2);

  // The detector's reference keeps a window its creator let go of.
  second->removeReference();
  // The window is read through the detector, whose reference is now the last. The shutdown that
  // follows releases it, so second must not be used or released again.
  EXPECT_EQ(StereoLeftRightDetect::getStereoWindow()->getNumStereoViewports(), 0u);
  StereoLeftRightDetect::shutdown();
  first->removeReference();
}

// Refusal is tried twice: while idle, when nothing may start, and while running, when the current
// window and its count must survive.
TEST(StereoLeftRightDetect, RefusesANullWindowOrUnknownTypeWithoutChange) {
  StereoDisplays displays;
  StereoWindow* window = new StereoWindow(0, 0, 640, 480);
  EXPECT_FALSE(StereoLeftRightDetect::initialize(nullptr, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  EXPECT_FALSE(StereoLeftRightDetect::initialize(window, StereoLeftRightDetect::WINDOW_TYPE_NONE));
  EXPECT_FALSE(StereoLeftRightDetect::initialize(window, StereoLeftRightDetect::NUM_WINDOW_TYPES));
  EXPECT_FALSE(StereoLeftRightDetect::isInitialized());
  // The refused calls must not leave a reference behind on the window.
  EXPECT_EQ(window->getReferenceCount(), 1);

  ASSERT_TRUE(StereoLeftRightDetect::initialize(window, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  StereoLeftRightDetect::update();
  EXPECT_FALSE(StereoLeftRightDetect::initialize(nullptr, StereoLeftRightDetect::WINDOW_TYPE_OPENGL));
  EXPECT_EQ(StereoLeftRightDetect::getStereoWindow(), window);
  // The frame counted before the failed call is still there, so arguments are checked before the
  // running state is touched.
  EXPECT_EQ(StereoLeftRightDetect::getFrameCount(), 1u);
  StereoLeftRightDetect::shutdown();
  window->removeReference();
}
