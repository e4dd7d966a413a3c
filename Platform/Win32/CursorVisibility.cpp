// setCursorVisible - an empty X cursor stands for Windows' hidden cursor; the display's thread.
#include "Win32/CursorVisibility.h"

#include <X11/Xlib.h>

namespace orvane {
namespace win32 {

namespace {

// A cursor whose only pixel is masked out.
Cursor createEmptyCursor(Display* display, Window window) {
  static const char kBits[1] = {0};
  const Pixmap pixmap = XCreateBitmapFromData(display, window, kBits, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  return cursor;
}

}  // namespace

void setCursorVisible(_XDisplay* display, unsigned long window, bool visible) {
  if (visible) {
    XUndefineCursor(display, window);
  } else {
    // The window keeps the cursor after it is freed here.
    const Cursor cursor = createEmptyCursor(display, window);
    XDefineCursor(display, window, cursor);
    XFreeCursor(display, cursor);
  }
  XFlush(display);
}

}  // namespace win32
}  // namespace orvane
