// setCursorVisible: hiding and showing the cursor over a mapped window raises no X error.
#include <gtest/gtest.h>

// Xlib after GoogleTest: its macros (None, Bool) would break GoogleTest's headers.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include "Win32/CursorVisibility.h"

using orvane::win32::setCursorVisible;

namespace {
int g_errors = 0;
int countError(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}
}  // namespace

TEST(CursorVisibility, HideAndShowRepeatedlyWithoutErrors) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "the tests need an X display (run them under scripts/with-xvfb)";
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 32, 32, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  g_errors = 0;
  XErrorHandler previous = XSetErrorHandler(countError);

  for (bool visible : {false, false, true, false, true, true}) {
    setCursorVisible(display, window, visible);
  }
  XSync(display, False);
  EXPECT_EQ(g_errors, 0);

  XSetErrorHandler(previous);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}
