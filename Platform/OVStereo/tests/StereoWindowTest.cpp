// StereoWindow: the display under it, moves and resizes, and its viewports with their references.
#include <gtest/gtest.h>

#include "OVStereo/StereoViewport.h"
#include "OVStereo/StereoWindow.h"
#include "StereoDisplays.h"

using orvane::stereo::StereoViewport;
using orvane::stereo::StereoWindow;
using namespace orvane::testing;

// Creates windows over the fake displays and checks which display they are on, how moving and
// resizing changes that, and how viewports are held. The current display is the one sharing the
// largest area with the window, or -1 and null if there is none. Windows and viewports are
// reference counted: new gives the creator one reference, and a window takes another on each
// viewport it accepts.
TEST(StereoWindow, CurrentDisplayIsTheOneItOverlapsMost) {
  struct Case {
    int x;
    int y;
    unsigned width;
    unsigned height;
    int display;
  };
  // Display 0 covers columns 0 to 1919 and display 1 columns 1920 to 3199, but the latter is just
  // 1024 rows high. A window without area overlaps nothing, so its top left corner decides: (1919,
  // 1079) is the last pixel of display 0.
  const Case cases[] = {
      {0, 0, 1920, 1080, 0},      {1920, 0, 1280, 1024, 1}, {1500, 100, 800, 600, 0},  // 420 against 380 columns
      {1700, 100, 600, 600, 1},                                                        // 220 against 380 columns
      {1820, 0, 200, 100, 0},                                                          // equal: the first
      {-800, -600, 400, 300, -1},                                                      // off every display
      {1920, 1050, 100, 100, -1},                                                      // below display 1's bottom
      {2000, 10, 0, 0, 1},                                                             // not yet laid out: its corner
      {1919, 1079, 0, 0, 0},
  };
  StereoDisplays displays;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.y);
    StereoWindow* window = new StereoWindow(c.x, c.y, c.width, c.height);
    EXPECT_EQ(window->getCurrentDisplayIndex(), c.display);
    const orvane::common::DisplayInfo::Display* display = window->getCurrentDisplay();
    if (c.display < 0) {
      EXPECT_EQ(display, nullptr);
    } else {
      ASSERT_NE(display, nullptr);
      // Display numbers start at 1 and indices at 0.
      EXPECT_EQ(display->displayNumber, c.display + 1);
    }
    window->removeReference();
  }
}

TEST(StereoWindow, MoveAndResizeUpdateTheRectangleAndTheDisplay) {
  StereoDisplays displays;
  StereoWindow* window = new StereoWindow(10, 20, 300, 200);
  int left = 0;
  int top = 0;
  unsigned width = 0;
  unsigned height = 0;
  // The rectangle comes back through the four arguments, which were zeroed so that an unwritten
  // one would show.
  window->getRectangle(left, top, width, height);
  EXPECT_EQ(left, 10);
  EXPECT_EQ(top, 20);
  EXPECT_EQ(width, 300u);
  EXPECT_EQ(height, 200u);
  EXPECT_EQ(window->getCurrentDisplayIndex(), 0);

  window->move(1800, 20);
  window->getRectangle(left, top, width, height);
  EXPECT_EQ(left, 1800);
  EXPECT_EQ(width, 300u);
  // The window spans columns 1800 to 2099: 120 of them on display 0 and 180 on display 1.
  EXPECT_EQ(window->getCurrentDisplayIndex(), 1);

  // Now wholly left of display 1.
  window->resize(100, 50);
  window->getRectangle(left, top, width, height);
  EXPECT_EQ(width, 100u);
  EXPECT_EQ(height, 50u);
  // A resize can change the display as well: the window now ends at column 1899.
  EXPECT_EQ(window->getCurrentDisplayIndex(), 0);

  window->move(-1000, -1000);
  EXPECT_EQ(window->getCurrentDisplayIndex(), -1);
  EXPECT_EQ(window->getCurrentDisplay(), nullptr);
  window->removeReference();
}

TEST(StereoWindow, WithoutDisplaysIsOnNone) {
  // The typed empty list means no displays at all, unlike default construction, which sets up the
  // usual two.
  StereoDisplays displays(std::vector<orvane::common::DisplayInfo::Display>{});
  StereoWindow* window = new StereoWindow(0, 0, 640, 480);
  EXPECT_EQ(window->getCurrentDisplay(), nullptr);
  EXPECT_EQ(window->getCurrentDisplayIndex(), -1);
  window->removeReference();
}

TEST(StereoWindow, AddsViewportsByIndexAndHoldsAReferenceOnEach) {
  StereoDisplays displays;
  StereoWindow* window = new StereoWindow(0, 0, 640, 480);
  StereoViewport* first = new StereoViewport;
  StereoViewport* second = new StereoViewport;
  StereoViewport* third = new StereoViewport;
  EXPECT_EQ(window->getNumStereoViewports(), 0u);
  EXPECT_EQ(window->getStereoViewport(0), nullptr);

  // The viewports are added out of order to exercise the index: second goes in first, and
  // inserting first at 0 pushes it to index 1.
  ASSERT_TRUE(window->addStereoViewport(second, StereoWindow::INDEX_APPEND));
  ASSERT_TRUE(window->addStereoViewport(first, 0));
  ASSERT_TRUE(window->addStereoViewport(third, 7));  // past the end: appends
  EXPECT_EQ(window->getNumStereoViewports(), 3u);
  EXPECT_EQ(window->getStereoViewport(0), first);
  EXPECT_EQ(window->getStereoViewport(1), second);
  EXPECT_EQ(window->getStereoViewport(2), third);
  EXPECT_EQ(window->getStereoViewport(3), nullptr);
  // The append marker is meaningful for adding; as an index to read it is merely out of range.
  EXPECT_EQ(window->getStereoViewport(StereoWindow::INDEX_APPEND), nullptr);
  for (StereoViewport* viewport : {first, second, third}) {
    EXPECT_EQ(viewport->getReferenceCount(), 2);
    EXPECT_EQ(viewport->getStereoWindow(), window);
  }

  // A viewport belongs to one window; null is refused.
  StereoWindow* other = new StereoWindow(0, 0, 640, 480);
  // The viewport must be taken from its window before another may have it. The refusal leaves its
  // count and its window as they were.
  EXPECT_FALSE(other->addStereoViewport(first, StereoWindow::INDEX_APPEND));
  EXPECT_FALSE(other->addStereoViewport(nullptr, StereoWindow::INDEX_APPEND));
  EXPECT_EQ(other->getNumStereoViewports(), 0u);
  EXPECT_EQ(first->getReferenceCount(), 2);
  EXPECT_EQ(first->getStereoWindow(), window);
  other->removeReference();

  // The last reference on the window lets its viewports go; they outlive it, on no window.
  window->removeReference();
  for (StereoViewport* viewport : {first, second, third}) {
    EXPECT_EQ(viewport->getReferenceCount(), 1);
    // The viewport's link back to the window must be cleared when the window goes, or it would
    // point to a destroyed object.
    EXPECT_EQ(viewport->getStereoWindow(), nullptr);
    EXPECT_FALSE(viewport->getScreen().valid);
    // The creator's reference is the last one now, so this releases the viewport.
    viewport->removeReference();
  }
}

TEST(StereoWindow, RenderSystemSetUpGivesViewportZeroWithAFrustum) {
  StereoDisplays displays;
  // As the stereo render system makes them for a new render window.
  StereoWindow* window = new StereoWindow(0, 0, 1920, 1080);
  StereoViewport* viewport = new StereoViewport;
  viewport->setUsingWindowSize(true);
  // On an empty window the largest 32-bit index adds at the end, which is index 0.
  ASSERT_TRUE(window->addStereoViewport(viewport, 0xFFFFFFFFu));
  ASSERT_EQ(window->getStereoViewport(0), viewport);
  ASSERT_NE(window->getStereoViewport(0)->getStereoFrustum(), nullptr);
  // The viewport takes no reference on its window. Otherwise the two would hold each other, and
  // the single release below would not destroy the window.
  EXPECT_EQ(window->getReferenceCount(), 1);

  // Released window first, then viewport, as the render system's destructor does.
  window->removeReference();
  viewport->removeReference();
}
